#include "analysis/AudioNoteBends.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteWindows.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A bend spans this many semitones at the least... */
constexpr double smallestBend = 1.5;
/** ...and at the most. */
constexpr double largestBend = 3.5;
/** The note before has left its key by this share of the way to the next... */
constexpr double leftBy = 0.1;
/** ...for this long at its end (seconds)... */
constexpr double leftFor = 0.025;
/** ...no faster than this (shares of the way per second: a step the tracker smears is faster). */
constexpr double fastestBend = 5.0;
/** Its pitch never turns back by more than this share of the way. */
constexpr double turnedBack = 0.5;
/** The glide heard between the keys for this long (seconds)... */
constexpr double heardGlide = 0.07;
/** ...or, lost by the tracker for this long at the most (seconds), */
constexpr double lostFor = 0.15;
/** the next note heard first this close to its key (share of the way), */
constexpr double arrived = 0.9;
/** the level never falling more than this at the joint (dB), */
constexpr double steadyDip = 4.5;
/** and the note before climbing at least this pace, */
constexpr double slowestBend = 0.5;
/** with no onset at the joint standing this far above the flux around it. */
constexpr float quietJoint = 2.0f;
/** The stretch of each note looked at beside the joint (seconds). */
constexpr double besideJoint = 0.2;
/** The note before is still at its key within this share of the way. */
constexpr double stillAtKey = 0.05;
/** Its pace is measured over its last stretch this long (seconds). */
constexpr double paceOver = 0.04;
/** The glide is on its way between these shares of the way. */
constexpr double wayFrom = 0.2, wayTo = 0.8;
/** Onsets and the level are looked at this far either side of the joint (seconds). */
constexpr double jointMargin = 0.05;

/** What the sound does where one note meets the next. */
struct BendJoint
{
    double interval = 0.0, gap = 0.0;
    double tailOff = 0.0;   ///< the note before's last pitch: 0 at its key, 1 at the next note's
    double tailFor = 0.0;   ///< how long it has been off its key at its end (seconds)
    double tailRate = 0.0;  ///< its pace over its last stretch (shares of the way per second)
    double headOff = 1.0;   ///< the next note's first pitch, as tailOff
    double between = 0.0;   ///< how long the pitch was heard on its way between the keys (seconds)
    double backwards = 0.0; ///< the most the pitch turned back on its way (share of the way)
    float onset = 0.0f;     ///< the strongest onset's ratio at the joint
    double dip = 0.0;       ///< the level's deepest fall at the joint under its sides (dB)
};

