#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
double medianOf (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element (v.begin(), v.begin() + static_cast<long> (v.size() / 2), v.end());
    return v[v.size() / 2];
}

double keyOf (const FoundNote& note)
{
    return note.key > 0.0 ? note.key : medianOf (note.pitches);
}

void absorbNote (FoundNote& into, const FoundNote& from)
{
    const double key = keyOf (into);
    const double was = static_cast<double> (into.pitches.size()), added = static_cast<double> (from.pitches.size());
    into.voicing = static_cast<float> ((into.voicing * was + from.voicing * added) / std::max (1.0, was + added));
    if (from.start < into.start)
    {
        into.start = from.start;
        into.times.insert (into.times.begin(), from.times.begin(), from.times.end());
        into.pitches.insert (into.pitches.begin(), from.pitches.begin(), from.pitches.end());
    }
    else
    {
        into.end = from.end;
        into.times.insert (into.times.end(), from.times.begin(), from.times.end());
        into.pitches.insert (into.pitches.end(), from.pitches.begin(), from.pitches.end());
    }
    into.level = std::max (into.level, from.level);
    into.key = key;
}

void moveNote (FoundNote& note, double semitones)
{
    for (auto& p : note.pitches)
        if (p > 0.0)
            p += semitones;
    if (note.key > 0.0)
        note.key += semitones;
}

/** A note's pitch from its start to its end is its own: frames outside it go, and where it
    passes into or out of a neighbour, the frames at its edges still at the neighbour's pitch
    or on the way (within `edge` seconds of the start or end, more than half a semitone from
    the note's key) hold the note's own first or last pitch. */
void trimCurves (std::vector<FoundNote>& notes, double edge, double touching)
{
    constexpr double away = 0.4;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& n = notes[i];
        std::vector<double> times, pitches;
        for (size_t k = 0; k < n.times.size(); ++k)
            if (n.times[k] >= n.start - 1.0e-9 && n.times[k] <= n.end + 1.0e-9)
            {
                times.push_back (n.times[k]);
                pitches.push_back (n.pitches[k]);
            }
        if (times.empty())
            continue;
        const double key = std::round (n.key > 0.0 ? n.key : medianOf (pitches));
        size_t from = 0, to = times.size();
        if (i > 0 && n.start - notes[i - 1].end < touching)
            while (from + 1 < to && times[from] < n.start + edge && std::abs (pitches[from] - key) > away)
                ++from;
        if (i + 1 < notes.size() && notes[i + 1].start - n.end < touching)
            while (to - 1 > from && times[to - 1] > n.end - edge && std::abs (pitches[to - 1] - key) > away)
                --to;
        n.times.assign (times.begin() + static_cast<long> (from), times.begin() + static_cast<long> (to));
        n.pitches.assign (pitches.begin() + static_cast<long> (from), pitches.begin() + static_cast<long> (to));
    }
}

void measureFromFrames (FoundNote& note, const PitchFrames& frames)
{
    note.level = 0.0f;
    double voicing = 0.0;
    for (const double time : note.times)
    {
        const auto f = static_cast<size_t> (std::clamp (static_cast<int> (std::lround (time / frames.secondsPerFrame)), 0, frames.size() - 1));
        note.level = std::max (note.level, frames.loudness[f]);
        voicing += frames.voicing[f];
    }
    note.voicing = static_cast<float> (voicing / std::max<size_t> (1, note.times.size()));
}

std::optional<FoundNote> splitNoteAt (FoundNote& note, double cut)
{
    const auto keep = static_cast<size_t> (std::count_if (note.times.begin(), note.times.end(), [cut] (double t) { return t < cut; }));
    if (keep == 0 || keep == note.times.size())
        return std::nullopt;
    FoundNote rest = note;
    rest.start = cut;
    rest.times.assign (note.times.begin() + static_cast<long> (keep), note.times.end());
    rest.pitches.assign (note.pitches.begin() + static_cast<long> (keep), note.pitches.end());
    note.times.resize (keep);
    note.pitches.resize (keep);
    note.end = cut;
    return rest;
}

