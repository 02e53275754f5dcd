/*
 * Exercises borrowing between processor instances: one takes another's notes, its sound, or both,
 * edits or plays them, and gives them back later. The tests call the link methods directly and
 * then read the note stores, samplers and parameter mappings on both sides. What the borrower
 * owned before waits in linkSavedSetup, which the note link and the synth link share, and which is
 * null again once both have ended. Note edits travel to the lender when the borrower syncs,
 * unlinks or sees the lender close, while a borrowed sound leaves the lender's own untouched.
 */
#include "ProcessorTestRig.h"
#include "StateTestSketch.h"
#include "core/SamplerNotice.h"
#include "support/FloatWavBytes.h"
#include "support/SketchPitches.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using vt::test::ProcessorRig;

namespace
{
using vt::test::pitchesOf;

// Ids in the order the store lists its notes; compared with a next id taken before linking, they
// show whether the notes were renumbered.
std::vector<int> idsOf (const SketchStore& store)
{
    std::vector<int> out;
    for (const auto& n : store.getNotes())
        out.push_back (n.id);
    return out;
}

/** A mono sine of `frames` frames at 44.1 kHz. */
juce::File writeTone (const juce::File& file, int frames, double hz)
{
    std::vector<float> samples (static_cast<size_t> (frames));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * hz * static_cast<double> (i) / 44100.0));
    const auto bytes = vt::test::floatWavBytes (samples);
    // A failed write is recorded but does not stop here, since a function returning a value cannot
    // use ASSERT; the caller's own check on loading ends the test.
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

/** The loudest sample of a half-second note on the first member channel. */
float samplerNotePeak (BuiltInSampler& s)
{
    s.setSampleRate (44100.0);
    // Two channels of 22050 frames, which is half a second at 44100 Hz.
    juce::AudioBuffer<float> audio (2, 22050);
    juce::MidiBuffer midi;
    // No note-off follows, so the sampler still holds this note when the helper returns.
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    s.renderNextBlock (audio, midi);
    return audio.getMagnitude (0, audio.getNumSamples());
}

bool outputHasNoteOn (const ProcessorRig& rig, int pitch)
{
    // isNoteOn() is false for a note-on with velocity 0, which MIDI treats as a release, so only
    // notes that really start are counted.
    for (const auto& m : rig.output())
        if (m.isNoteOn() && m.getNoteNumber() == pitch)
            return true;
    return false;
}
} // namespace

