/*
 * Works out where a click fell on a note, builds the note menu from plain facts and does the
 * arithmetic behind several of its items. These functions take their input as arguments and return
 * new values, touching neither the roll nor the store, so undo and selection are left to the
 * caller. A click becomes a fraction of the note's length, the same scale as the t of pitch points
 * and LFO segments. The item ids tie the menu to the code that acts on the result.
 */
#include "pianoroll/commands/NoteMenu.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
NoteMenuContext placeNoteMenuClick (const NoteData& note, double fraction)
{
    NoteMenuContext c;
    c.noteId = note.id;
    // A non-finite fraction counts as the note's start, and clicks beyond either end land on that
    // end.
    const double t = std::isfinite (fraction) ? std::clamp (fraction, 0.0, 1.0) : 0.0;
    const auto& pp = note.PP;
    if (pp.size() >= 2)
    {
        // Stays in force when no pair of points encloses the click, for example at 0.1 with the
        // first point at 0.2. The segment then runs from first to last point and its start and end
        // times stay -1.
        c.segmentFirst = 0;
        c.segmentSecond = static_cast<int> (pp.size()) - 1;
        // The first match wins where two segments meet: with points at 0, 0.5 and 1, a click at
        // 0.5 gives points 0 and 1 with times 0 to 0.5.
        for (size_t i = 0; i + 1 < pp.size(); ++i)
            if (pp[i].t <= t && t <= pp[i + 1].t)
            {
                c.segmentFirst = static_cast<int> (i);
                c.segmentSecond = static_cast<int> (i + 1);
                c.segmentStartT = pp[i].t;
                c.segmentEndT = pp[i + 1].t;
                break;
            }
    }
    else
    {
        // Indices 0 and 1 need not exist yet; they name the two end points the note is to get
        // before an LFO can span them.
        c.fewPoints = true;
        c.segmentFirst = 0;
        c.segmentSecond = 1;
    }
    // Where LFO segments overlap or touch, the one stored first takes the click.
    for (size_t i = 0; i < note.LFO.size(); ++i)
        if (note.LFO[i].t0 <= t && t <= note.LFO[i].t1)
        {
            c.lfoIndex = static_cast<int> (i);
            break;
        }
    return c;
}

namespace
{
juce::String counted (const juce::String& verb, int n)
{
    return verb + " " + juce::String (n) + (n == 1 ? " note" : " notes");
}

void addOpacityMenu (juce::PopupMenu& m, float o)
{
    juce::PopupMenu sub;
    const char* labels[] = { "100%", "75%", "50%", "25%", "10%" };
    for (int i = 0; i < 5; ++i)
    {
        const int id = noteMenuItem::opacityFirst + i;
        // The tick allows for float rounding; an opacity between the steps, such as 0.6, ticks
        // none of them.
        sub.addItem (id, labels[i], true, std::abs (o - opacityForItem (id)) < 0.01f);
    }
    sub.addSeparator();
    sub.addItem (noteMenuItem::opacityReset, "Reset to Full", o < 0.999f);
    m.addSubMenu ("Opacity", sub);
}
} // namespace

juce::PopupMenu buildNoteContextMenu (const NoteMenuFacts& f)
{
    using namespace noteMenuItem;
    const int n = std::max (1, f.count);
    juce::PopupMenu m;
    if (f.noteExists && f.inLfo)
    {
        m.addItem (editLfo, "Edit LFO...");
        m.addItem (bakeLfo, "Bake LFO to Points");
        m.addItem (deleteLfo, "Delete LFO");
        m.addSeparator();
    }
    if (f.noteExists)
    {
        m.addItem (lfo, "LFO...  (Ctrl+L)");
        m.addSeparator();
    }
    if (f.chopOn)
    {
        m.addItem (editChop, "Edit Chop...");
        m.addItem (bakeChop, "Bake Chop");
        m.addItem (deleteChop, "Delete Chop");
    }
    else
        m.addItem (chop, "Chop...  (Ctrl+" + f.chopKey + ")");
    m.addSeparator();
    m.addItem (deleteNotes, counted ("Delete", n));
    m.addItem (copy, "Copy  (Ctrl+C)");
    m.addItem (cut, "Cut  (Ctrl+X)");
    m.addItem (paste, "Paste  (Ctrl+V)", ! f.clipboardEmpty);
    m.addSeparator();
    m.addItem (arpeggiate, counted ("Arpeggiate", n));
    // Tuning needs at least two notes to relate to each other, so a single note does not get the
    // item.
    if (n >= 2)
        m.addItem (tune, "Tune " + juce::String (n) + " notes (JI)");
    m.addSeparator();
    m.addItem (ghost, counted (f.anyGhost ? "Unghost" : "Ghost", n));
    m.addSeparator();
    if (f.offerFollow)
    {
        m.addItem (follow, f.following ? "Stop Following Note" : "Follow Note");
        m.addSeparator();
    }
    m.addItem (changeDesign, n > 1 ? "Change Design (" + juce::String (n) + " notes)..." : juce::String ("Change Design..."));
    if (f.customColours)
        m.addItem (resetColour, "Reset Color");
    addOpacityMenu (m, f.opacity);
    m.addSeparator();
    m.addItem (simplify, "Simplify Pitch Points  (Ctrl+Q)");
    m.addItem (setPitch, "Set Pitch...");
    m.addItem (copyPitch, "Copy Pitch");
    m.addItem (pastePitch, "Paste Pitch", f.pitchCopied);
    m.addSeparator();
    m.addItem (unison, "Detuned Unison...  (" + f.unisonKey + ")");
    m.addSeparator();
    m.addItem (alignNoteOn, "Align Note-On  (N)", f.anyPitchPoints);
    if (f.anyPitchPoints)
    {
        m.addSeparator();
        m.addItem (convertToMidi, "Convert to Standard MIDI");
    }
    m.addSeparator();
    m.addItem (saveAsPattern, "Save as Pattern...");
    return m;
}

