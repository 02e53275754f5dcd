// Two and three instances sharing notes through Link, edited on every side in every order: a note
// changed on two sides between exchanges comes out once, in the lender's form, everywhere; an
// undo takes back its own instance's change only; and whatever the order of edits, exchanges and
// undos, once the exchanges settle every instance holds the same notes, none twice, none lost.
#include "core/VeltrancioAudioProcessor.h"
#include "support/SketchPitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace linked_notes_sequence_test
{
using vt::test::contentOf;

std::string describe (const std::vector<std::pair<double, int>>& notes)
{
    std::ostringstream s;
    for (const auto& [start, pitch] : notes)
        s << pitch << "@" << start << " ";
    return s.str();
}

std::string joinedLines (const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += "\n  " + line;
    return out;
}

enum class Shape
{
    pair,         ///< 1 borrows 0
    twoBorrowers, ///< 1 and 2 borrow 0
    chain         ///< 1 borrows 0, 2 borrows 1
};

/** Linked instances; the first lends eight notes, at starts 0 to 7, keys 40 to 47. */
struct Linked
{
    std::vector<std::unique_ptr<VeltrancioAudioProcessor>> at;
    std::vector<int> borrowers;

    explicit Linked (Shape shape)
    {
        const int count = shape == Shape::pair ? 2 : 3;
        for (int i = 0; i < count; ++i)
            at.push_back (std::make_unique<VeltrancioAudioProcessor>());
        for (int i = 0; i < 8; ++i)
            at[0]->sketchStore.addNote (40 + i, i, 1.0);
        at[1]->linkNotesFrom (at[0].get());
        borrowers.push_back (1);
        if (count == 3)
        {
            at[2]->linkNotesFrom (at[shape == Shape::chain ? 1 : 0].get());
            borrowers.push_back (2);
        }
    }

    VeltrancioAudioProcessor& operator[] (int i) { return *at[(std::size_t) i]; }
    int size() const { return (int) at.size(); }

    /** Each borrower exchanges in turn until a round changes nothing, as the windows' timers do. */
    void settle()
    {
        for (int round = 0; round < 16; ++round)
        {
            bool changed = false;
            for (const int b : borrowers)
                changed = (*this)[b].syncNotesToLinkedInstance() || changed;
            if (! changed)
                return;
        }
        ADD_FAILURE() << "the exchanges never settle";
    }

    void move (int i, double start, int pitch)
    {
        auto& store = (*this)[i].sketchStore;
        store.pushUndoSnapshot();
        for (const auto& n : store.getNotes())
            if (n.start == start)
                store.moveNote (n.id, pitch, n.start);
    }
};

TEST (LinkedNotesSequence, ANoteMovedOnTwoSidesComesOutOnceInTheLendersForm)
{
    struct Case
    {
        const char* what;
        Shape shape;
        int first, second; ///< the two instances moving the note at beat 4 (key 44)
        int formAfter;     ///< the key it has everywhere after the exchange
    };
    // Who wins is who the shared notes come from: the lender, or for two borrowers the one
    // whose change reached the lender first (the lender's notes when the second exchanges).
    const Case cases[] {
        { "lender and borrower", Shape::pair, 0, 1, 54 },
        { "borrower and lender", Shape::pair, 1, 0, 64 },
        { "two borrowers", Shape::twoBorrowers, 1, 2, 54 },
        { "lender and the borrower of its borrower", Shape::chain, 0, 2, 54 },
        { "the end of a chain and the middle", Shape::chain, 2, 1, 64 },
    };
    for (const auto& k : cases)
    {
        for (const bool firstUndoesFirst : { true, false })
        {
            SCOPED_TRACE (std::string (k.what) + (firstUndoesFirst ? ", undone in that order" : ", undone the other way"));
            Linked linked (k.shape);
            const auto before = contentOf (linked[0].sketchStore);
            linked.move (k.first, 4.0, 54);
            linked.move (k.second, 4.0, 64);
            linked.settle();
            auto expected = before;
            expected[4].second = k.formAfter;
            for (int i = 0; i < linked.size(); ++i)
                EXPECT_EQ (contentOf (linked[i].sketchStore), expected) << "instance " << i;

            // Each undo takes back its own instance's change, never the other's, and the note
            // stays one note: back where it was once both changes are undone.
            const int undoFirst = firstUndoesFirst ? k.first : k.second;
            const int undoSecond = firstUndoesFirst ? k.second : k.first;
            linked[undoFirst].sketchStore.undo();
            linked.settle();
            const bool winnerUndone = (k.formAfter == 54) == (undoFirst == k.first);
            auto afterOne = winnerUndone ? before : expected;
            for (int i = 0; i < linked.size(); ++i)
                EXPECT_EQ (contentOf (linked[i].sketchStore), afterOne) << "instance " << i << " after one undo";
            linked[undoSecond].sketchStore.undo();
            linked.settle();
            for (int i = 0; i < linked.size(); ++i)
                EXPECT_EQ (contentOf (linked[i].sketchStore), before) << "instance " << i << " after both undos";
        }
    }
}

// A note one instance deleted and another changed before they exchanged comes back in its
// changed form; when it arrives after the deleting instance made a step of its own, undoing or
// redoing that step takes back that step alone, and the note stays, there and everywhere.
TEST (LinkedNotesSequence, AStepUndoneAfterANoteCameBackKeepsTheNote)
{
    struct Case
    {
        const char* what;
        Shape shape;
        int deleter; ///< deletes the note at beat 2, then draws a note at beat 8
        int changer; ///< moves the note at beat 2 to key 50 before they exchange
    };
    const Case cases[] {
        { "borrower deletes, lender changes", Shape::pair, 1, 0 },
        { "lender deletes, borrower changes", Shape::pair, 0, 1 },
        { "end of a chain deletes, lender changes", Shape::chain, 2, 0 },
        { "lender deletes, end of a chain changes", Shape::chain, 0, 2 },
        { "one borrower deletes, the other changes", Shape::twoBorrowers, 1, 2 },
    };
    for (const auto& k : cases)
    {
        for (const bool redoing : { false, true })
        {
            SCOPED_TRACE (std::string (k.what) + (redoing ? ", the draw undone before and redone after" : ", the draw undone after"));
            Linked linked (k.shape);
            auto expected = contentOf (linked[0].sketchStore);
            expected[2].second = 50;
            auto& store = linked[k.deleter].sketchStore;
            store.pushUndoSnapshot();
            store.removeNote (store.getNotes()[2].id);
            linked.move (k.changer, 2.0, 50);
            store.pushUndoSnapshot();
            store.addNote (60, 8.0, 1.0);
            if (redoing)
                store.undo();
            linked.settle();
            const auto withDrawn = [&] (bool drawn) {
                auto notes = expected;
                if (drawn)
                    notes.emplace_back (8.0, 60);
                return notes;
            };
            for (int i = 0; i < linked.size(); ++i)
                ASSERT_EQ (contentOf (linked[i].sketchStore), withDrawn (! redoing)) << "instance " << i << " after the exchange";

            redoing ? store.redo() : store.undo();
            EXPECT_EQ (contentOf (linked[k.deleter].sketchStore), withDrawn (redoing)) << "the step alone, at once";
            linked.settle();
            for (int i = 0; i < linked.size(); ++i)
                EXPECT_EQ (contentOf (linked[i].sketchStore), withDrawn (redoing)) << "instance " << i;
            // The deletion is still there to take back, and taking it back changes nothing more.
            EXPECT_TRUE (store.canUndo());
        }
    }
}

// A chain where every instance moved the same note while its exchange was held, each then undid
// and redid its move, and the lender then collected a take with no window open: an undo in the
// lender takes back the take alone, everywhere, and leaves the lender its move to undo.
TEST (LinkedNotesSequence, AnUndoInTheLenderAfterEveryoneMovedOneNoteTakesBackOnlyItsTake)
{
    for (const bool endExchangesFirst : { false, true })
    {
        SCOPED_TRACE (endExchangesFirst ? "the end of the chain exchanges first" : "the middle exchanges first");
        Linked linked (Shape::chain);
        linked.move (0, 4.0, 54);
        linked.move (1, 4.0, 64);
        linked.move (2, 4.0, 74);
        linked[endExchangesFirst ? 2 : 1].syncNotesToLinkedInstance();
        linked.settle();
        for (const int i : { 2, 1, 0 })
        {
            linked[i].sketchStore.undo();
            linked.settle();
        }
        for (const int i : { 0, 1, 2 })
        {
            linked[i].sketchStore.redo();
            linked.settle();
        }
        const auto beforeTake = contentOf (linked[0].sketchStore);
        ASSERT_EQ (beforeTake[4].second, 54);

        for (int k = 0; k < 4; ++k)
        {
            NoteData n;
            n.nn = 70 + k;
            n.start = 10.0 + k;
            n.len = 0.5;
            ASSERT_TRUE (linked[0].pushRecordedNote (n));
        }
        linked[0].collectRecordings();
        for (int i = 0; i < linked.size(); ++i)
            ASSERT_EQ (contentOf (linked[i].sketchStore).size(), 12u) << "instance " << i << " holds the take";

        linked[0].sketchStore.undo();
        linked.settle();
        for (int i = 0; i < linked.size(); ++i)
            EXPECT_EQ (contentOf (linked[i].sketchStore), beforeTake) << "instance " << i;
        EXPECT_TRUE (linked[0].sketchStore.canUndo()) << "the lender's move is still there to undo";
    }
}

// With no window open anywhere, a change in any instance reaches every linked one in the call
// that carries it on (a take's collection, or the window of the instance where it was made).
TEST (LinkedNotesSequence, AChangeAnywhereReachesEveryLinkedInstanceInOneCall)
{
    for (const auto shape : { Shape::twoBorrowers, Shape::chain })
    {
        for (int where = 0; where < 3; ++where)
        {
            SCOPED_TRACE ((shape == Shape::chain ? "chain, change in " : "two borrowers, change in ") + std::to_string (where));
            Linked linked (shape);
            linked.move (where, 2.0, 60);
            linked[where].spreadLinkedNotes (true);
            const auto expected = contentOf (linked[where].sketchStore);
            for (int i = 0; i < linked.size(); ++i)
                EXPECT_EQ (contentOf (linked[i].sketchStore), expected) << "instance " << i;
            // Nothing is left to exchange.
            for (const int b : linked.borrowers)
                EXPECT_FALSE (linked[b].syncNotesToLinkedInstance()) << "instance " << b;
        }
    }
}

/** Random edits, exchanges, undos and redos on every side, the same on every run; each undo and
    redo takes back (or makes again) exactly one step of that instance's own. */
TEST (LinkedNotesSequence, NoOrderOfEditsExchangesAndUndosDoublesLosesOrBringsBackANote)
{
    for (const auto shape : { Shape::pair, Shape::twoBorrowers, Shape::chain })
    {
        for (std::uint32_t seed = 1; seed <= 60; ++seed)
        {
            SCOPED_TRACE ("shape " + std::to_string ((int) shape) + ", seed " + std::to_string (seed));
            Linked linked (shape);
            std::mt19937 random (seed);
            const auto pick = [&random] (int n) { return (int) (random() % (std::uint32_t) n); };
            std::set<double> removedSomewhere; // starts of notes some instance deleted
            std::set<double> settledStarts { 0, 1, 2, 3, 4, 5, 6, 7 }; // what all held at the last settling
            std::set<double> drawnSince;
            bool undoneSince = false, deletedSince = false;
            double nextStart = 8.0;
            std::vector<std::string> log;
            // Each instance's own steps, by the start of the note each touched: an undo or redo
            // changes that instance's notes there and nowhere else, whatever came in meanwhile.
            std::vector<std::vector<double>> ownSteps ((std::size_t) linked.size()), ownRedos ((std::size_t) linked.size());
            const auto ownStep = [&] (int i, double start) {
                ownSteps[(std::size_t) i].push_back (start);
                ownRedos[(std::size_t) i].clear();
            };

            for (int step = 0; step < 80 && ! ::testing::Test::HasFailure(); ++step)
            {
                const int i = pick (linked.size());
                auto& store = linked[i].sketchStore;
                const auto notes = store.getNotes();
                const int what = pick (9);
                switch (what)
                {
                    case 0:
                    case 1:
                    case 2:
                        if (! notes.empty())
                        {
                            const auto& n = notes[(std::size_t) pick ((int) notes.size())];
                            const int pitch = 40 + pick (12);
                            log.push_back (std::to_string (i) + " moves " + std::to_string (n.start) + " to " + std::to_string (pitch));
                            ownStep (i, n.start);
                            linked.move (i, n.start, pitch);
                        }
                        break;
                    case 3:
                        log.push_back (std::to_string (i) + " draws at " + std::to_string (nextStart));
                        drawnSince.insert (nextStart);
                        ownStep (i, nextStart);
                        store.pushUndoSnapshot();
                        store.addNote (60, nextStart, 1.0);
                        nextStart += 1.0;
                        break;
                    case 4:
                        if (! notes.empty())
                        {
                            const auto& n = notes[(std::size_t) pick ((int) notes.size())];
                            log.push_back (std::to_string (i) + " deletes " + std::to_string (n.start));
                            removedSomewhere.insert (n.start);
                            deletedSince = true;
                            ownStep (i, n.start);
                            store.pushUndoSnapshot();
                            store.removeNote (n.id);
                        }
                        break;
                    case 5:
                    case 6:
                    {
                        const bool undoing = what == 5;
                        auto& from = undoing ? ownSteps[(std::size_t) i] : ownRedos[(std::size_t) i];
                        auto& to = undoing ? ownRedos[(std::size_t) i] : ownSteps[(std::size_t) i];
                        log.push_back (std::to_string (i) + (undoing ? " undoes" : " redoes"));
                        undoneSince = true;
                        ASSERT_EQ (undoing ? store.canUndo() : store.canRedo(), ! from.empty())
                            << "instance " << i << " has " << from.size() << " own steps to " << (undoing ? "undo" : "redo")
                            << " after: " << joinedLines (log);
                        undoing ? store.undo() : store.redo();
                        if (from.empty())
                            break;
                        const double touched = from.back();
                        to.push_back (touched);
                        from.pop_back();
                        std::map<double, int> was, now;
                        for (const auto& [start, pitch] : contentOf (linked[i].sketchStore))
                            now[start] = pitch;
                        for (const auto& n : notes)
                            was[n.start] = n.nn;
                        for (auto& held : { &was, &now })
                            held->erase (touched);
                        ASSERT_EQ (now, was) << "instance " << i << (undoing ? "'s undo" : "'s redo") << " changed more than the note at "
                                             << touched << " after: " << joinedLines (log);
                        break;
                    }
                    default:
                        if (i > 0)
                        {
                            log.push_back (std::to_string (i) + " exchanges");
                            linked[i].syncNotesToLinkedInstance();
                        }
                        break;
                }
                for (int k = 0; k < linked.size(); ++k)
                        log.push_back ("   " + std::to_string (k) + ": " + describe (contentOf (linked[k].sketchStore)) + " undo " + std::to_string (linked[k].sketchStore.getUndoDepth()));
                for (int k = 0; k < linked.size(); ++k)
                {
                    const auto held = contentOf (linked[k].sketchStore);
                    for (std::size_t n = 1; n < held.size(); ++n)
                        ASSERT_NE (held[n - 1].first, held[n].first)
                            << "instance " << k << " holds a note twice: " << describe (held) << "\nafter: " << joinedLines (log);
                }
                if (pick (4) != 0)
                    continue;

                linked.settle();
                log.push_back ("(settled)");
                const auto first = contentOf (linked[0].sketchStore);
                for (int k = 1; k < linked.size(); ++k)
                    ASSERT_EQ (contentOf (linked[k].sketchStore), first) << "instance " << k << " after: " << joinedLines (log);
                // A note of the lender's that nobody deleted is still there.
                std::set<double> starts;
                for (const auto& [start, pitch] : first)
                    starts.insert (start);
                for (double s = 0.0; s < 8.0; s += 1.0)
                    if (removedSomewhere.count (s) == 0)
                        ASSERT_EQ (starts.count (s), 1u) << "the note at " << s << " is lost after: " << joinedLines (log);
                // Without an undo or redo since the last settling no note gone then is back, and
                // without a deletion too none there then is gone.
                if (! undoneSince)
                    for (const double s : starts)
                        ASSERT_TRUE (settledStarts.count (s) != 0 || drawnSince.count (s) != 0)
                            << "the note at " << s << " is back after: " << joinedLines (log);
                if (! undoneSince && ! deletedSince)
                    for (const double s : settledStarts)
                        ASSERT_EQ (starts.count (s), 1u) << "the note at " << s << " is lost after: " << joinedLines (log);
                settledStarts = starts;
                drawnSince.clear();
                undoneSince = deletedSince = false;
            }
        }
    }
}
} // namespace linked_notes_sequence_test

