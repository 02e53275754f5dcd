#pragma once
#include "model/NoteData.h"
#include "playback/TriggerCue.h"
#include "playback/TriggerVoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <span>
#include <utility>
#include <vector>

/** The value logic of the trigger dialog and its curve editor, free of any window. Four beats
    make a bar throughout. */
namespace vt::trigger::dialog
{
/** "bar:beat" with one decimal: beat 0 is "1:1.0", beat 6.5 is "2:3.5". */
juce::String barBeatText (double beat);
/** "C3" for note 60 (octave = note / 12 - 2); the pitch class alone for a cue on all octaves. */
juce::String keyName (int note, bool allOctaves);
juce::Colour cueColour (int colorIndex);

/** The cue "+ Add Trigger" appends after n cues; a selection (a, b) with 0 <= a < b sets its window. */
TriggerCue newCue (int n, std::pair<double, double> selection);
/** The cue every dialog starts from when the processor has none. */
TriggerCue firstCue();

/** An index after cue `deleted` was erased: -1 for the erased cue, one less after it. */
int indexAfterDelete (int index, int deleted) noexcept;

/** A typed number, or nothing when the text is not a finite number. */
std::optional<double> parseNumber (const juce::String&);

enum KeyMenuId
{
    keyLearn = 300,
    keyAny = 200, ///< note items are note + 1
};
juce::PopupMenu buildKeyMenu (const TriggerCue&, bool learning);

enum EndMenuId
{
    endGlobal = 100,
    endCustom = 200, ///< 1..5: +1, +2, +4, +8, +16 bars
};
juce::PopupMenu buildEndMenu (const TriggerCue&);
/** The end an item 1..5 sets, from the start s. */
double endMenuValue (int id, double s) noexcept;

/** The loop-back menu's range end e: the cue's end after its start, else whole bars over the
    notes that end after the start (at least one bar). */
double loopBackRangeEnd (const TriggerCue&, std::span<const NoteData> notes);
enum LoopBackMenuId
{
    backAuto = 100,
    backCustom = 200, ///< 1..4: bars 2, 3, 5, 9; 50..52: a beat, a bar and two bars before the end
};
juce::PopupMenu buildLoopBackMenu (const TriggerCue&, double rangeEnd);
/** The loop-back an item sets, or nothing (an item from the end that would not lie after s). */
std::optional<double> loopBackMenuValue (int id, double s, double e) noexcept;

// ---- Modulation matrix ----

juce::String sourceLabel (const TriggerModRoute&);
juce::String targetLabel (const TriggerModRoute&);
/** The route's live source value 0..1 (0 without input or a source). */
double liveSourceValue (const TriggerModRoute&, const TriggerInputState*);
/** Pitch -12..12; pressure, slide, controller and velocity 0..127; anything else 0..1. */
void resetOutputRange (TriggerModRoute&);
TriggerModRoute newRoute();

enum SourceMenuId
{
    srcLearn = 1,
    srcGlobal = 50,
    srcFollow = 51,
    srcCueBase = 60,  ///< + cue index
    srcNoteBend = 10, ///< 10..13: bend, pressure, slide, velocity
    srcPitchWheel = 20,
    srcModWheel = 21,
    srcExpression = 22,
    srcCcBase = 100, ///< + controller number
};
juce::PopupMenu buildSourceMenu (const TriggerModRoute&, bool learnArmed, const std::vector<TriggerCue>& cues);
/** Applies a source item other than learn; false when the id is not one. */
bool applySourceMenuResult (TriggerModRoute&, int id);

enum TargetMenuId
{
    tgtNone = 1, ///< 2, 3, 4: pitch, pressure, slide; 6 velocity
    tgtCcBase = 100,
};
juce::PopupMenu buildTargetMenu (const TriggerModRoute&);
bool applyTargetMenuResult (TriggerModRoute&, int id);

/** The anchor for a press at fraction f of the slider; Shift snaps to 0, 0.5 or 1. */
double anchorFromFraction (double f, bool shift) noexcept;

// ---- Curve editor ----

/** Horizontal grid rows: 8, or one per semitone (2..48) for a pitch target. */
int gridDivisions (int targetType, double outMin, double outMax) noexcept;
enum class CurvePreset { linear, invert, sCurve, steps };
std::vector<PitchPoint> presetPoints (CurvePreset, int targetType, double outMin, double outMax);
/** A bound as the field shows it: whole numbers bare, others with one decimal. */
juce::String boundText (double);
/** "In: 0.50  Offset: +0.0 st" (or "  Out: " for an absolute route). */
juce::String readoutText (std::span<const PitchPoint> curve, double in, double anchor, bool absolute, double outMin,
                          double outMax, int targetType);
} // namespace vt::trigger::dialog
