#pragma once
#include "model/PitchPoint.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One trigger cue: a key (or pitch class, or any key) that starts playback of a window of
    the sketch in trigger mode. A value record; the processor keeps at most maxCues. */
struct TriggerCue
{
    static constexpr int maxCues = 8;
    static constexpr int numColours = 8;

    int note = 60;            // trigger key, MIDI note number
    double beat = 0.0;        // start of the window in the sketch
    double endBeat = -1.0;    // end of the window; used only when greater than beat
    bool allOctaves = false;  // match the pitch class instead of the exact key
    bool anyKey = false;      // any key triggers this cue when no cue matched the key itself
    bool enabled = true;
    int colorIndex = 0;       // 0..7, shown by the dialog and the piano roll
    double loopDur = -1.0;    // loop duration in beats; used when greater than 0
    double loopBack = -1.0;   // repeats restart here; used when >= 0 and greater than beat
    juce::String name;

    bool operator== (const TriggerCue&) const = default;
};

/** One modulation route from live controller input to the output of trigger playback.
    A value record; the processor keeps at most maxRoutes. */
struct TriggerModRoute
{
    static constexpr int maxRoutes = 16;

    // Sources: 0 none, 1 note bend, 2 pressure, 3 slide, 4 pitch wheel, 5 controller, 6 velocity.
    static constexpr int numSources = 7;
    // Targets: 0 none, 1 pitch, 2 pressure, 3 slide, 4 extra controller, 5 velocity.
    static constexpr int numTargets = 6;
    // Binding: 0 global, 1 bound to the cue BndCue, 2 each voice by its own key.
    static constexpr int numBindings = 3;

    bool En = true;
    int Src = 0;
    int CC = 1;
    int Tgt = 0;
    int TgtCC = 1;
    bool Ovr = false;
    double Anchor = 0.5;
    int Bind = 0;
    int BndCue = -1;
    std::vector<PitchPoint> Curve;  // response curve 0..1 -> 0..1, used with two or more points
    double OutMin = -12.0;
    double OutMax = 12.0;
    /** Stable identity of the route while the plug-in runs (not saved): an editor addresses a
        route by it, so a deletion never redirects its edits to the route that moved up.
        0 until the processor publishes the list. */
    int id = 0;

    /** An empty curve becomes the straight line (0, 0), (1, 1). */
    void ensureDefaultCurve()
    {
        if (! Curve.empty())
            return;
        PitchPoint a, b;
        b.t = 1.0;
        b.value = 1.0;
        Curve = { a, b };
    }

    /** Pitch-bend sources are 14-bit, every other source is 7-bit. */
    bool isFourteenBitSource() const noexcept { return Src == 1 || Src == 4; }

    /** Equal content; the runtime id is not compared. */
    bool operator== (const TriggerModRoute& o) const
    {
        return En == o.En && Src == o.Src && CC == o.CC && Tgt == o.Tgt && TgtCC == o.TgtCC && Ovr == o.Ovr
               && Anchor == o.Anchor && Bind == o.Bind && BndCue == o.BndCue && Curve == o.Curve
               && OutMin == o.OutMin && OutMax == o.OutMax;
    }
};
