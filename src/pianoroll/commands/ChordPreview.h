#pragma once
#include <functional>
#include <vector>

/** Pure parts of the Stamp tool's chord preview. */
namespace vt::roll
{
constexpr int spaceHoldMs = 300;

/** Beats per arpeggio step by rate index: 4, 2, 1, 1/2, 1/4, 1/8, 1/16 (above 6 uses 6,
    below 0 uses 4 beats). */
double arpRateBeats (int rateIndex) noexcept;

/** Milliseconds between arpeggio steps at a tempo (below 20 BPM counts as 120), with the
    feel's factor (1: x 1.5, 2: x 2/3). */
double arpStepIntervalMs (int rateIndex, int feel, double bpm) noexcept;

/** The chord's intervals with an inversion: each of min(n, size - 1) steps moves the lowest
    tone up an octave, then the result drops an octave (Major, n 1: -8 -5 0). */
std::vector<int> applyChordInversion (std::vector<int> intervals, int inversion);

struct PreviewVoice
{
    int pitch;
    int channel; ///< 1-based
};

struct PreviewChord
{
    std::vector<int> tones; ///< snapped chord tones in interval order
    int bass = -1;          ///< -1 without a bass
};

/** The chord over a base pitch: tones clamped to 0..127 and snapped; with the bass on (and at
    least two tones) the bass is the snapped base and the chord moves up an octave. */
PreviewChord buildPreviewChord (int basePitch, const std::vector<int>& intervals, bool bassOn,
                                const std::function<int (int)>& snap);

/** The plain (not arpeggiated) preview: tones on channels 15, 14, 13 ... (never below 2),
    the bass two channels below the last tone. */
std::vector<PreviewVoice> assignPreviewChannels (const PreviewChord&);

/** The arpeggio's cycle: the bass first when it takes part, then the tones; pattern 1
    reverses, pattern 2 goes up and back down without repeating the ends. */
std::vector<int> buildArpNotes (const PreviewChord&, bool bassInArp, int pattern);
} // namespace vt::roll
