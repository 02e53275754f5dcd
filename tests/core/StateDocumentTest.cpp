/*
 * Checks that the plug-in's state document can be saved, restored and saved again without loss,
 * and that odd documents have a defined effect. Most tests build a fresh processor or a rig, feed
 * it a handwritten document or a block saved by another instance through `load`, then compare
 * members or a second save. A restore that succeeds replaces notes, moves an undo guard parameter
 * and sets `stateRestored`; a rejected block must change none of the saved state. The skin manager
 * is shared by the whole process, so tests that change the skin put it back to index 0.
 */
#include "core/StateContainer.h"
#include "core/StateDocument.h"
#include "services/SkinManager.h"

#include "ProcessorTestRig.h"
#include "StateTestSketch.h"

#include <gtest/gtest.h>

#include <functional>

using vt::test::containerFor;
using vt::test::saveState;

namespace
{
std::unique_ptr<VeltrancioAudioProcessor> makeProcessor() { return std::make_unique<VeltrancioAudioProcessor>(); }

// Goes straight to the reader and returns its verdict, so tests can assert acceptance itself.
// `DamagedOrForeignBlocksRestoreNothing` uses `setStateInformation` instead, which returns
// nothing, and has to judge the outcome by side effects.
bool load (VeltrancioAudioProcessor& p, const juce::MemoryBlock& block)
{
    return readStateDocument (p, block.getData(), (int) block.getSize());
}

// Wraps bare XML text in the binary container first, so handwritten documents pass through the
// same decoding as saved blocks.
bool load (VeltrancioAudioProcessor& p, const juce::String& xml) { return load (p, containerFor (xml)); }

// Loading gives notes new ids, so equal sketches in two instances may differ in that field alone.
// The ids are zeroed in a local copy; the store is untouched.
std::vector<NoteData> notesWithoutIds (const VeltrancioAudioProcessor& p)
{
    auto notes = p.sketchStore.getNotes();
    for (auto& n : notes)
        n.id = 0;
    return notes;
}

// Saves the processor and parses the result, so a test can look at what was really written. The
// caller owns the tree: child pointers taken from it are valid only while the returned pointer is
// alive, which is why tests keep it in a local before calling `getChildByName`.
std::unique_ptr<juce::XmlElement> documentOf (VeltrancioAudioProcessor& p)
{
    const auto block = saveState (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Each successful restore moves this parameter, so an unchanged value is evidence that no restore
// took place.
float undoGuard (const VeltrancioAudioProcessor& p) { return p.undoGuardParameter->get(); }
} // namespace

// Runs save, load, save and demands identical bytes. That alone would not notice a setting that is
// absent from both documents, so the members are compared one by one as well.
TEST (StateDocument, RichStateSurvivesSaveLoadSaveByteForByte)
{
    auto first = makeProcessor();
    vt::test::fillRichState (*first);
    const auto saved = saveState (*first);

    auto second = makeProcessor();
    ASSERT_TRUE (load (*second, saved));
    const auto savedAgain = saveState (*second);
    // Both documents are printed on failure because a plain byte comparison gives no hint of which
    // setting differs.
    EXPECT_TRUE (saved == savedAgain) << saved.toString() << "\n----\n" << savedAgain.toString();

    const auto& a = *first;
    const auto& b = *second;
    EXPECT_EQ (notesWithoutIds (a), notesWithoutIds (b));
    EXPECT_EQ (a.sketchStore.getLanes(), b.sketchStore.getLanes());
    EXPECT_EQ (a.triggerModRoutes, b.triggerModRoutes);
    EXPECT_EQ (a.triggerCues, b.triggerCues);
    // Compared with a literal rather than with `a`, so that two instances both left at a default
    // name cannot pass.
    EXPECT_EQ (b.instanceName, "Lead sketch");

// The member's text is added to the message, since many checks share a line and the line number
// would not identify the one that failed. Atomic members need the second macro, which compares
// loaded values.
#define VT_SAME(member) EXPECT_EQ (a.member, b.member) << #member
#define VT_SAME_ATOMIC(member) EXPECT_EQ (a.member.load(), b.member.load()) << #member
    VT_SAME (editorW); VT_SAME (editorH); VT_SAME_ATOMIC (loopStartBar); VT_SAME (loopEndBeat);
    VT_SAME (loopEndManual); VT_SAME_ATOMIC (loopCount); VT_SAME_ATOMIC (outputEnabled);
    VT_SAME_ATOMIC (midiOutputEnabled); VT_SAME_ATOMIC (internalAudioEnabled); VT_SAME_ATOMIC (mpePitchBendRange);
    VT_SAME_ATOMIC (midiOutputMode); VT_SAME_ATOMIC (monoBendRange); VT_SAME_ATOMIC (playbackMode);
    VT_SAME_ATOMIC (triggerNote); VT_SAME_ATOMIC (triggerEnabled); VT_SAME_ATOMIC (triggerLoopWhileHeld);
    VT_SAME_ATOMIC (triggerPolyMode); VT_SAME (rollDisplay.scaleHighlightOn); VT_SAME (rollDisplay.scaleRoot); VT_SAME (rollDisplay.scaleIndex);
    VT_SAME (rollDisplay.scaleLock); VT_SAME (rollDisplay.scalePredictor); VT_SAME (rollView.scrollX); VT_SAME (rollView.scrollY);
    VT_SAME (rollView.zoomX); VT_SAME (rollView.zoomY); VT_SAME (joinLen); VT_SAME (joinRand); VT_SAME (joinRMin);
    VT_SAME (joinRMax); VT_SAME (rollDisplay.noteWidthFactor); VT_SAME (rollDisplay.pitchPointSize); VT_SAME (rollDisplay.playheadColour);
    VT_SAME (rollDisplay.playheadOpacity); VT_SAME (rollDisplay.playheadThickness); VT_SAME (rollDisplay.spaceBarDAW);
    VT_SAME_ATOMIC (useBuiltInSynth); VT_SAME_ATOMIC (useSamplerMode); VT_SAME (rollView.currentTool); VT_SAME (rollDisplay.tripletGrid);
    VT_SAME (rollDisplay.gridVisible); VT_SAME (rollDisplay.gridOpacity); VT_SAME (rollDisplay.cleanView); VT_SAME (rollDisplay.linkPanelOpen); VT_SAME (rollDisplay.revealOn);
    VT_SAME (rollView.followMode); VT_SAME (rollDisplay.playStartBeat); VT_SAME (rollView.exprPanelHeight); VT_SAME (rollDisplay.pitchDivision); VT_SAME (uiRampD);
    VT_SAME (uiRampT); VT_SAME (uiRampExt); VT_SAME (uiRampEnd); VT_SAME (uiStrumAmt); VT_SAME (uiStrumDir);
    VT_SAME (uiStrumKeep); VT_SAME (rollDisplay.lastNoteLength); VT_SAME (rollDisplay.keyboardOctave); VT_SAME (rollDisplay.autoColour);
    VT_SAME (rollDisplay.gradientMappingGlobal); VT_SAME (rollDisplay.tuningSnapOn); VT_SAME (rollDisplay.tuningIndex); VT_SAME (rollDisplay.tuningReferenceHz);
#undef VT_SAME
#undef VT_SAME_ATOMIC

    // The sizes are asserted, not just expected, because the loop indexes both lists by the length
    // of the first.
    ASSERT_EQ (a.savedDesigns.size(), b.savedDesigns.size());
    for (size_t i = 0; i < a.savedDesigns.size(); ++i)
    {
        EXPECT_EQ (a.savedDesigns[i].name, b.savedDesigns[i].name);
        EXPECT_EQ (a.savedDesigns[i].colA, b.savedDesigns[i].colA);
        EXPECT_EQ (a.savedDesigns[i].colB, b.savedDesigns[i].colB);
        EXPECT_EQ (a.savedDesigns[i].grad, b.savedDesigns[i].grad);
    }
    ASSERT_EQ (a.savedExprGrads.size(), b.savedExprGrads.size());
    EXPECT_EQ (a.savedExprGrads[0].name, b.savedExprGrads[0].name);
    EXPECT_EQ (a.savedExprGrads[0].stops, b.savedExprGrads[0].stops);
    ASSERT_EQ (a.customNoteSettings.size(), b.customNoteSettings.size());
    EXPECT_EQ (b.customNoteSettings.at (36).name, "Kick");
    EXPECT_TRUE (b.customNoteSettings.at (36).autoCol);
    // Entry 36 has `autoCol` on, and its colour comes back. `PerPitchSettings` covers the opposite
    // case, where the colour is not kept.
    EXPECT_EQ (b.customNoteSettings.at (36).col, 0xffff0000u);

    EXPECT_EQ (a.builtInSynth.getWaveform(), b.builtInSynth.getWaveform());
    EXPECT_EQ (a.builtInSynth.getLevelDb(), b.builtInSynth.getLevelDb());
    EXPECT_EQ (a.builtInSynth.getFilterCutoff(), b.builtInSynth.getFilterCutoff());
    EXPECT_EQ (a.builtInSynth.getRelease(), b.builtInSynth.getRelease());

    // Slot 5 must return with its target index, name and value together, while its neighbour 6
    // stays unmapped, so a mapping restored one slot off would show.
    const auto* slot = b.mappableParameters[5];
    EXPECT_TRUE (slot->isMapped());
    EXPECT_EQ (slot->getMappedIndex(), 12);
    EXPECT_EQ (slot->getMappedName(), "Cutoff");
    EXPECT_FLOAT_EQ (slot->get(), 0.25f);
    EXPECT_FALSE (b.mappableParameters[6]->isMapped());
}

// Feeds blocks that must be refused to an instance with rich state. The same instance serves all
// cases, so anything one case leaks also breaks the comparison with `before` in the later ones.
TEST (StateDocument, DamagedOrForeignBlocksRestoreNothing)
{
    auto p = makeProcessor();
    vt::test::fillRichState (*p);
    const auto before = saveState (*p);
    const auto guardBefore = undoGuard (*p);

    // Keeps the first half of the bytes. The header still announces the full length, but the XML
    // stops partway and cannot be parsed.
    auto truncated = before;
    truncated.setSize (before.getSize() / 2);
    // JUCE's container starts with four magic bytes, then a four-byte little-endian text length,
    // then the text. Changing byte 0 spoils the magic, while bytes 4 to 7 are the length.
    auto wrongMagic = before;
    wrongMagic[0] = 'X';
    auto zeroCount = before;
    zeroCount[4] = zeroCount[5] = zeroCount[6] = zeroCount[7] = 0;
    // Byte 7 is the highest byte of the length, so 0x80 there makes the number negative when it is
    // read as a signed int.
    auto topBit = before;
    topBit[7] = (char) 0x80;

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "short", juce::MemoryBlock (before.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "count 0", zeroCount },
        { "count with the top bit set", topBit },
        { "truncated", truncated },
        { "foreign root", containerFor ("<Something><Notes/></Something>") },
        { "root tag in the wrong case", containerFor ("<CORVINEL><Notes/></CORVINEL>") },
        { "not XML", containerFor ("{\"notes\": []}") },
    };

    for (const auto& [what, block] : cases)
    {
        // Cleared before each block, so a true value afterwards could come only from this block.
        // The guard and the full save are then checked separately, since a partial restore might
        // alter one and not the other.
        p->stateRestored.store (false);
        p->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FALSE (p->stateRestored.load()) << what;
        EXPECT_EQ (undoGuard (*p), guardBefore) << what;
        EXPECT_TRUE (saveState (*p) == before) << what;
    }
    // An empty block with a null pointer must also leave the state as it was.
    p->setStateInformation (nullptr, 0);
    EXPECT_TRUE (saveState (*p) == before);
}

// Renames the root of a real document and loads it. Comparing the next save with the original
// block shows that the contents are read in full and that the tag used for loading is not carried
// into later saves. The match is case-sensitive: "CORVINEL" is among the refused cases above.
TEST (StateDocument, OlderRootTagIsRead)
{
    auto first = makeProcessor();
    vt::test::fillRichState (*first);
    const auto saved = saveState (*first);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    xml->setTagName ("Corvinel");

    auto second = makeProcessor();
    ASSERT_TRUE (load (*second, xml->toString()));
    EXPECT_TRUE (saveState (*second) == saved);
}

// Loads a bare root over rich state. Starting from filled members matters: on a new instance, a
// reset value could not be told from one that was never touched.
TEST (StateDocument, MissingAttributesResetToTheReadersDefaults)
{
    auto p = makeProcessor();
    vt::test::fillRichState (*p);
    const auto notes = notesWithoutIds (*p);
    const auto lanes = p->sketchStore.getLanes();
    const auto wave = p->builtInSynth.getWaveform();

    ASSERT_TRUE (load (*p, juce::String ("<Veltrancio/>")));
    EXPECT_EQ (p->editorW, 1000);
    EXPECT_EQ (p->editorH, 650);
    EXPECT_EQ (p->rollDisplay.pitchPointSize, 10.0f);
    EXPECT_EQ (p->loopStartBar.load(), 1.0);
    EXPECT_EQ (p->loopEndBeat, -1.0);
    EXPECT_EQ (p->mpePitchBendRange.load(), 48);
    EXPECT_EQ (p->rollDisplay.scaleRoot, 0);
    EXPECT_EQ (p->rollView.zoomY, 5.12f);
    EXPECT_EQ (p->rollDisplay.pitchDivision, 12);
    EXPECT_EQ (p->rollDisplay.keyboardOctave, 3);
    EXPECT_TRUE (p->rollDisplay.autoColour);
    EXPECT_EQ (p->rollDisplay.tuningReferenceHz, 440.0);
    EXPECT_TRUE (p->useBuiltInSynth.load());
    EXPECT_TRUE (p->stateRestored.load());

    // Lists that are always rebuilt are empty; lists whose element is missing are kept.
    EXPECT_TRUE (p->triggerModRoutes.empty());
    EXPECT_TRUE (p->triggerCues.empty());
    EXPECT_TRUE (p->customNoteSettings.empty());
    // These two lists are kept, unlike the three above, so a document without their elements does
    // not wipe saved designs or gradients.
    EXPECT_EQ (p->savedDesigns.size(), 2u);
    EXPECT_EQ (p->savedExprGrads.size(), 1u);
    EXPECT_EQ (notesWithoutIds (*p), notes);
    EXPECT_EQ (p->sketchStore.getLanes(), lanes);
    EXPECT_EQ (p->builtInSynth.getWaveform(), wave);
    // The name is a root attribute too, but a document without it keeps the present name instead
    // of resetting it.
    EXPECT_EQ (p->instanceName, "Lead sketch");

    // An empty "Notes" and an empty "CCLanes" do clear.
    ASSERT_TRUE (load (*p, juce::String ("<Veltrancio><Notes/><CCLanes/></Veltrancio>")));
    EXPECT_EQ (p->sketchStore.getNumNotes(), 0u);
    EXPECT_TRUE (p->sketchStore.getLanes().empty());
}

// Bad numbers never make the load fail; they are replaced one by one. Some go to the nearest limit
// (`editorW` -5 becomes 200, `uiEDO` 500 becomes 128), while others fall back to a default
// (`triggerNote` 128 becomes -1, `tuneSnapHz` 25000 becomes 440).
TEST (StateDocument, OutOfRangeSettingsAreClamped)
{
    struct Case
    {
        // Pasted as it stands into the root tag, so it has to be well-formed attribute text. It
        // doubles as the failure message.
        const char* attributes;
        std::function<bool (const VeltrancioAudioProcessor&)> holds;
    };
    // One setting can use both rules: `viewZoomY` of -2 gives the default 5.12, 40 is cut to 32,
    // and 25.6 passes unchanged. Cases with valid values, such as 432.5 for `tuneSnapHz`, make
    // sure that the limits do not swallow legal input.
    const Case cases[] = {
        { R"(editorW="-5" editorH="100000")", [] (auto& p) { return p.editorW == 200 && p.editorH == 8192; } },
        { R"(loopStartBar="nan" loopCount="-3" loopEndBeat="inf")",
          [] (auto& p) { return p.loopStartBar.load() == 1.0 && p.loopCount.load() == 1.0 && p.loopEndBeat == -1.0; } },
        { R"(mpePitchBendRange="0" monoBendRange="500")", [] (auto& p) { return p.mpePitchBendRange.load() == 1 && p.monoBendRange.load() == 96; } },
        { R"(midiOutputMode="5" playbackMode="-1" triggerPolyMode="2")",
          [] (auto& p) { return p.midiOutputMode.load() == 0 && p.playbackMode.load() == 0 && p.triggerPolyMode.load() == 0; } },
        { R"(triggerNote="128")", [] (auto& p) { return p.triggerNote.load() == -1; } },
        { R"(scaleRoot="12" scaleMode="-1")", [] (auto& p) { return p.rollDisplay.scaleRoot == 0 && p.rollDisplay.scaleIndex == 0; } },
        { R"(viewZoomX="0" viewZoomY="-2")", [] (auto& p) { return p.rollView.zoomX == 2.0f && p.rollView.zoomY == 5.12f; } },
        { R"(viewZoomY="25.6")", [] (auto& p) { return p.rollView.zoomY == 25.6f; } },
        { R"(viewZoomY="40")", [] (auto& p) { return p.rollView.zoomY == 32.0f; } },
        { R"(viewZoomX="nan" viewScrollX="-4")", [] (auto& p) { return p.rollView.zoomX == 2.0f && p.rollView.scrollX == 0.0f; } },
        { R"(playheadOpacity="3")", [] (auto& p) { return p.rollDisplay.playheadOpacity == 1.0f; } },
        { R"(uiTool="7" uiFollow="4")", [] (auto& p) { return p.rollView.currentTool == RollTool::pencil && p.rollView.followMode == 0; } },
        { R"(uiEDO="0")", [] (auto& p) { return p.rollDisplay.pitchDivision == 1; } },
        { R"(uiEDO="500")", [] (auto& p) { return p.rollDisplay.pitchDivision == 128; } },
        { R"(uiKbOctave="12")", [] (auto& p) { return p.rollDisplay.keyboardOctave == 8; } },
        { R"(uiKbOctave="-1")", [] (auto& p) { return p.rollDisplay.keyboardOctave == 0; } },
        { R"(uiGridOp="9" uiNoteLen="0")", [] (auto& p) { return p.rollDisplay.gridOpacity == 1.0f && p.rollDisplay.lastNoteLength == 1.0; } },
        { R"(tuneSnapIdx="-3" tuneSnapHz="0")", [] (auto& p) { return p.rollDisplay.tuningIndex == 0 && p.rollDisplay.tuningReferenceHz == 440.0; } },
        { R"(tuneSnapHz="25000")", [] (auto& p) { return p.rollDisplay.tuningReferenceHz == 440.0; } },
        { R"(tuneSnapHz="0.5")", [] (auto& p) { return p.rollDisplay.tuningReferenceHz == 440.0; } },
        { R"(tuneSnapHz="432.5")", [] (auto& p) { return p.rollDisplay.tuningReferenceHz == 432.5; } },
        { R"(loopStartBar="1e300" loopCount="1e9")",
          [] (auto& p) { return p.loopStartBar.load() == 10000.0 && p.loopCount.load() == 100000.0; } },
        { R"(loopStartBar="0.25" loopCount="2.5")", [] (auto& p) { return p.loopStartBar.load() == 1.0 && p.loopCount.load() == 2.5; } },
    };
    for (const auto& c : cases)
    {
        // A new processor per case keeps values set by one case from satisfying or spoiling the
        // next.
        auto p = makeProcessor();
        ASSERT_TRUE (load (*p, juce::String ("<Veltrancio ") + c.attributes + "/>")) << c.attributes;
        EXPECT_TRUE (c.holds (*p)) << c.attributes;
    }
}

// Covers a rule that joins two settings: the document asks for playback mode 0, yet with the
// trigger enabled and a cue present the mode becomes 1.
TEST (StateDocument, TriggerCuesSwitchToTriggerModeAndReachTheAudioHandOff)
{
    auto p = makeProcessor();
    ASSERT_TRUE (load (*p, juce::String (R"(<Veltrancio triggerEnabled="1" playbackMode="0"><TriggerCues><Cue note="50"/></TriggerCues></Veltrancio>)")));
    EXPECT_EQ (p->playbackMode.load(), 1);
    // Checked before `acquire`, to show that the load itself published a setup for the audio side.
    ASSERT_TRUE (p->triggerSetup.hasPending());
    {
        // No block runs: this thread may stand in for the audio side.
        const auto& setup = p->triggerSetup.acquire();
        ASSERT_EQ (setup.cues.size(), 1u);
        EXPECT_EQ (setup.cues[0].note, 50);
    }

    // Same attributes without the cue: the mode now stays 0, so it was the cue that changed it.
    // The load must also publish an empty setup, or the audio side would go on using the cue at
    // note 50.
    ASSERT_TRUE (load (*p, juce::String (R"(<Veltrancio triggerEnabled="1" playbackMode="0"/>)")));
    EXPECT_EQ (p->playbackMode.load(), 0);
    EXPECT_TRUE (p->triggerSetup.acquire().cues.empty());
}

// The value moves from 0.5 to 0.51 and then swings between 0.49 and 0.51. It therefore differs
// after every restore, even when the same document is loaded twice, and never drifts away from the
// middle.
TEST (StateDocument, EachRestoreNudgesTheUndoGuard)
{
    auto p = makeProcessor();
    EXPECT_FLOAT_EQ (undoGuard (*p), 0.5f);
    ASSERT_TRUE (load (*p, juce::String ("<Veltrancio/>")));
    EXPECT_FLOAT_EQ (undoGuard (*p), 0.51f);
    ASSERT_TRUE (load (*p, juce::String ("<Veltrancio/>")));
    EXPECT_FLOAT_EQ (undoGuard (*p), 0.49f);
    ASSERT_TRUE (load (*p, juce::String ("<Veltrancio/>")));
    EXPECT_FLOAT_EQ (undoGuard (*p), 0.51f);
}

// Replaces five notes with three. The new ids are 6, 7 and 8: numbering carries on after the five
// added notes instead of restarting, so an id remembered from the old sketch does not match a new
// note.
TEST (StateDocument, NotesArriveInOneChangeWithFreshIds)
{
    auto p = makeProcessor();
    for (int i = 0; i < 5; ++i)
        p->sketchStore.addNote (60 + i, i, 1.0);
    // Read after the five additions, so the difference measured below belongs to the load alone.
    const auto changesBefore = p->sketchStore.getChangeCounter();

    ASSERT_TRUE (load (*p, juce::String (R"(<Veltrancio><Notes><Note nn="1"/><Note nn="2"/><Note nn="3"/></Notes></Veltrancio>)")));
    const auto notes = p->sketchStore.getNotes();
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].id, 6);
    EXPECT_EQ (notes[1].id, 7);
    EXPECT_EQ (notes[2].id, 8);
    // The document gives only `nn`, so the pressure curve has to be filled in by the reader.
    EXPECT_EQ (notes[0].PressP, defaultPressureCurve());
    // One swap: the audio side sees either the old sketch or the whole new one.
    EXPECT_EQ (p->sketchStore.getChangeCounter(), changesBefore + 1);
}

