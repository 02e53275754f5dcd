#include "ProcessorTestRig.h"
#include "support/SketchPitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using vt::test::ProcessorRig;

namespace
{
using vt::test::pitchesOf;

std::vector<int> idsOf (const SketchStore& store)
{
    std::vector<int> out;
    for (const auto& n : store.getNotes())
        out.push_back (n.id);
    return out;
}

bool outputHasNoteOn (const ProcessorRig& rig, int pitch)
{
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
    EXPECT_EQ (pitchesOf (a.sketchStore), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (a.sketchStore.getUndoDepth(), aUndo) << "the borrower's edit is no step of the lender's history";
    const auto aChanges = a.sketchStore.getChangeCounter();
    b.syncNotesToLinkedInstance();
    EXPECT_EQ (a.sketchStore.getChangeCounter(), aChanges) << "one push per change";

    // The last edit reaches the lender when the borrower gives the notes back.
    b.sketchStore.addNote (65, 3.0, 1.0);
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
    const auto bUndo = b.sketchStore.getUndoDepth();
    b.linkNotesFrom (&a);
    EXPECT_EQ (b.notesLinkSource, nullptr);
    EXPECT_EQ (b.sketchStore.getUndoDepth(), bUndo);
    EXPECT_EQ (pitchesOf (b.sketchStore), (std::vector<int> { 70 }));
    EXPECT_TRUE (b.linkedBack.exchange (false));

    a.linkSynthFrom (&b);
    b.linkSynthFrom (&a);
    EXPECT_EQ (b.synthLinkSource, nullptr);
    EXPECT_TRUE (b.linkedBack.exchange (false));
    EXPECT_FALSE (a.linkedBack.load());
}

TEST (Link, RequestsNamingNoRegisteredInstanceDoNothing)
{
    VeltrancioAudioProcessor a;
    a.sketchStore.addNote (60, 0.0, 1.0);
    std::array<char, 8> elsewhere {};
    auto* stranger = reinterpret_cast<VeltrancioAudioProcessor*> (elsewhere.data());
    a.linkNotesFrom (stranger);
    a.linkSynthFrom (stranger);
    a.linkNotesFrom (&a);
    a.linkSynthFrom (&a);
    EXPECT_EQ (a.notesLinkSource, nullptr);
    EXPECT_EQ (a.synthLinkSource, nullptr);
    EXPECT_EQ (a.linkSavedSetup, nullptr);
    EXPECT_EQ (a.sketchStore.getUndoDepth(), 0u);
}

TEST (LinkSynth, BorrowAndRestoreSourceFlagsAndMappings)
{
    VeltrancioAudioProcessor a, b;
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
    a.unlinkSynth();
    EXPECT_EQ (a.synthLinkSource, nullptr);
    EXPECT_FALSE (a.useSamplerMode.load());
    EXPECT_FALSE (a.getMappableParameter (0)->isMapped());
    EXPECT_EQ (a.getMappableParameter (5)->getMappedIndex(), 7);
    EXPECT_EQ (a.getMappableParameter (5)->getMappedName(), "Mine");
    EXPECT_EQ (a.linkSavedSetup, nullptr);
}

TEST (LinkSynth, UnlinkingNotesWhileOnlyASynthIsBorrowedKeepsTheSketch)
{
    VeltrancioAudioProcessor a, b;
    a.sketchStore.addNote (60, 0.0, 1.0);
    a.linkSynthFrom (&b);
    a.unlinkNotes();
    EXPECT_EQ (pitchesOf (a.sketchStore), (std::vector<int> { 60 }));
    EXPECT_NE (a.linkSavedSetup, nullptr);
    a.unlinkSynth();
    EXPECT_EQ (a.linkSavedSetup, nullptr);
}

TEST (Link, ClosingTheLenderGivesEverythingBack)
{
    VeltrancioAudioProcessor b;
    b.sketchStore.addNote (72, 0.0, 1.0);
    b.setParameterMapping (2, 4, "Own");
    std::vector<int> lenderSawAtClose;
    std::array<char, 8> observerKey {};
    auto* observer = reinterpret_cast<VeltrancioAudioProcessor*> (observerKey.data());
    {
        VeltrancioAudioProcessor a;
        a.sketchStore.addNote (60, 0.0, 1.0);
        a.useSamplerMode = true;
        // Listeners run in registration order: this one is told after b, so it sees what b
        // pushed into a while giving the notes back.
        InstanceRegistry::getInstance().addRemovedListener (observer, [&] (VeltrancioAudioProcessor* gone) {
            if (gone == &a)
                lenderSawAtClose = pitchesOf (a.sketchStore);
        });
        b.linkNotesFrom (&a);
        b.linkSynthFrom (&a);
        b.sketchStore.addNote (61, 1.0, 1.0);
        EXPECT_TRUE (b.useSamplerMode.load());
    }
    InstanceRegistry::getInstance().unregisterInstance (observer); // drops the observer's listener
    EXPECT_EQ (lenderSawAtClose, (std::vector<int> { 60, 61 }));
    EXPECT_EQ (b.notesLinkSource, nullptr);
    EXPECT_EQ (b.synthLinkSource, nullptr);
    EXPECT_EQ (b.linkSavedSetup, nullptr);
    EXPECT_EQ (pitchesOf (b.sketchStore), (std::vector<int> { 72 }));
    EXPECT_FALSE (b.useSamplerMode.load());
    EXPECT_EQ (b.getMappableParameter (2)->getMappedIndex(), 4);
}