/** The tracked pitch is least sure where a note's sound grows out of quiet, and where two
    sounds beat against each other (a note coming in over the ringing of the one before) it
    jumps by up to half a semitone from frame to frame about the pitch that sounds. A note's
    first frames, quieter than `attackShare` of the level soon after, go, and the curve takes
    the median of each frame with its neighbours within `steady` frames either side: far
    shorter than a vibrato's swing, and a step of pitch stays where it is. Where the first
    sure pitch comes well after the note's start (the attack or the note before hid it), the
    curve starts from the note's own pitch, not from a pitch it reaches only later. */
void steadyCurves (std::vector<FoundNote>& notes, const PitchFrames& frames, int edgeFrames, int riseFrames)
{
    constexpr float attackShare = 0.35f;
    constexpr int steady = 2;
    const int n = frames.size();
    std::vector<double> window;
    for (auto& note : notes)
    {
        const auto levelAt = [&] (size_t k) {
            return frames.level[static_cast<size_t> (std::clamp (static_cast<int> (std::lround (note.times[k] / frames.secondsPerFrame)), 0, n - 1))];
        };
        size_t from = 0;
        while (from + 1 < note.times.size() && note.times[from] < note.times.front() + edgeFrames * frames.secondsPerFrame)
        {
            float soon = 0.0f;
            for (size_t k = from; k < std::min (note.times.size(), from + static_cast<size_t> (2 * riseFrames) + 1); ++k)
                soon = std::max (soon, levelAt (k));
            if (levelAt (from) >= attackShare * soon)
                break;
            ++from;
        }
        note.times.erase (note.times.begin(), note.times.begin() + static_cast<long> (from));
        note.pitches.erase (note.pitches.begin(), note.pitches.begin() + static_cast<long> (from));
        const auto& p = note.pitches;
        std::vector<double> smooth (p.size());
        for (size_t k = 0; k < p.size(); ++k)
        {
            const size_t a = k >= static_cast<size_t> (steady) ? k - steady : 0, b = std::min (p.size(), k + steady + 1);
            window.assign (p.begin() + static_cast<long> (a), p.begin() + static_cast<long> (b));
            std::nth_element (window.begin(), window.begin() + static_cast<long> (window.size() / 2), window.end());
            smooth[k] = window[window.size() / 2];
        }
        note.pitches = std::move (smooth);
        if (! note.times.empty() && note.times.front() - note.start > riseFrames * frames.secondsPerFrame)
        {
            note.times.insert (note.times.begin(), note.start);
            note.pitches.insert (note.pitches.begin(), keyOf (note));
        }
    }
}

/** The tracker may go on reading a pitch an octave, a twelfth or a double octave off a note's
    own at its edges: the note before still ringing as the melody leaps up over it, or a
    release whose fundamental fades under the partial an octave below. Such frames, from the
    first up to where the pitch jumps to within `onKey` of the note's key (or from there to the
    last), each read one of those intervals off the pitch it jumps to, and hold that pitch. A
    glide an octave up or down passes through the pitches between and stays as it was. */
void holdOctaveEdges (std::vector<FoundNote>& notes)
{
    constexpr double onKey = 1.0, within = 1.0;
    constexpr double intervals[] { 12.0, 19.0, 24.0 };
    const auto offFrom = [&] (double held) {
        return [held, &intervals] (double pitch) {
            const double apart = std::abs (pitch - held);
            return std::any_of (std::begin (intervals), std::end (intervals), [apart] (double interval) { return std::abs (apart - interval) <= within; });
        };
    };
    for (auto& note : notes)
    {
        auto& p = note.pitches;
        const double key = keyOf (note);
        const auto atKey = [key] (double pitch) { return std::abs (pitch - key) <= onKey; };
        const auto head = std::find_if (p.begin(), p.end(), atKey);
        if (head != p.end() && std::all_of (p.begin(), head, offFrom (*head)))
            std::fill (p.begin(), head, *head);
        const auto tail = std::find_if (p.rbegin(), p.rend(), atKey);
        if (tail != p.rend() && std::all_of (p.rbegin(), tail, offFrom (*tail)))
            std::fill (p.rbegin(), tail, *tail);
    }
}
} // namespace vt::audionotes