float opacityForItem (int itemId) noexcept
{
    switch (itemId)
    {
        case 30: return 1.0f;
        case 31: return 0.75f;
        case 32: return 0.5f;
        case 33: return 0.25f;
        case 34: return 0.1f;
        case 35: return 1.0f;
        // Negative, so a caller can test for 0 or more to tell opacity items from the rest.
        default: return -1.0f;
    }
}

std::vector<NoteData> convertToStandardMidi (const NoteData& note)
{
    std::vector<NoteData> out;
    // A note without a finite, positive length yields no pieces; the step count below depends on
    // that.
    if (! std::isfinite (note.start) || ! std::isfinite (note.len) || note.len <= 0.0)
        return out;
    const double end = note.start + note.len;
    const auto pitchAt = [&note] (double beat) {
        const double offset = note.pitchOffsetAt (beat);
        // A non-finite offset counts as no bend, and the limit of 256 either way keeps the cast to
        // int in range. With nn 60, an offset of 1.6 gives note 62.
        const double rounded = std::round (std::isfinite (offset) ? offset : 0.0);
        return std::clamp (note.nn + static_cast<int> (std::clamp (rounded, -256.0, 256.0)), 0, 127);
    };
    std::vector<std::pair<double, int>> samples;
    // The step count, not an accumulating sum, walks the note: no drift on long notes.
    const auto steps = static_cast<long> (std::ceil (note.len / 0.05));
    for (long k = 0; k < steps && k < 1'000'000; ++k)
    {
        const double t = note.start + 0.05 * static_cast<double> (k);
        if (t >= end)
            break;
        samples.emplace_back (t, pitchAt (t));
    }
    // Closing sample: its time ends the last run exactly at the note's end, while its pitch is
    // read just inside the note.
    samples.emplace_back (end, pitchAt (end - 0.001));

    const auto makeNote = [&note] (int pitch, double start, double length) {
        NoteData n;
        n.nn = pitch;
        n.start = start;
        n.len = length;
        n.vel = std::clamp (note.vel, 1, 127);
        n.customColours = note.customColours;
        n.colA = note.colA;
        n.colB = note.colB;
        return n;
    };
    size_t runStart = 0;
    // A run ends at the first sample with another pitch or at the closing one. A note of 0.12 beat
    // sampled as 60, 60, 61 at 0, 0.05 and 0.1 gives note 60 for 0.1 beat, then 61 for 0.02.
    for (size_t i = 1; i < samples.size(); ++i)
    {
        const bool last = i + 1 == samples.size();
        if (samples[i].second == samples[runStart].second && ! last)
            continue;
        const double length = samples[i].first - samples[runStart].first;
        // A dropped run leaves its short gap, because the next run still starts at its own sample.
        if (length > 0.01)
            out.push_back (makeNote (samples[runStart].second, samples[runStart].first, length));
        runStart = i;
    }
    return out;
}

std::vector<PitchPoint> thinBakedCurve (const std::vector<PitchPoint>& points)
{
    const int count = static_cast<int> (points.size());
    if (count < 13)
        return points;
    std::vector<PitchPoint> out;
    out.reserve (10);
    out.push_back (points.front());
    for (int k = 1; k <= 8; ++k)
    {
        // Eight inner points at even index steps, never the first or last. With 20 points they are
        // 2, 4, 6, 8, 10, 12, 14 and 16, between 0 and 19. From 13 points up the step exceeds one,
        // so none repeats.
        const int i = std::clamp (static_cast<int> (static_cast<double> (k) / 9.0 * (count - 1)), 1, count - 2);
        out.push_back (points[static_cast<size_t> (i)]);
    }
    out.push_back (points.back());
    return out;
}

std::pair<int, int> lfoSegmentPointRange (const NoteData& note, const LfoSegment& s)
{
    int first = 0, last = static_cast<int> (note.PP.size()) - 1;
    bool foundLast = false;
    for (size_t i = 0; i < note.PP.size(); ++i)
    {
        // The search does not stop at a match, so of several points at the same place the last one
        // counts.
        if (std::abs (note.PP[i].t - s.t0) <= 0.005)
            first = static_cast<int> (i);
        if (std::abs (note.PP[i].t - s.t1) <= 0.005)
        {
            last = static_cast<int> (i);
            foundLast = true;
        }
    }
    // A note without points would give -1 here; it gets the range 0 to 0 instead.
    if (! foundLast)
        last = std::max (0, last);
    return { first, last };
}
} // namespace vt::roll
