#include "PreviewDialogRig.h"

#include "core/InstanceRegistry.h"
#include "core/VeltrancioAudioProcessor.h"

#include <memory>
#include <thread>

// A dialog's preview seen from outside the roll: a lender of borrowed notes, and the state the
// host saves. Neither takes a preview nobody applied; both take what the dialog leaves.

using namespace relaunch_test;

namespace preview_beyond_test
{
/** A roll over an instance's own sketch, as the window builds it, with three curved notes
    selected. */
struct InstanceRoll
{
    explicit InstanceRoll (VeltrancioAudioProcessor& p) : processor (p)
    {
        roll = std::make_unique<PianoRollEditor> (p.sketchStore);
        roll->attachProcessor (p);
        roll->setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (world));
        roll->setPreviewSink (&sink);
        roll->setSize (1400, 800);
        roll->stopTimer();
        roll->helpOverlayOpen = false;
    }

    static void addCurvedNotes (VeltrancioAudioProcessor& p)
    {
        for (int i = 0; i < 3; ++i)
        {
            NoteData n;
            n.nn = 60 + 4 * i;
            n.start = 1.0;
            n.len = 2.0;
            n.PP = wiggle (10, -0.5, 0.5);
            p.sketchStore.insertNote (n);
        }
    }

    void selectAll()
    {
        roll->syncFromStore();
        roll->commandTable.run (CommandId::selectAll, *roll);
    }

    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> world = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    VeltrancioAudioProcessor& processor;
    vt::test::RecordingSink sink;
    std::unique_ptr<PianoRollEditor> roll;
};

/** The notes as a sketch keeps them, whatever ids a store gave them. */
std::vector<NoteData> content (const std::vector<NoteData>& notes)
{
    auto out = notes;
    for (auto& n : out)
        n.id = 0, n.playKey = 0;
    return out;
}

std::vector<NoteData> contentOf (const SketchStore& store) { return content (store.getNotes()); }

/** The notes a saved state holds, read back by another instance. */
std::vector<NoteData> notesOf (const juce::MemoryBlock& state)
{
    VeltrancioAudioProcessor reader;
    reader.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return contentOf (reader.sketchStore);
}

/** The notes of the state the instance would save now. */
std::vector<NoteData> savedNotes (VeltrancioAudioProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return notesOf (state);
}

struct Kind
{
    const char* name;
    CommandId launch;
    std::function<juce::Component* (PianoRollEditor&)> dialog;
    std::function<void (PianoRollEditor&, int)> turn;
};

/** Launches a kind's dialog and turns its value to each round's, letting its previews run. */
GeneratorDialog* launchAndTurnTwice (PianoRollEditor& roll, const Kind& k)
{
    roll.commandTable.run (k.launch, roll);
    EXPECT_TRUE (flushPostedCalls());
    auto* open = dynamic_cast<GeneratorDialog*> (k.dialog (roll));
    if (open == nullptr)
    {
        ADD_FAILURE() << "the dialog opened";
        return nullptr;
    }
    for (const int round : { 0, 1 })
    {
        k.turn (roll, round);
        EXPECT_TRUE (flushPostedCalls());
    }
    return open;
}

const Kind kinds[] = {
    { "Ramp", CommandId::rampDialog, rampOf, turnRamp },
    { "Strum", CommandId::strumDialog, strumOf, turnStrum },
    { "Chop", CommandId::chopDialog, chopOf, turnChop },
    { "Unison", CommandId::unison, unisonOf, turnUnison },
    { "pitch LFO", CommandId::lfoDialog, lfoOf, turnLfo },
};
} // namespace preview_beyond_test

using namespace preview_beyond_test;

TEST (PreviewBeyondTheRoll, ABorrowedSketchGoesBackToItsLenderOnceWhenTheDialogSettlesAndNotWhileItPreviews)
{
    for (const auto& k : kinds)
        for (const bool apply : { true, false })
        {
            SCOPED_TRACE (juce::String (k.name) + (apply ? ", applied" : ", cancelled"));
            VeltrancioAudioProcessor lender, borrower;
            InstanceRoll::addCurvedNotes (lender);
            borrower.linkNotesFrom (&lender);
            ASSERT_EQ (borrower.notesLinkSource, &lender);
            InstanceRoll r (borrower);
            r.selectAll();
            r.roll->timerCallback();
            const auto lent = contentOf (lender.sketchStore);
            const auto depth = lender.sketchStore.getUndoDepth();

            auto* open = launchAndTurnTwice (*r.roll, k);
            ASSERT_NE (open, nullptr);
            ASSERT_NE (contentOf (borrower.sketchStore), lent) << "the preview is in the borrowed sketch";
            for (int tick = 0; tick < 3; ++tick)
                r.roll->timerCallback();
            EXPECT_EQ (lender.sketchStore.getUndoDepth(), depth) << "no step in the lender while the dialog previews";
            EXPECT_EQ (contentOf (lender.sketchStore), lent);

            const auto step = apply ? open->onApply : open->onCancel;
            step();
            ASSERT_TRUE (flushPostedCalls());
            for (int tick = 0; tick < 3; ++tick)
                r.roll->timerCallback();
            EXPECT_EQ (contentOf (lender.sketchStore), contentOf (borrower.sketchStore)) << "the lender has what the dialog left";
            EXPECT_EQ (lender.sketchStore.getUndoDepth(), depth) << "what the borrower applied is its own step, none in the lender";
        }
}

TEST (PreviewBeyondTheRoll, TheSavedStateHoldsTheSketchWithoutAPreviewNobodyApplied)
{
    for (const auto& k : kinds)
    {
        SCOPED_TRACE (k.name);
        VeltrancioAudioProcessor p;
        InstanceRoll::addCurvedNotes (p);
        InstanceRoll r (p);
        r.selectAll();
        const auto before = contentOf (p.sketchStore);
        ASSERT_EQ (savedNotes (p), before);

        // Saved while the dialog previews: the sketch as it was, the roll still previewing.
        auto* open = launchAndTurnTwice (*r.roll, k);
        ASSERT_NE (open, nullptr);
        const auto preview = contentOf (p.sketchStore);
        ASSERT_NE (preview, before);
        EXPECT_EQ (savedNotes (p), before) << "a host's save meanwhile";
        juce::MemoryBlock offThread;
        std::thread ([&] { p.getStateInformation (offThread); }).join();
        EXPECT_EQ (notesOf (offThread), before) << "a save on the host's own thread";
        EXPECT_EQ (contentOf (p.sketchStore), preview) << "the roll keeps previewing";
        EXPECT_NE (k.dialog (*r.roll), nullptr);

        // Applied, the preview is what is saved.
        const auto applyStep = open->onApply;
        applyStep();
        ASSERT_TRUE (flushPostedCalls());
        const auto applied = contentOf (p.sketchStore);
        EXPECT_EQ (savedNotes (p), applied);

        // The window closed while the dialog previews: it is cancelled.
        VeltrancioAudioProcessor closing;
        InstanceRoll::addCurvedNotes (closing);
        auto window = std::make_unique<InstanceRoll> (closing);
        window->selectAll();
        ASSERT_NE (launchAndTurnTwice (*window->roll, k), nullptr);
        ASSERT_NE (contentOf (closing.sketchStore), before);
        window.reset();
        ASSERT_TRUE (flushPostedCalls());
        EXPECT_EQ (contentOf (closing.sketchStore), before) << "the closed window leaves no preview in the sketch";
        EXPECT_EQ (savedNotes (closing), before);
    }
}
