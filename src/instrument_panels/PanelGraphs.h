#pragma once
#include <array>
#include <vector>

/** The arithmetic of the panels' small graphs: the filter's response curve and the
    widths of the envelope's segments. */
namespace vt::panels
{
/** The filter's level in dB at frequency f for a response type (0 LP 12, 1 LP 24, 2 HP 12,
    3 BP 12, 4 Notch; others pass flat), clamped to -24..+18 dB. */
double filterResponseDb (int type, double frequency, double cutoff, double resonance) noexcept;

/** The frequency of column i of w: 20 x 1000^(i/w) Hz. */
double responseColumnFrequency (int column, int width) noexcept;

/** The response over w columns as y offsets from the graph's middle (positive is up):
    level / 24 x 0.45 x height. */
std::vector<float> filterResponseCurve (int type, double cutoff, double resonance, int width, float height);

/** The x of the cutoff across a width: log(cutoff / 20) / log(1000) of it. */
float cutoffPosition (double cutoff, float width) noexcept;

/** Widths of the attack, hold, decay, sustain and release segments across innerWidth: each
    its share of the times (sustain drawn as 0.2 s; a sum below 0.001 counts as 1), at least
    4 px (hold only when above 0.0001 s), then scaled together to fill the width exactly. */
std::array<float, 5> envelopeSegmentWidths (double attack, double hold, double decay, double release, float innerWidth) noexcept;

/** Where the envelope's dot sits along the segments, for a voice's stage (1 attack, 2 hold,
    3 decay, 4 sustain, 5 release) and level: an x from the graph's left. */
float envelopeDotX (const std::array<float, 5>& widths, int stage, float level, double sustain) noexcept;
} // namespace vt::panels
