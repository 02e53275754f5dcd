#pragma once

#include "model/NoteData.h"

#include <vector>

/** The settings of a strum, as kept between editor sessions. */
struct StrumSettings
{
    double amount = 0.125; ///< beats, 0..2
    int direction = 0;     ///< 0 up, 1 down, 2 random
    bool keepEnd = true;

    /** Values restored from state kept in range (non-finite amount: default). */
    StrumSettings clamped() const;
};

/** One note's new timing. */
struct StrumRetime
{
    int id = 0;
    double start = 0.0;
    double length = 0.0;
};

/** New starts (and lengths) of the selected notes: offsets growing from 0 to
    the amount in pitch order along the curve (-1 none .. 0 full; linear when
    empty), or random per note (direction 2, MT19937 from the seed). With keepEnd
    the ends stay put (lengths not below 1/32 beat). Nothing for fewer than two
    selected notes or an amount below 0.001. */
std::vector<StrumRetime> strumTimings (const std::vector<NoteData>& notes, const std::vector<int>& selectedIds,
                                       double amountBeats, int direction, bool keepEnd,
                                       const std::vector<PitchPoint>& curve, int seed);
