#include "analysis/AudioNoteStackedRanks.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioNoteReleases.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Each of the lowest four partials reaches this share of the strongest (-14 dB)... */
constexpr double stackShare = 0.2;
/** ...and the partials from the fifth to the eighth stay below this share of the weakest of
    them (-14 dB). */
constexpr double cliffShare = 0.2;
/** The tracked pitch lies below this key (A3): the series ends under 900 Hz, below where a
    voice's or a reed's formants fade, whose series end at a like cliff an octave higher. */
constexpr double highestTracked = 57.0;
/** A note this close after or before a stacked note (s) plays on the same registration. */
constexpr double neighbourGap = 0.15;
} // namespace

void liftStackedRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    // What each note sounds (the tracked pitch's lowest eight partials), and whether it shows
    // the registration's whole shape.
    struct Heard
    {
        bool low = false, stacked = false;
        std::array<double, 8> amplitudes {};
    };
    std::vector<Heard> heard (notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        if (keyOf (n) >= highestTracked + 0.5)
            continue;
        const NotePartials partials (n, frames, signal);
        if (! partials.measurable() || partials.pitch() >= highestTracked)
            continue;
        const double hz = hzOfKey (partials.pitch());
        if (hz * 8.5 >= partials.top())
            continue;
        auto& h = heard[i];
        h.low = true;
        for (size_t m = 0; m < h.amplitudes.size(); ++m)
            h.amplitudes[m] = partials.amplitude (static_cast<double> (m + 1) * hz);
        const auto& a = h.amplitudes;
        // The key's rank sounds over the one below, and the fifth's over the octave's: a
        // plucked low string's third partial, weak where it was plucked, sits under its fourth.
        if (! (a[1] > a[0]) || a[2] < a[3])
            continue;
        const double strongest = *std::max_element (a.begin(), a.begin() + 4);
        const double weakest = *std::min_element (a.begin(), a.begin() + 4);
        if (weakest < stackShare * strongest)
            continue;
        h.stacked = std::all_of (a.begin() + 4, a.end(), [&] (double upper) { return upper < cliffShare * weakest; });
    }
    // A short note's windows take in its neighbours' attacks and releases and blur the cliff;
    // played on beside notes of the registration it still sounds the key's rank loudest over
    // the rank below, and nothing above the stack within 14 dB of the key's rank.
    std::vector<bool> lift (notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
        lift[i] = heard[i].stacked;
    const auto sameRegistration = [&] (size_t i) {
        const auto& a = heard[i].amplitudes;
        return heard[i].low && a[1] > 0.0 && *std::max_element (a.begin(), a.begin() + 4) <= a[1] && a[0] >= stackShare * a[1]
               && std::all_of (a.begin() + 4, a.end(), [&] (double upper) { return upper < cliffShare * a[1]; });
    };
    for (bool grew = true; grew;)
    {
        grew = false;
        for (size_t i = 0; i < notes.size(); ++i)
            if (! lift[i] && sameRegistration (i)
                && ((i > 0 && lift[i - 1] && notes[i].start - notes[i - 1].end < neighbourGap)
                    || (i + 1 < notes.size() && lift[i + 1] && notes[i + 1].start - notes[i].end < neighbourGap)))
                lift[i] = grew = true;
    }
    for (size_t i = 0; i < notes.size(); ++i)
    {
        if (! lift[i])
            continue;
        auto& n = notes[i];
        // A struck or plucked tone ringing down is no registration of held ranks.
        if (! ringingDown (n, frames))
            moveNote (n, 12.0);
    }
}
} // namespace vt::audionotes
