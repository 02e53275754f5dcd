#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

class PianoRollEditor;

namespace vt::roll
{
/** A join waits on the user while the "Join Settings" dialog shows with its Join button
    enabled and two or more notes selected: those notes are what Join would merge. */
bool joinIsPending (const PianoRollEditor&);

/** The join candidates' boxes as drawn: each note's span in beats and pitch (its curve
    included), 3 px outside it; only boxes that reach into the visible grid. Empty when no
    join is pending. */
std::vector<juce::Rectangle<float>> joinCandidateBoxes (const PianoRollEditor&);

/** The pulse's level, 0..1, at a clock time in milliseconds (one cycle in about a second). */
float joinPulseLevel (std::int64_t nowMs) noexcept;

/** While a join is pending, repaints the candidates' boxes so that the pulse moves
    (called on every tick of the roll's timer). */
void serveJoinPulse (PianoRollEditor&);
} // namespace vt::roll