BendJoint measureJoint (const FoundNote& a, const FoundNote& b, const PitchFrames& frames, const std::vector<Onset>& onsets)
{
    BendJoint j;
    if (frames.size() == 0)
        return j;
    const double ka = keyOf (a), kb = keyOf (b);
    j.interval = kb - ka;
    j.gap = b.start - a.end;
    const double spf = frames.secondsPerFrame;
    const auto frameOf = [&] (double s) { return std::clamp (static_cast<int> (std::lround (s / spf)), 0, frames.size() - 1); };
    // The tracked pitch, read in the octave of the notes (a sound whose lower ranks or fifths the
    // tracker followed was moved by octaves to its key), as a share of the way between them.
    const double middle = 0.5 * (ka + kb);
    const auto u = [&] (double p) { return (p + 12.0 * std::round ((middle - p) / 12.0) - ka) / j.interval; };
    const auto near = [&] (double p) { return p > 0.0 && u (p) > -0.5 && u (p) < 1.5; };
    const int aFrom = frameOf (std::max (a.start, a.end - besideJoint)), aEnd = frameOf (a.end);
    const int bStart = frameOf (b.start), bTo = frameOf (std::min (b.end, b.start + besideJoint));
    // The note before's last pitched frame, and how long it has been off its key.
    int last = -1;
    for (int t = aEnd; t >= aFrom; --t)
        if (near (frames.pitch[static_cast<size_t> (t)]))
        {
            last = t;
            break;
        }
    if (last >= 0)
    {
        j.tailOff = u (frames.pitch[static_cast<size_t> (last)]);
        int on = last;
        while (on > aFrom && ! (near (frames.pitch[static_cast<size_t> (on)]) && u (frames.pitch[static_cast<size_t> (on)]) <= stillAtKey))
            --on;
        j.tailFor = (last - on) * spf;
        const int back = std::max (aFrom, last - static_cast<int> (std::lround (paceOver / spf)));
        for (int t = back; t < last; ++t)
            if (near (frames.pitch[static_cast<size_t> (t)]))
            {
                j.tailRate = (j.tailOff - u (frames.pitch[static_cast<size_t> (t)])) / ((last - t) * spf);
                break;
            }
    }
    for (int t = bStart; t <= bTo; ++t)
        if (near (frames.pitch[static_cast<size_t> (t)]))
        {
            j.headOff = u (frames.pitch[static_cast<size_t> (t)]);
            break;
        }
    double highest = -1.0;
    for (int t = aFrom; t <= bTo; ++t)
    {
        const double p = frames.pitch[static_cast<size_t> (t)];
        if (! near (p))
            continue;
        const double x = u (p);
        if (x >= wayFrom && x <= wayTo)
            j.between += spf;
        highest = std::max (highest, x);
        j.backwards = std::max (j.backwards, highest - x);
    }
    const int from = frameOf (a.end - jointMargin), to = frameOf (b.start + jointMargin);
    for (const auto& o : onsets)
        if (o.frame >= from && o.frame <= to)
            j.onset = std::max (j.onset, o.ratio);
    const auto db = [&] (int t) { return 20.0 * std::log10 (std::max (1.0e-9f, frames.level[static_cast<size_t> (t)])); };
    const double sides = std::min (db (from), db (to));
    for (int t = from; t <= to; ++t)
        j.dip = std::max (j.dip, sides - db (t));
    return j;
}

bool isBend (const BendJoint& j)
{
    // The note before has left its key toward the next for a while before the cut, at a bend's
    // pace, never turning back far, and no stroke stands out where they meet.
    const bool leaving = j.tailOff >= leftBy && j.tailOff <= arrived && j.tailFor >= leftFor && j.tailRate <= fastestBend;
    if (! leaving || j.backwards > turnedBack || j.onset >= jumpRatio)
        return false;
    // Either the glide was heard on its way, or the tracker lost it and the sound went on at one
    // level with no onset to the next key, which its pitch had been climbing toward.
    return j.between >= heardGlide
           || (j.headOff >= arrived && j.dip < steadyDip && j.onset < quietJoint && j.gap <= lostFor && j.tailRate > slowestBend);
}
} // namespace

void joinBentNotes (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets)
{
    for (size_t i = 1; i < notes.size();)
    {
        auto& a = notes[i - 1];
        const auto& b = notes[i];
        const double interval = keyOf (b) - keyOf (a);
        if (std::abs (interval) < smallestBend || std::abs (interval) > largestBend || b.start - a.end > lostFor)
        {
            ++i;
            continue;
        }
        const auto j = measureJoint (a, b, frames, onsets);
        if (! isBend (j))
        {
            ++i;
            continue;
        }
        a.key = keyOf (a);
        a.end = std::max (a.end, b.end);
        const double frames0 = static_cast<double> (a.pitches.size()), frames1 = static_cast<double> (b.pitches.size());
        a.voicing = static_cast<float> ((a.voicing * frames0 + b.voicing * frames1) / std::max (1.0, frames0 + frames1));
        a.level = std::max (a.level, b.level);
        for (size_t k = 0; k < b.times.size(); ++k)
            if (a.times.empty() || b.times[k] > a.times.back())
            {
                a.times.push_back (b.times[k]);
                a.pitches.push_back (b.pitches[k]);
            }
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}
} // namespace vt::audionotes
