#pragma once

/** The number conversions of the MPE output engine. All are total: NaN and
    infinite inputs give a value inside the output range instead of undefined
    behaviour, so no curve or note value can make an invalid MIDI byte. */
namespace vt::mpe
{
constexpr int bendCentre = 8192;
constexpr int bendMax = 16383;

/** Nearest integer with ties to even, then clamped to lo..hi; NaN gives nanValue. */
int roundHalfEvenClamped (double x, int lo, int hi, int nanValue) noexcept;

/** Truncation toward zero, then clamped to lo..hi; NaN gives nanValue. */
int truncClamped (double x, int lo, int hi, int nanValue) noexcept;

/** Halves away from zero, then clamped to lo..hi; NaN gives nanValue. */
int roundAwayClamped (double x, int lo, int hi, int nanValue) noexcept;

/** Member-channel bend: round(offset / range * 8192) + 8192, ties to even,
    clamped to 0..16383. A NaN offset gives the centre. */
int memberBend (double semitoneOffset, double bendRange) noexcept;

/** Pitch-wheel bend: 8192 + trunc(offset / range * 8192), clamped to 0..16383. */
int wheelBend (double semitoneOffset, double bendRange) noexcept;

/** Expression value 0..1 to a controller value at a note-on: trunc(v * 127), 0..127. */
int expressionAtNoteOn (double value01) noexcept;

/** Bend range kept inside 1..96 semitones (NaN gives 48), so the conversions
    never divide by zero and the range message matches the bends sent. */
double safeBendRange (double semitones, double fallback) noexcept;

/** Sample offset of a beat inside a block, truncated (note-ons; a beat less than a
    ten-millionth of a sample short of one counts as that sample), clamped to
    0..numSamples - 1; 0 when the span is not above 0.0001 or the block is empty. */
int sampleOffsetTrunc (double beat, double startBeat, double span, int numSamples) noexcept;

/** Same with halves rounded away from zero (pitch-wheel note-offs). */
int sampleOffsetRound (double beat, double startBeat, double span, int numSamples) noexcept;
} // namespace vt::mpe
