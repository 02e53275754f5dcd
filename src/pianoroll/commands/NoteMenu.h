#pragma once
#include "model/NoteData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The single-note context menu: where the click fell on the note, what the menu shows, and
    the pure pieces of its actions. Built from plain facts so tests read the items without
    showing anything. */
namespace vt::roll
{
/** What the menu's result keeps from the moment it was built. */
struct NoteMenuContext
{
    int noteId = -1;
    int segmentFirst = -1; ///< first point of the pitch segment under the click; -1 when the note was gone
    int segmentSecond = -1;
    bool fewPoints = false; ///< fewer than two pitch points
    int lfoIndex = -1;      ///< the pitch LFO segment under the click, -1 none
    double segmentStartT = -1.0, segmentEndT = -1.0;
};

/** Places a click at `fraction` (0..1 of the note, clamped) on the note's curve and LFOs. */
NoteMenuContext placeNoteMenuClick (const NoteData& note, double fraction);

namespace noteMenuItem
{
enum : int
{
    deleteNotes = 1,
    arpeggiate = 2,
    tune = 3,
    ghost = 4,
    follow = 5,
    changeDesign = 6,
    resetColour = 7,
    lfo = 8,
    simplify = 9,
    setPitch = 10,
    editLfo = 11,
    bakeLfo = 12,
    unison = 13,
    deleteLfo = 14,
    pastePitch = 15,
    copy = 16,
    cut = 17,
    paste = 18,
    copyPitch = 19,
    editChop = 20,
    bakeChop = 21,
    deleteChop = 22,
    chop = 23,
    alignNoteOn = 25,
    convertToMidi = 26,
    saveAsPattern = 27,
    opacityFirst = 30, ///< 30..34: 100 %, 75 %, 50 %, 25 %, 10 %
    opacityReset = 35,
};
} // namespace noteMenuItem

struct NoteMenuFacts
{
    bool noteExists = true;
    bool inLfo = false;      ///< the click lies in a pitch LFO segment
    bool chopOn = false;
    int count = 1;           ///< selected notes, at least 1
    bool clipboardEmpty = true;
    bool anyGhost = false;
    bool following = false;  ///< the view follows this note
    bool customColours = false;
    float opacity = 1.0f;
    bool pitchCopied = false;
    bool anyPitchPoints = false; ///< the selection or the note has pitch points
    bool followOffered = true;    ///< "Follow Note" is offered (Right-Click Follow is on)
    /** The key each item shows, from its command row; empty shows no key. */
    juce::String lfoKey = "Ctrl+L", chopKey = "Ctrl+K", copyKey = "Ctrl+C", cutKey = "Ctrl+X", pasteKey = "Ctrl+V",
                 simplifyKey = "Ctrl+Q", unisonKey = "U", alignKey = "N";
};

/** "Label  (Key)", or the bare label when there is no key. */
juce::String labelWithKey (const juce::String& label, const juce::String& key);

juce::PopupMenu buildNoteContextMenu (const NoteMenuFacts&);

/** The opacity an item 30..35 sets; -1 for any other id. */
float opacityForItem (int itemId) noexcept;

/** A bent note as plain notes, one per run of the rounded sounding pitch, sampled every
    0.05 beat; runs of 0.01 beat or less are dropped. The results have no ids yet. */
std::vector<NoteData> convertToStandardMidi (const NoteData&);

/** A baked chop piece's curve thinned to ten points when it has 13 or more; else unchanged. */
std::vector<PitchPoint> thinBakedCurve (const std::vector<PitchPoint>&);

/** The points an LFO segment spans: the last point within 0.005 of its start (0 when none)
    to the last within 0.005 of its end (the last index when none). */
std::pair<int, int> lfoSegmentPointRange (const NoteData&, const LfoSegment&);
} // namespace vt::roll
