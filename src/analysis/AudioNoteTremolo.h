#pragma once

#include "analysis/AudioOnsets.h"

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

/** The twins `pairedTrough` finds for the trough of `level` at frame `low`: the nearest trough
    about as deep on each side within 100 to 600 ms (frames; none, one or two). A caller that
    weighs a dip as a stroke asks how its climb compares with its twins' climbs: a tone's own
    swing climbs out of each trough alike, where a new stroke's attack rises well above it.
    It must never name a ripple far shallower or a gap far deeper than the trough, nor a dip
    more than 600 ms away. */
std::vector<int> troughTwins (const std::vector<float>& level, int low, int first, int end, double secondsPerFrame);

/** Whether the trough of `level` at frame `low`, inside [first, end), is one of the tone's own
    swing by how the sound climbs out of it: a twin (`troughTwins`) climbs out with no stroke's
    onset (its flux under 5 times the median around it), and this trough's climb is no sharper
    than 1.5 times the gentlest such twin's (an onset under the median counting as the median).
    A climb is the sharpest of `onsets` from `rise` frames before its trough to twice that after.
    A patch's tremolo or beat climbs out of each trough alike; a new stroke's attack rises well
    above it.
    It must never take a trough with no twin, or whose twins each climb with a stroke's onset
    (two keys played again), for a swing, nor one whose climb stands well above its twins'. */
bool swingTrough (const std::vector<float>& level, const std::vector<Onset>& onsets, int low, int first, int end, int rise, double secondsPerFrame);
} // namespace vt::audionotes
