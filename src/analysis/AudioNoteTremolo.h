#pragma once

#include <vector>

// A held tone's own tremolo: its level sinking and swelling again and again at a steady pace.
namespace vt::audionotes
{
/** Whether the trough of `level` at frame `low`, inside the voiced frames [first, end), is one
    of a tone's own tremolo: with the troughs next to it, about as deep (each within a factor of
    two of its depth in decibels, 3 dB deep at the least), it makes a series of three or more at
    a steady pace (the two spans between them, of 100 to 600 ms each, within a fifth of each
    other). A patch's or a sample's tremolo dips its level this way all through a held note;
    a key played again dips it once, where the player struck it.
    It must never let a single dip pass for tremolo, nor dips at an uneven pace or of uneven
    depth (keys played again by hand, their gaps as long as the player made them), nor a gap
    deeper than 18 dB (the sound stopping), nor shallow ripples beside a deep gap. `secondsPerFrame` is the
    frames' spacing. */
bool tremoloTrough (const std::vector<float>& level, int low, int first, int end, double secondsPerFrame);

/** Whether the trough of `level` at frame `low`, inside [first, end), has another about as deep
    (as `tremoloTrough` judges them alike, 3 to 18 dB) within 100 to 600 ms on either side: a
    tremolo or a beat too slow, or a note too short, to show three of its dips. Alone it tells
    no tremolo from a key played twice; a caller weighs it beside the dip's own shape.
    It must never pair a trough with a ripple far shallower or a gap far deeper than itself,
    nor with a dip more than 600 ms away. */
bool pairedTrough (const std::vector<float>& level, int low, int first, int end, double secondsPerFrame);
} // namespace vt::audionotes
