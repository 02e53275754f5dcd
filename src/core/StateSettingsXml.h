#pragma once
#include "core/ProcessorRecords.h"

#include "core/StateXmlReader.h"
#include "core/StateXmlWriter.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class BuiltInSynth;
class VeltrancioAudioProcessor;

/** The settings of the state document: root attributes that carry processor members, the
    built-in synthesiser's settings, the saved designs, gradients and per-pitch settings,
    and the mapping slots. Every reader sets each member from the document or, when the
    attribute is missing, to the document's default, clamped into the member's range. */
namespace vt::state
{
/** "editorW" to "triggerPolyMode": window, loop, output and trigger options. */
void writeOutputSettings (xml::Writer& root, const VeltrancioAudioProcessor&);
void readOutputSettings (const xml::Element& root, VeltrancioAudioProcessor&);

/** "scaleHighlight" to "spaceBarDAW", then the sound source ("useBuiltInSynth", "useSamplerMode"). */
void writeViewSettings (xml::Writer& root, const VeltrancioAudioProcessor&);
void readViewSettings (const xml::Element& root, VeltrancioAudioProcessor&);

/** The sixteen "bis" attributes. The reader applies them only when "bisWave" is present.
    leftOut: bit i set leaves out the setting the built-in slot i reaches (for a fingerprint). */
void writeSynthSettings (xml::Writer& root, const BuiltInSynth&, std::uint32_t leftOut = 0);
void readSynthSettings (const xml::Element& root, BuiltInSynth&);

/** The twenty "ui" attributes of the piano roll's tools and dialogs. */
void writeUiSettings (xml::Writer& root, const VeltrancioAudioProcessor&);
void readUiSettings (const xml::Element& root, VeltrancioAudioProcessor&);

/** "autoColor" and "exprPitchGlobal". */
void writeColourOptions (xml::Writer& root, const VeltrancioAudioProcessor&);
void readColourOptions (const xml::Element& root, VeltrancioAudioProcessor&);

/** "tuneSnapOn", "tuneSnapIdx", "tuneSnapHz". */
void writeTuneSnap (xml::Writer& root, const VeltrancioAudioProcessor&);
void readTuneSnap (const xml::Element& root, VeltrancioAudioProcessor&);

void writeSavedDesigns (xml::Writer&, const std::vector<NoteDesign>&);
/** Every child, whatever its tag, is a design (at most maxSavedDesigns). */
std::vector<NoteDesign> readSavedDesigns (const xml::Element&);

void writeSavedExprGrads (xml::Writer&, const std::vector<ExprGradient>&);
/** Every child is a gradient and every grandchild a stop, whatever their tags. */
std::vector<ExprGradient> readSavedExprGrads (const xml::Element&);

void writeCustomNoteSettings (xml::Writer&, const std::map<std::int32_t, CustomNoteSetting>&);
/** Entries with "nn" 0..127; a later entry for a pitch replaces an earlier one. Null reads as empty. */
std::map<std::int32_t, CustomNoteSetting> readCustomNoteSettings (const xml::Element*);

/** "ParamMappings" with one "Slot" per mapped slot; withValues false leaves out the slots'
    values (for a fingerprint). */
void writeParamMappings (xml::Writer&, const VeltrancioAudioProcessor&, bool withValues = true);
/** Applies every listed slot (index 0..127, target >= 0): its mapping, and its value for the
    host without driving the mapped target. Slots not listed keep their mapping and value. */
void readParamMappings (const xml::Element&, VeltrancioAudioProcessor&);
} // namespace vt::state