TEST (LinkNotes, BorrowEditPushAndGiveBack)
{
    VeltrancioAudioProcessor a, b;
    a.sketchStore.addNote (60, 0.0, 1.0);
    a.sketchStore.addNote (67, 1.0, 1.0);
    b.sketchStore.addNote (72, 0.0, 2.0);
    // Read before linking: every id handed out from here on is at least this value, which the loop
    // below relies on.
    const int bNextId = b.sketchStore.getNextId();
    const auto bUndo = b.sketchStore.getUndoDepth();

    b.linkNotesFrom (&a);
    EXPECT_EQ (b.notesLinkSource, &a);
    EXPECT_EQ (pitchesOf (b.sketchStore), (std::vector<int> { 60, 67 }));
    EXPECT_EQ (b.sketchStore.getUndoDepth(), bUndo + 1);
    for (int id : idsOf (b.sketchStore))
        EXPECT_GE (id, bNextId) << "borrowed notes get fresh ids of the borrower's store";

    // Nothing edited: a push leaves the lender's history alone.
    const auto aUndo = a.sketchStore.getUndoDepth();
    b.syncNotesToLinkedInstance();
    EXPECT_EQ (a.sketchStore.getUndoDepth(), aUndo);

    b.sketchStore.addNote (64, 2.0, 1.0);
    b.syncNotesToLinkedInstance();
    // The 64 starts last, at 2.0, yet is expected between 60 and 67: the lists are compared in
    // pitch order, not in order of start.
    EXPECT_EQ (pitchesOf (a.sketchStore), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (a.sketchStore.getUndoDepth(), aUndo) << "the borrower's edit is no step of the lender's history";
    // The undo depth cannot reveal a needless second push, because pushes add no step to it; the
    // change counter can.
    const auto aChanges = a.sketchStore.getChangeCounter();
    b.syncNotesToLinkedInstance();
    EXPECT_EQ (a.sketchStore.getChangeCounter(), aChanges) << "one push per change";

    // The last edit reaches the lender when the borrower gives the notes back.
    b.sketchStore.addNote (65, 3.0, 1.0);
    // No sync came after the 65 was added, so unlinking has to push first and only then put the
    // borrower's own notes back. In the other order the 65 would be lost to the lender.
    b.unlinkNotes();
    EXPECT_EQ (pitchesOf (a.sketchStore), (std::vector<int> { 60, 64, 65, 67 }));
    EXPECT_EQ (pitchesOf (b.sketchStore), (std::vector<int> { 72 }));
    EXPECT_EQ (b.notesLinkSource, nullptr);
    EXPECT_EQ (b.linkSavedSetup, nullptr);

    // Undo in the borrower goes back to the borrowed notes, then to its own.
    b.sketchStore.undo();
    EXPECT_EQ (pitchesOf (b.sketchStore), (std::vector<int> { 60, 64, 65, 67 }));
}

TEST (LinkNotes, BorrowerPlaysTheLendersNotes)
{
    ProcessorRig lender, borrower;
    lender.processor->sketchStore.addNote (50, 0.0, 1.0);
    borrower.processor->sketchStore.addNote (80, 0.0, 1.0);
    borrower.processor->linkNotesFrom (lender.processor.get());

    borrower.head.playing = true;
    bool heard50 = false, heard80 = false;
    // The flags gather over eight blocks, so it does not matter in which of them a note-on comes
    // out. The 80 must be absent from each one.
    for (int i = 0; i < 8; ++i)
    {
        borrower.run();
        heard50 = heard50 || outputHasNoteOn (borrower, 50);
        heard80 = heard80 || outputHasNoteOn (borrower, 80);
    }
    EXPECT_TRUE (heard50);
    EXPECT_FALSE (heard80);
}

TEST (LinkNotes, SwitchingLendersKeepsTheFirstSavedNotes)
{
    VeltrancioAudioProcessor a, b, c;
    a.sketchStore.addNote (60, 0.0, 1.0);
    b.sketchStore.addNote (62, 0.0, 1.0);
    c.sketchStore.addNote (64, 0.0, 1.0);
    c.linkNotesFrom (&a);
    // Switches without unlinking in between. If this second call saved the current notes again,
    // the saved setup would hold the borrowed 60, and unlinking would return that instead of c's
    // own 64.
    c.linkNotesFrom (&b);
    EXPECT_EQ (c.notesLinkSource, &b);
    EXPECT_EQ (pitchesOf (c.sketchStore), (std::vector<int> { 62 }));
    c.unlinkNotes();
    EXPECT_EQ (pitchesOf (c.sketchStore), (std::vector<int> { 64 }));
    EXPECT_EQ (pitchesOf (a.sketchStore), (std::vector<int> { 60 })) << "no push to the first lender";
}

TEST (Link, LinkingBackIsRefusedAndReported)
{
    VeltrancioAudioProcessor a, b;
    a.sketchStore.addNote (60, 0.0, 1.0);
    b.sketchStore.addNote (70, 0.0, 1.0);
    a.linkNotesFrom (&b);
    // Taken after a has linked to b, so that only the refused attempt below is measured.
    const auto bUndo = b.sketchStore.getUndoDepth();
    b.linkNotesFrom (&a);
    EXPECT_EQ (b.notesLinkSource, nullptr);
    EXPECT_EQ (b.sketchStore.getUndoDepth(), bUndo);
    EXPECT_EQ (pitchesOf (b.sketchStore), (std::vector<int> { 70 }));
    // exchange reads the flag and clears it in one go; without the clearing, the check after the
    // synth attempt would pass on this refusal's leftover.
    EXPECT_TRUE (b.linkedBack.exchange (false));

    a.linkSynthFrom (&b);
    b.linkSynthFrom (&a);
    EXPECT_EQ (b.synthLinkSource, nullptr);
    EXPECT_TRUE (b.linkedBack.exchange (false));
    // The refusal is reported on the instance that asked, not on the one it named.
    EXPECT_FALSE (a.linkedBack.load());
}

TEST (Link, RequestsNamingNoRegisteredInstanceDoNothing)
{
    VeltrancioAudioProcessor a;
    a.sketchStore.addNote (60, 0.0, 1.0);
    std::array<char, 8> elsewhere {};
    // An address where no processor lives. The eight bytes are far too few for one, so the link
    // methods may compare this pointer with the registered instances but must not read through it.
    auto* stranger = reinterpret_cast<VeltrancioAudioProcessor*> (elsewhere.data());
    a.linkNotesFrom (stranger);
    a.linkSynthFrom (stranger);
    a.linkNotesFrom (&a);
    a.linkSynthFrom (&a);
    EXPECT_EQ (a.notesLinkSource, nullptr);
    EXPECT_EQ (a.synthLinkSource, nullptr);
    EXPECT_EQ (a.linkSavedSetup, nullptr);
    // Still zero although a note was added: addNote records no undo step by itself, so any step
    // here would come from a link request.
    EXPECT_EQ (a.sketchStore.getUndoDepth(), 0u);
}

TEST (LinkSynth, BorrowAndRestoreSourceFlagsAndMappings)
{
    VeltrancioAudioProcessor a, b;
    // The two setups differ in every respect checked: b is in sampler mode and maps parameter 0, a
    // maps parameter 5. Borrowing must therefore both bring in a mapping and clear one.
    b.useSamplerMode = true;
    b.setParameterMapping (0, 3, "Cutoff X");
    a.setParameterMapping (5, 7, "Mine");

    a.linkSynthFrom (&b);
    EXPECT_EQ (a.synthLinkSource, &b);
    EXPECT_TRUE (a.useBuiltInSynth.load());
    EXPECT_TRUE (a.useSamplerMode.load());
    EXPECT_EQ (a.getMappableParameter (0)->getMappedIndex(), 3);
    EXPECT_EQ (a.getMappableParameter (0)->getMappedName(), "Cutoff X");
    EXPECT_FALSE (a.getMappableParameter (5)->isMapped());

    // Re-borrowing does not overwrite the saved own setup.
    a.linkSynthFrom (&b);
    // Had the second borrowing saved a's setup again, this would restore b's values: sampler mode
    // on and parameter 0 mapped to 3.
    a.unlinkSynth();
    EXPECT_EQ (a.synthLinkSource, nullptr);
    EXPECT_FALSE (a.useSamplerMode.load());
    EXPECT_FALSE (a.getMappableParameter (0)->isMapped());
    EXPECT_EQ (a.getMappableParameter (5)->getMappedIndex(), 7);
    EXPECT_EQ (a.getMappableParameter (5)->getMappedName(), "Mine");
    EXPECT_EQ (a.linkSavedSetup, nullptr);
}

// Borrowing a sampler's sound gives the borrower the lender's sample, region and settings (the
// lender's file may have gone since it was loaded: what the lender plays is copied), and the
// unlinking gives the borrower its own sound back.
TEST (LinkSynth, TheBorrowerPlaysTheLendersSampleAndGetsItsOwnBack)
{
    const vt::test::TempFolder temp;
    // Name and length tell the two samples apart later: 8820 frames (0.2 s) for the lender, 4410
    // (0.1 s) for the borrower.
    const auto theirFile = writeTone (temp.get().getChildFile ("theirs.wav"), 8820, 441.0);
    const auto ownFile = writeTone (temp.get().getChildFile ("own.wav"), 4410, 220.0);

    VeltrancioAudioProcessor a, b;
    b.useSamplerMode = true;
    auto& lent = b.builtInSampler;
    ASSERT_TRUE (lent.loadSampleFile (theirFile.getFullPathName()));
    lent.setLoopMode (1);
    lent.setLoopPoints (1000, 3000);
    lent.setRootNote (57);
    lent.setOctave (-1);
    lent.setAttack (0.25);
    lent.setFilterCutoff (1234.5);
    lent.setLevelDb (-6.0f);
    // Deleted before the link is made, so the borrower can get the sound only from the lender's
    // memory, not by loading the path again.
    ASSERT_TRUE (theirFile.deleteFile());

    auto& own = a.builtInSampler;
    ASSERT_TRUE (own.loadSampleFile (ownFile.getFullPathName()));
    own.setRootNote (50);
    own.setOctave (2);
    // The lender never sets a hold, so finding 0.0 after borrowing proves that settings the lender
    // left alone are taken over too, and not just the changed ones.
    own.setHold (0.5);

    a.linkSynthFrom (&b);
    ASSERT_TRUE (own.hasSample()) << "the borrower is not left silent";
    EXPECT_NE (own.getCurrentSample(), lent.getCurrentSample()) << "a copy: the lender's sample stays the lender's";
    EXPECT_EQ (own.getSampleName(), "theirs");
    EXPECT_EQ (own.getCurrentSample()->filePath, theirFile.getFullPathName());
    EXPECT_EQ (own.getCurrentSample()->length, 8820);
    EXPECT_EQ (own.getCurrentSample()->getRegion(), lent.getCurrentSample()->getRegion());
    EXPECT_EQ (own.getOctave(), -1);
    EXPECT_EQ (own.getHold(), 0.0);
    EXPECT_EQ (own.getAttack(), 0.25);
    EXPECT_EQ (own.getFilterCutoff(), 1234.5);
    EXPECT_EQ (own.getLevelDb(), -6.0f);
    EXPECT_TRUE (vt::core::samplerStatusNotice (a, true).isEmpty());
    // The sine peaks at 0.5 and -6 dB halves that to about 0.25, before velocity, attack and
    // filter take their part; 0.05 leaves room for them and still rules out silence.
    EXPECT_GT (samplerNotePeak (own), 0.05f) << "a note sounds";

    // Borrowing from the same lender again keeps the own sound saved at the first borrowing.
    a.linkSynthFrom (&b);
    a.unlinkSynth();
    ASSERT_TRUE (own.hasSample());
    EXPECT_EQ (own.getSampleName(), "own");
    EXPECT_EQ (own.getCurrentSample()->length, 4410);
    EXPECT_EQ (own.getCurrentSample()->getRegion().rootNote, 50);
    EXPECT_EQ (own.getOctave(), 2);
    EXPECT_EQ (own.getHold(), 0.5);
    // The borrower never set its attack, so this is the value it started with; the borrowed 0.25
    // must not stay behind.
    EXPECT_EQ (own.getAttack(), 0.005);
    EXPECT_FALSE (a.useSamplerMode.load());
    EXPECT_EQ (a.linkSavedSetup, nullptr);
    ASSERT_TRUE (lent.hasSample()) << "the lender keeps its sound";
    EXPECT_EQ (lent.getSampleName(), "theirs");
}

// A lender whose state named a file it could not read: the borrower is silent as the lender is,
// and says so as the lender's sampler does; the unlinking ends the complaint with the own sound.
TEST (LinkSynth, ALendersUnreadableSampleIsSaidByTheBorrower)
{
    const vt::test::TempFolder temp;
    const auto gone = temp.get().getChildFile ("gone.wav").getFullPathName();
    const auto ownFile = writeTone (temp.get().getChildFile ("own.wav"), 4410, 220.0);

    VeltrancioAudioProcessor a, b;
    // The lender gets its missing file the way a saved session would bring it: through the state
    // it is given, with a path where no file was ever written.
    juce::XmlElement element ("Veltrancio");
    element.setAttribute ("useSamplerMode", 1);
    element.createNewChildElement ("Sampler")->setAttribute ("path", gone);
    const auto state = vt::test::containerFor (element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    b.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_EQ (vt::core::samplerFileProblem (b), "gone.wav: File not found");
    ASSERT_TRUE (a.builtInSampler.loadSampleFile (ownFile.getFullPathName()));

    a.linkSynthFrom (&b);
    EXPECT_FALSE (a.builtInSampler.hasSample());
    EXPECT_EQ (vt::core::samplerFileProblem (a), "gone.wav: File not found");
    // Compared with the lender's text and not with a literal, so the wording can change without
    // breaking the test as long as both say the same.
    EXPECT_EQ (vt::core::samplerStatusNotice (a, false), vt::core::samplerStatusNotice (b, false));
    EXPECT_EQ (vt::core::samplerSilentRenderText (a), vt::core::samplerSilentRenderText (b));

    a.unlinkSynth();
    ASSERT_TRUE (a.builtInSampler.hasSample());
    EXPECT_EQ (a.builtInSampler.getSampleName(), "own");
    EXPECT_TRUE (vt::core::samplerFileProblem (a).isEmpty());
}

TEST (LinkSynth, UnlinkingNotesWhileOnlyASynthIsBorrowedKeepsTheSketch)
{
    VeltrancioAudioProcessor a, b;
    a.sketchStore.addNote (60, 0.0, 1.0);
    a.linkSynthFrom (&b);
    // The saved setup exists here because of the synth link alone. Unlinking notes must neither
    // restore notes from it nor drop it, as unlinkSynth still needs it.
    a.unlinkNotes();
    EXPECT_EQ (pitchesOf (a.sketchStore), (std::vector<int> { 60 }));
    EXPECT_NE (a.linkSavedSetup, nullptr);
    a.unlinkSynth();
    EXPECT_EQ (a.linkSavedSetup, nullptr);
}

TEST (Link, ClosingTheLenderGivesEverythingBack)
{
    // Declared outside the block below so that the borrower outlives its lender.
    VeltrancioAudioProcessor b;
    b.sketchStore.addNote (72, 0.0, 1.0);
    b.setParameterMapping (2, 4, "Own");
    std::vector<int> lenderSawAtClose;
    std::array<char, 8> observerKey {};
    // Serves only as a key under which the listener is registered and later dropped; nothing may
    // read through it.
    auto* observer = reinterpret_cast<VeltrancioAudioProcessor*> (observerKey.data());
    {
        VeltrancioAudioProcessor a;
        a.sketchStore.addNote (60, 0.0, 1.0);
        a.useSamplerMode = true;
        // Listeners run in registration order: this one is told after b, so it sees what b
        // pushed into a while giving the notes back.
        InstanceRegistry::getInstance().addRemovedListener (observer, [&] (VeltrancioAudioProcessor* gone) {
            // Reads the lender's notes while it is being removed, so its store must still exist
            // when the listeners are called.
            if (gone == &a)
                lenderSawAtClose = pitchesOf (a.sketchStore);
        });
        b.linkNotesFrom (&a);
        b.linkSynthFrom (&a);
        // Never synced, so the 61 can reach the lender only through the push made as it closes.
        b.sketchStore.addNote (61, 1.0, 1.0);
        EXPECT_TRUE (b.useSamplerMode.load());
    }
    // The callback holds references to locals of this test, so it must not stay registered after
    // them.
    InstanceRegistry::getInstance().unregisterInstance (observer); // drops the observer's listener
    EXPECT_EQ (lenderSawAtClose, (std::vector<int> { 60, 61 }));
    EXPECT_EQ (b.notesLinkSource, nullptr);
    EXPECT_EQ (b.synthLinkSource, nullptr);
    EXPECT_EQ (b.linkSavedSetup, nullptr);
    EXPECT_EQ (pitchesOf (b.sketchStore), (std::vector<int> { 72 }));
    EXPECT_FALSE (b.useSamplerMode.load());
    EXPECT_EQ (b.getMappableParameter (2)->getMappedIndex(), 4);
}
