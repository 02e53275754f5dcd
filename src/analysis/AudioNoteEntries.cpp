#include "analysis/AudioNoteEntries.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioOnsets.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The note before stops this close to where the next starts (seconds)... */
constexpr double touching = 0.03;
/** ...and the next note's tracked pitch stays this close to its (semitones). */
constexpr double staysOn = 0.5;
/** The sound before the start is measured over this span before it (seconds)... */
constexpr double beforeFrom = 0.12, beforeTo = 0.02;
/** ...and the note's over this span after it, past its attack's first moment. */
constexpr double afterFrom = 0.03, afterTo = 0.18;
/** The partial an octave up climbs this many times over (11 dB): a new note's fundamental
    out of the note before's second harmonic, where a note struck again at its own key, its
    second harmonic the strongest, climbs only as far as the dip before it fell... */
constexpr double climbs = 3.5;
/** ...to this many times the tracked fundamental at the least (6 dB)... */
constexpr double overFundamental = 2.0;
/** ...which itself climbs no further than this: it only rings on from the note before. */
constexpr double fades = 1.0;

double meanOf (const std::vector<float>& v)
{
    double sum = 0.0;
    for (const float x : v)
        sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double> (v.size());
}
} // namespace

void hearEnteringOctaves (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const double top = std::min (5000.0, 0.45 * signal.sampleRate);
    const auto hz = [] (double key) { return 440.0 * std::pow (2.0, (key - 69.0) / 12.0); };
    for (size_t i = 1; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        const auto& before = notes[i - 1];
        if (note.pitches.empty() || note.start - before.end > touching)
            continue;
        const double key = keyOf (note);
        if (! (key > 0.0) || std::abs (key - keyOf (before)) > staysOn || hz (key + 12.0) >= top)
            continue;
        const int at = frameOf (note.start);
        const int b0 = std::max ({ 0, at - frameOf (beforeFrom), frameOf (before.start) }), b1 = at - frameOf (beforeTo);
        const int a0 = at + frameOf (afterFrom), a1 = std::min ({ frames.size(), at + frameOf (afterTo), frameOf (note.end) });
        if (b1 - b0 < 3 || a1 - a0 < 3)
            continue;
        // Each partial alone, before the start and after it: how far it climbs, and how loud.
        const auto partial = [&] (double k) {
            const double was = meanOf (harmonicAmplitude (signal, frames.hop, b0, b1, k, 0.0, 1));
            const double is = meanOf (harmonicAmplitude (signal, frames.hop, a0, a1, k, 0.0, 1));
            return std::pair { was, is };
        };
        const auto [fundamentalWas, fundamental] = partial (key);
        if (fundamental > fades * fundamentalWas)
            continue;
        const auto [octaveWas, octave] = partial (key + 12.0);
        if (octave < climbs * octaveWas || octave < overFundamental * fundamental)
            continue;
        moveNote (note, 12.0);
    }
}
} // namespace vt::audionotes
