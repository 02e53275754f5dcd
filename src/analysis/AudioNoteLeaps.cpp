#include "analysis/AudioNoteLeaps.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The leaps up (semitones) whose note shares every harmonic with the note before. */
constexpr double sharedLeaps[] { 12.0, 19.0, 24.0 };
/** The note after the piece holds at least this many times as long. */
constexpr double heldLonger = 1.4;
} // namespace

void joinLeapsHeldBack (std::vector<FoundNote>& notes, double longest, double touching, const std::function<bool (std::size_t)>& struckAt,
                        const std::function<void (std::size_t)>& dropping)
{
    for (std::size_t i = 1; i + 1 < notes.size(); ++i)
    {
        const auto &before = notes[i - 1], &piece = notes[i];
        auto& after = notes[i + 1];
        const double length = piece.end - piece.start;
        if (length > longest || piece.start - before.end > touching || after.start - piece.end > touching || ! struckAt (i) || struckAt (i + 1)
            || after.end - after.start < heldLonger * length || std::lround (keyOf (before)) != std::lround (keyOf (piece)))
            continue;
        const double leap = keyOf (after) - keyOf (piece);
        if (std::none_of (std::begin (sharedLeaps), std::end (sharedLeaps), [leap] (double l) { return std::abs (leap - l) < 0.5; }))
            continue;
        // The piece's frames read the key before: the note's curve starts at its own pitch.
        after.start = piece.start;
        after.level = std::max (after.level, piece.level);
        if (dropping)
            dropping (i);
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}
} // namespace vt::audionotes
