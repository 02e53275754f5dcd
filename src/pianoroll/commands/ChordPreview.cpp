/*
 * Turns a base pitch, a chord's intervals and the arpeggio settings into the notes, channels and
 * step times of the chord preview. buildPreviewChord makes the chord, which then goes either to
 * assignPreviewChannels for a plain chord or to buildArpNotes for the arpeggio's cycle. The
 * functions keep no state and send no MIDI.
 */
#include "pianoroll/commands/ChordPreview.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt::roll
{
double arpRateBeats (int rateIndex) noexcept
{
    constexpr std::array<double, 7> beats { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };
    if (rateIndex < 0)
        return 4.0;
    return beats[static_cast<size_t> (std::min (rateIndex, 6))];
}

double arpStepIntervalMs (int rateIndex, int feel, double bpm) noexcept
{
    // The finite test matters because an infinite tempo would pass the lower bound and give an
    // interval of 0 ms.
    const double tempo = std::isfinite (bpm) && bpm >= 20.0 ? bpm : 120.0;
    // Rate index 3 is half a beat, so 120 BPM gives 250 ms, then 375 with feel 1 or about 167 with
    // feel 2.
    double ms = arpRateBeats (rateIndex) * 60000.0 / tempo;
    if (feel == 1)
        ms *= 1.5;
    else if (feel == 2)
        ms *= 2.0 / 3.0;
    return ms;
}

std::vector<int> applyChordInversion (std::vector<int> intervals, int inversion)
{
    if (intervals.size() < 2 || inversion <= 0)
        return intervals;
    // Each step raises the lowest tone an octave; the whole shape then drops an octave, so
    // the first inversion tops out on the root. Steps past size - 1 change nothing more.
    const int steps = std::min (inversion, static_cast<int> (intervals.size()) - 1);
    // Sorting after each step puts the next lowest tone in front: 0 4 7 with inversion 2 goes 4 7
    // 12, then 7 12 16, and ends as -5 0 4.
    for (int i = 0; i < steps; ++i)
    {
        intervals.front() += 12;
        std::sort (intervals.begin(), intervals.end());
    }
    for (auto& i : intervals)
        i -= 12;
    return intervals;
}

PreviewChord buildPreviewChord (int basePitch, const std::vector<int>& intervals, bool bassOn,
                                const std::function<int (int)>& snap)
{
    PreviewChord chord;
    int raise = 0;
    if (bassOn && intervals.size() >= 2)
    {
        chord.bass = snap (basePitch);
        raise = 12;
    }
    for (int interval : intervals)
        chord.tones.push_back (snap (std::clamp (basePitch + raise + interval, 0, 127)));
    return chord;
}

std::vector<PreviewVoice> assignPreviewChannels (const PreviewChord& chord)
{
    std::vector<PreviewVoice> voices;
    int channel = 15;
    for (int tone : chord.tones)
    {
        voices.push_back ({ tone, channel });
        channel = std::max (2, channel - 1);
    }
    if (chord.bass >= 0)
    {
        // Tones on 15, 14, 13 put the bass on 11; a bass without tones gets 14.
        const int last = voices.empty() ? 16 : voices.back().channel;
        voices.push_back ({ chord.bass, std::max (2, last - 2) });
    }
    return voices;
}

std::vector<int> buildArpNotes (const PreviewChord& chord, bool bassInArp, int pattern)
{
    std::vector<int> notes;
    if (bassInArp && chord.bass >= 0)
        notes.push_back (chord.bass);
    notes.insert (notes.end(), chord.tones.begin(), chord.tones.end());
    if (pattern == 1)
        std::reverse (notes.begin(), notes.end());
    else if (pattern == 2 && notes.size() > 2)
        for (size_t i = notes.size() - 2; i >= 1; --i)
        {
            const int n = notes[i];
            notes.push_back (n);
        }
    return notes;
}
} // namespace vt::roll
