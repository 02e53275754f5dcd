#include "analysis/AudioNoteSteps.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vt::audionotes
{
namespace
{
/** A step played for 60 ms holds its key in the tracked pitch for about 50 ms (seconds): its
    pitch arrives a little after its sound. */
constexpr double shortestStep = 0.05;
/** The longest a run takes to move from one key to the next (seconds). */
constexpr double longestMove = 0.12;
/** A pitch this close to a key (semitones) sits on it. */
constexpr double onKey = 0.3;
/** A hold whose two halves lie this far apart (semitones) is a bend passing the key. */
constexpr double steadyHalves = 0.15;
/** The longest a run's step holds its key (seconds)... */
constexpr double longestStep = 0.14;
/** ...unless the sound dips between the two keys below this share of the quieter key's
    loudest (9 dB): a sung or bowed change of note swells in anew, where a bend glides on. */
constexpr float stepDip = 0.35f;

/** A run moves by steps of a major third at the most; a leap (or an attack's first frames an
    octave off) is judged elsewhere. */
constexpr long widestStep = 4;

struct KeyHold
{
    std::size_t first = 0, end = 0;
    long key = 0;
};

/** Stretches of at least `shortest` tracked frames whose pitch sits on one key. */
std::vector<KeyHold> keyHolds (const std::vector<double>& pitches, std::size_t shortest)
{
    std::vector<KeyHold> holds;
    for (std::size_t t = 0; t < pitches.size();)
    {
        const double p = pitches[t];
        const long key = std::lround (p);
        if (! (p > 0.0) || std::abs (p - static_cast<double> (key)) > onKey)
        {
            ++t;
            continue;
        }
        std::size_t e = t + 1;
        while (e < pitches.size() && pitches[e] > 0.0 && std::abs (pitches[e] - static_cast<double> (key)) <= onKey)
            ++e;
        const auto half = pitches.begin() + static_cast<long> ((t + e) / 2);
        if (e - t >= shortest
            && std::abs (medianOf ({ pitches.begin() + static_cast<long> (t), half }) - medianOf ({ half, pitches.begin() + static_cast<long> (e) })) <= steadyHalves)
            holds.push_back ({ t, e, key });
        t = e;
    }
    return holds;
}
} // namespace

void splitRunSteps (std::vector<FoundNote>& notes, const std::vector<float>& loudness, double secondsPerFrame,
                    const std::function<void (std::size_t)>& inserted)
{
    // The loudness at the note's tracked frame `t`; 0 outside the frames given.
    const auto loudnessAt = [&] (const FoundNote& note, std::size_t t) {
        const long frame = secondsPerFrame > 0.0 ? std::lround (note.times[t] / secondsPerFrame) : -1;
        return frame >= 0 && frame < static_cast<long> (loudness.size()) ? loudness[static_cast<std::size_t> (frame)] : 0.0f;
    };
    const auto loudest = [&] (const FoundNote& note, std::size_t from, std::size_t to) {
        float most = 0.0f;
        for (std::size_t t = from; t < to; ++t)
            most = std::max (most, loudnessAt (note, t));
        return most;
    };
    const auto quietest = [&] (const FoundNote& note, std::size_t from, std::size_t to) {
        float least = loudnessAt (note, from);
        for (std::size_t t = from; t < to; ++t)
            least = std::min (least, loudnessAt (note, t));
        return least;
    };
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        if (note.times.size() < 2)
            continue;
        const double spacing = (note.times.back() - note.times.front()) / static_cast<double> (note.times.size() - 1);
        if (! (spacing > 0.0))
            continue;
        const auto shortest = static_cast<std::size_t> (std::max (1L, std::lround (shortestStep / spacing)));
        const auto move = static_cast<std::size_t> (std::max (1L, std::lround (longestMove / spacing)));
        const auto longest = static_cast<std::size_t> (std::lround (longestStep / spacing));
        const auto holds = keyHolds (note.pitches, shortest);
        for (std::size_t h = 1; h < holds.size(); ++h)
        {
            const auto& a = holds[h - 1];
            const auto& b = holds[h];
            const bool moves = a.key != b.key && std::abs (b.key - a.key) <= widestStep && b.first - a.end <= move;
            // A run's steps hold only briefly: past a long hold the pitch moves on as a bend or
            // a slide does, unless the sound dips between the keys as a new note swells in.
            if (a.end - a.first > longest)
            {
                const std::size_t from = a.end - std::min (a.end - a.first, shortest), to = std::min (note.pitches.size(), b.first + shortest);
                const float keys = std::min (loudest (note, a.first, a.end), loudest (note, b.first, b.end));
                if (! moves || ! (quietest (note, from, to) < stepDip * keys))
                    break;
            }
            if (! moves)
                continue;
            // A vibrato or a wide ensemble waver swings between the two keys again and again,
            // where a run steps on or comes back once to stay.
            const bool swingsBefore = h >= 2 && holds[h - 2].key == b.key;
            const bool swingsAfter = h + 2 < holds.size() && holds[h + 1].key == a.key && holds[h + 2].key == b.key;
            if (swingsBefore || swingsAfter)
                break;
            // Nor is a waver that never settles: after a run's last step the note ends soon.
            if (h + 1 == holds.size() && note.pitches.size() - b.end > longest)
                continue;
            // The key before ringing on into this note's start is no step of a run.
            if (i > 0 && h == 1 && std::lround (keyOf (notes[i - 1])) == a.key)
                continue;
            const double middle = 0.5 * static_cast<double> (a.key + b.key);
            const double step = static_cast<double> (b.key - a.key);
            std::size_t at = a.end;
            while (at < b.first && (note.pitches[at] - middle) * step < 0.0)
                ++at;
            // Each part keeps a key of its own.
            const auto part = [&] (std::size_t from, std::size_t to) {
                return std::lround (medianOf ({ note.pitches.begin() + static_cast<long> (from), note.pitches.begin() + static_cast<long> (to) }));
            };
            if (at == 0 || at >= note.pitches.size() || part (0, at) == b.key)
                continue;
            FoundNote next;
            next.start = note.times[at];
            next.end = note.end;
            next.times.assign (note.times.begin() + static_cast<long> (at), note.times.end());
            next.pitches.assign (note.pitches.begin() + static_cast<long> (at), note.pitches.end());
            next.level = note.level;
            next.voicing = note.voicing;
            note.times.resize (at);
            note.pitches.resize (at);
            note.end = next.start;
            note.key = 0.0;
            notes.insert (notes.begin() + static_cast<long> (i + 1), std::move (next));
            if (inserted)
                inserted (i + 1);
            break; // the rest is judged as the next note
        }
    }
}
} // namespace vt::audionotes