// A sketch saved without lanes has no lane list in its document: loading it over an instance
// that has lanes leaves none (a reverted project must not keep lanes it never had).
TEST (StateDocument, ASketchSavedWithoutLanesComesBackWithoutLanes)
{
    auto saved = makeProcessor();
    saved->sketchStore.addNote (60, 0.0, 1.0);
    const auto block = saveState (*saved);

    auto p = makeProcessor();
    // The target needs a lane of its own beforehand; otherwise the final check for an empty list
    // would pass without the load doing anything.
    CCLane lane;
    lane.id = 4;
    lane.CCP = { PitchPoint (0.0, 0.5), PitchPoint (4.0, 1.0) };
    p->sketchStore.setLanes ({ lane });
    // A bare root keeps existing lanes, as `MissingAttributesResetToTheReadersDefaults` shows, but
    // this block holds a note and must clear them. A change to how missing lane lists are handled
    // has to satisfy both tests.
    ASSERT_TRUE (load (*p, block));
    EXPECT_EQ (p->sketchStore.getNumNotes(), 1u);
    EXPECT_TRUE (p->sketchStore.getLanes().empty());
}

// Lane ids must be unique after loading. The ids here are 3, 3 and 0: the first lane keeps 3, the
// second has to get another, and the note that refers to 0 must end up with whatever id the third
// lane now has.
TEST (StateDocument, LaneReferencesFollowRenumbering)
{
    auto p = makeProcessor();
    ASSERT_TRUE (load (*p, juce::String (R"(<Veltrancio>
        <Notes><Note exprCol="2" exprCCLane="0"/></Notes>
        <CCLanes><CCLane id="3" cc="1"/><CCLane id="3" cc="2"/><CCLane id="0" cc="3"/></CCLanes></Veltrancio>)")));
    const auto lanes = p->sketchStore.getLanes();
    ASSERT_EQ (lanes.size(), 3u);
    EXPECT_EQ (lanes[0].id, 3);
    EXPECT_NE (lanes[1].id, 3);
    EXPECT_NE (lanes[2].id, lanes[1].id);
    EXPECT_EQ (p->sketchStore.getNotes()[0].exprCCLane, lanes[2].id);
    // The next id has to lie above those handed out during the load, or a lane added later could
    // collide with one of them.
    EXPECT_GT (p->sketchStore.getNextLaneId(), std::max (lanes[1].id, lanes[2].id));
}

// Restoring a mapping must update the slot without pushing its value into the hosted instrument.
// The document mixes one good slot with an index of 128, a target of -1 and a value that is not a
// number; none of these may make the load fail.
TEST (StateDocument, MappingSlotsTellTheHostWithoutDrivingTheTarget)
{
    vt::test::ProcessorRig rig;
    auto& instrument = rig.hostInstrument();
    auto& p = *rig.processor;
    ASSERT_TRUE (load (p, juce::String (R"(<Veltrancio><ParamMappings>
        <Slot index="5" hostedParam="3" name="Cutoff" value="0.25"/>
        <Slot index="128" hostedParam="1" value="0.5"/>
        <Slot index="6" hostedParam="-1" value="0.5"/>
        <Slot index="7" hostedParam="2" value="nan"/>
      </ParamMappings></Veltrancio>)")));
    const auto* slot = p.mappableParameters[5];
    EXPECT_EQ (slot->getMappedIndex(), 3);
    EXPECT_EQ (slot->getMappedName(), "Cutoff");
    EXPECT_FLOAT_EQ (slot->get(), 0.25f);
    // The slot now holds 0.25, but parameter 3 of the instrument is still 0, so the restored value
    // was not forwarded.
    EXPECT_EQ (instrument.param (3), 0.0f);
    // A target of -1 leaves the slot unmapped, and the "nan" value of slot 7 ends as 0 instead of
    // reaching the parameter.
    EXPECT_FALSE (p.mappableParameters[6]->isMapped());
    EXPECT_EQ (p.mappableParameters[7]->get(), 0.0f);

    // Afterwards the slot drives its target as usual.
    p.mappableParameters[5]->setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (instrument.param (3), 0.75f);
}

// A document may name an instrument that is not loaded. Its element has to survive the next save,
// or opening and saving the project would lose the instrument and its settings.
TEST (StateDocument, UnappliedHostedInstrumentIsWrittenBackUnchanged)
{
    const juce::String hosted = R"(<HostedPlugin filePath="/plugins/Foo.vst3"><PLUGIN name="Foo" format="VST3" uniqueId="1234"/><PluginState>AAECAw==</PluginState><RecentPaths><Path>/plugins/Foo.vst3</Path></RecentPaths></HostedPlugin>)";
    auto p = makeProcessor();
    ASSERT_TRUE (load (*p, "<Veltrancio>" + hosted + "</Veltrancio>"));
    // A precondition for the rest: with a plug-in present, the host's own element would be written
    // instead.
    ASSERT_FALSE (p->pluginHost.hasPlugin());

    const auto xml = documentOf (*p);
    const auto* written = xml->getChildByName ("HostedPlugin");
    ASSERT_NE (written, nullptr);
    const auto expected = juce::parseXML (hosted);
    // The false argument makes the order of attributes count as well.
    EXPECT_TRUE (written->isEquivalentTo (expected.get(), false)) << written->toString();

    // Once an instrument is loaded, the plug-in host's own element is saved.
    vt::test::ProcessorRig rig;
    // The document is loaded first and the instrument hosted afterwards, so the kept element
    // exists and has to give way. A missing PLUGIN child tells the host's element from the kept
    // one, which has that child.
    ASSERT_TRUE (load (*rig.processor, "<Veltrancio>" + hosted + "</Veltrancio>"));
    rig.hostInstrument();
    const auto withInstrument = documentOf (*rig.processor);
    EXPECT_EQ (withInstrument->getChildByName ("HostedPlugin")->getChildByName ("PLUGIN"), nullptr);
}

// Text between child elements has to survive repeated saving. Each save must escape the ampersand
// once and each load undo it once; a mismatch would make the text grow or change on every round.
TEST (StateDocument, HostedElementWithMixedTextSavesAndLoadsAgain)
{
    auto p = makeProcessor();
    ASSERT_TRUE (load (*p, juce::String (R"(<Veltrancio><HostedPlugin><PLUGIN name="Foo"/>stray &amp; text<PluginState>AAEC</PluginState></HostedPlugin></Veltrancio>)")));
    const auto first = saveState (*p);
    ASSERT_TRUE (load (*p, first));
    EXPECT_TRUE (saveState (*p) == first);
    // The collected text also includes that of nested elements such as `PluginState`, hence
    // `contains` and not equality.
    EXPECT_TRUE (documentOf (*p)->getChildByName ("HostedPlugin")->getAllSubText().contains ("stray & text"));
}

TEST (StateDocument, ThemeGoesToTheSkinService)
{
    auto p = makeProcessor();
    // Takes the theme from the current skin, so loading it back leaves the shared skin manager on
    // the same skin.
    const auto theme = SkinManager::getInstance().createXml();
    // The XML declaration is left out because it may stand only at the very start of a document,
    // not inside the root element.
    ASSERT_TRUE (load (*p, "<Veltrancio>" + theme->toString (juce::XmlElement::TextFormat().withoutHeader()) + "</Veltrancio>"));
    const auto xml = documentOf (*p);
    const auto* written = xml->getChildByName ("Theme");
    ASSERT_NE (written, nullptr);
    EXPECT_TRUE (written->isEquivalentTo (theme.get(), false));
}

// Index 999 matches no skin: the current one stays at 0, while the unknown element is still
// written back, so a save does not discard the choice.
TEST (StateDocument, ThemeOfAnUnknownSkinIsKeptUntilTheSkinChanges)
{
    auto& skins = SkinManager::getInstance();
    skins.setCurrentSkin (0);
    const juce::String unknown = R"(<Theme skinIndex="999"/>)";
    auto p = makeProcessor();
    ASSERT_TRUE (load (*p, "<Veltrancio>" + unknown + "</Veltrancio>"));
    EXPECT_EQ (skins.getCurrentSkinIndex(), 0);
    EXPECT_EQ (documentOf (*p)->getChildByName ("Theme")->getIntAttribute ("skinIndex"), 999);

    // Once the user picks a skin, that skin is saved.
    skins.setCurrentSkin (skins.getNumSkins() - 1);
    EXPECT_EQ (documentOf (*p)->getChildByName ("Theme")->getIntAttribute ("skinIndex"), skins.getNumSkins() - 1);
    // Puts the shared skin back for tests that run later in the same process.
    skins.setCurrentSkin (0);
}

// Pitches outside 0 to 127 are dropped and the last of two entries for one pitch wins, so five
// entries leave two. Pitch 40 gives its colour as `colA`, a signed decimal: -16776961 has the same
// 32 bits as 0xff0000ff.
TEST (StateDocument, PerPitchSettings)
{
    auto p = makeProcessor();
    ASSERT_TRUE (load (*p, juce::String (R"(<Veltrancio><CustomNoteSettings>
        <CNS nn="128" name="x"/><CNS nn="-1" name="y"/>
        <CNS nn="40" name="Old" autoCol="1" colA="-16776961"/>
        <CNS nn="41" name="first"/><CNS nn="41" name="second"/>
      </CustomNoteSettings></Veltrancio>)")));
    ASSERT_EQ (p->customNoteSettings.size(), 2u);
    EXPECT_EQ (p->customNoteSettings.at (40).col, 0xff0000ffu);
    EXPECT_EQ (p->customNoteSettings.at (41).name, "second");

    // With `autoCol` off, the colour does not survive the round trip: 0xff123456 is set here, but
    // the second instance comes up with 0xff22c55e.
    p->customNoteSettings[41].autoCol = false;
    p->customNoteSettings[41].col = 0xff123456;
    auto q = makeProcessor();
    ASSERT_TRUE (load (*q, saveState (*p)));
    EXPECT_EQ (q->customNoteSettings.at (41).col, 0xff22c55eu);
}

// The name lives in two places, the processor and the shared registry, which looks it up by the
// processor's address. A load has to update both.
TEST (StateDocument, InstanceNameReachesTheRegistry)
{
    auto p = makeProcessor();
    ASSERT_TRUE (load (*p, juce::String (R"(<Veltrancio instanceName="Bass line"/>)")));
    EXPECT_EQ (p->instanceName, "Bass line");
    EXPECT_EQ (InstanceRegistry::getInstance().getInstanceName (p.get()), "Bass line");
}

// Compares behaviour instead of members: two rigs, one filled directly and one restored from its
// document, must give the same MIDI block by block.
TEST (StateDocument, RestoredInstancePlaysTheSameMidi)
{
    vt::test::ProcessorRig first;
    vt::test::fillRichState (*first.processor, 6);
    // Set before saving, so the second rig receives these settings only through the document.
    first.processor->playbackMode.store (0);
    first.processor->triggerEnabled.store (false);
    first.processor->outputEnabled.store (true);
    first.processor->midiOutputEnabled.store (true);
    const auto saved = saveState (*first.processor);

    vt::test::ProcessorRig second;
    ASSERT_TRUE (load (*second.processor, saved));

    for (auto* rig : { &first, &second })
    {
        rig->head.playing = true;
        rig->head.ppq = 0.0;
    }
    size_t messages = 0;
    for (int block = 0; block < 40; ++block)
    {
        // Both rigs run from the same play position before either output is read, so each pair of
        // outputs covers the same stretch of time.
        first.run();
        second.run();
        const auto a = first.output();
        const auto b = second.output();
        messages += a.size();
        // Stops the test when the counts differ, as the loop below indexes both lists by the
        // length of the first.
        ASSERT_EQ (a.size(), b.size()) << "block " << block;
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ (a[i].getDescription(), b[i].getDescription()) << "block " << block;
            EXPECT_EQ (a[i].getTimeStamp(), b[i].getTimeStamp()) << "block " << block;
        }
        for (auto* rig : { &first, &second })
            rig->head.ppq += 512.0 / 48000.0 * 2.0; // 120 BPM
    }
    // Two silent rigs would agree on everything, so a minimum number of messages is required. At
    // 512 / 48000 * 2, or about 0.0213 beats per block, the 40 blocks cover roughly 0.85 beats,
    // and the sketch has to produce its messages within that span.
    EXPECT_GT (messages, 10u);
}
