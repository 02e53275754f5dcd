#include "playback/TriggerScheduling.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace vt::trigger;

namespace
{
NoteData note (int id, double start, double len)
{
    NoteData n;
    n.id = id;
    n.start = start;
    n.len = len;
    return n;
}

TriggerVoice voiceAt (double start, double cueBeat, double loopLength, double loopBackOffset)
{
    TriggerVoice v;
    v.active = true;
    v.start = start;
    v.cueBeat = cueBeat;
    v.loopLength = loopLength;
    v.loopBackOffset = loopBackOffset;
    return v;
}

struct Copy
{
    double start, off, origin;
    int pass;
};

std::vector<Copy> schedule (const std::vector<NoteData>& notes, const TriggerVoice& v, double B, double L, bool loop = true)
{
    ReusableNoteList out;
    scheduleVoiceNotes (out, notes, v, 3, B, L, loop);
    std::vector<Copy> copies;
    for (const auto& n : out.notes())
    {
        EXPECT_EQ (triggerVoiceOfNoteKey (n.id), 3);
        copies.push_back ({ n.start, n.noteOffBeat, n.curveOrigin, (int) ((std::uint32_t) n.id >> 23) });
    }
    return copies;
}
} // namespace

TEST (TriggerScheduling, KeysPackIdVoiceAndPassAndStayPositive)
{
    const auto key = makeTriggerNoteKey (0x12345, 5, 3);
    EXPECT_EQ (key & 0xFFFFF, 0x12345);
    EXPECT_EQ (triggerVoiceOfNoteKey (key), 5);
    EXPECT_EQ (key >> 23, 3);
    EXPECT_GT (makeTriggerNoteKey (-1, 7, 1000000), 0) << "a long hold never makes a negative key";
}

// Cue at 4, loop 4 with loop-back 1, started at 100: the first pass plays 4..8 at 100..104, every
// later pass 5..8 in three beats; a note across the cue start keeps its curve origin.
TEST (TriggerScheduling, LoopBackPassesFollowTheWorkedExample)
{
    const auto v = voiceAt (100.0, 4.0, 4.0, 1.0);
    const std::vector<NoteData> notes { note (1, 3.5, 1.0), note (2, 5.0, 1.0), note (3, 4.0, 0.5) };

    const auto first = schedule (notes, v, 100.0, 0.5);
    ASSERT_EQ (first.size(), 2u); // the notes at cue beats 3.5 and 4.0 sound in [100, 100.5)
    EXPECT_DOUBLE_EQ (first[0].start, 100.0);
    EXPECT_DOUBLE_EQ (first[0].origin, 99.5) << "its curves continue from their 0.5-beat point";
    EXPECT_DOUBLE_EQ (first[0].off, 104.0);

    const auto second = schedule (notes, v, 104.0, 0.5);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_DOUBLE_EQ (second[0].start, 104.0) << "cue beat 5 at the start of the second pass";
    EXPECT_EQ (second[0].pass, 1);
    EXPECT_DOUBLE_EQ (second[0].off, 107.0);

    const auto third = schedule (notes, v, 107.0, 0.25);
    ASSERT_EQ (third.size(), 1u);
    EXPECT_DOUBLE_EQ (third[0].start, 107.0);
    EXPECT_EQ (third[0].pass, 2);
    EXPECT_DOUBLE_EQ (third[0].off, 110.0);

    EXPECT_TRUE (schedule (notes, v, 104.0, 0.5, false).empty()) << "no repeats without loop while held";
}

// A long block over a short loop schedules at most five passes per note.
TEST (TriggerScheduling, AtMostFivePassesPerNoteAndBlock)
{
    const auto v = voiceAt (0.0, 0.0, 0.25, 0.0);
    const auto copies = schedule ({ note (1, 0.0, 0.25) }, v, 0.0, 10.0);
    EXPECT_EQ (copies.size(), 1u + 5u);
}

// Voices that have not started yet, inactive voices and notes with a non-finite beat give nothing.
TEST (TriggerScheduling, NothingFromFutureVoicesOrNonFiniteNotes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE (schedule ({ note (1, 0.0, 1.0) }, voiceAt (10.0, 0.0, 4.0, 0.0), 5.0, 1.0).empty());
    auto idle = voiceAt (0.0, 0.0, 4.0, 0.0);
    idle.active = false;
    EXPECT_TRUE (schedule ({ note (1, 0.0, 1.0) }, idle, 0.0, 1.0).empty());
    EXPECT_TRUE (schedule ({ note (1, nan, 1.0), note (2, 0.0, nan) }, voiceAt (0.0, 0.0, 4.0, 0.0), 0.0, 1.0).empty());
    EXPECT_TRUE (schedule ({ note (1, 0.0, 1.0) }, voiceAt (0.0, 0.0, 4.0, 0.0), nan, 1.0).empty());
}

// The window end from the notes: whole bars of 4 beats, at least 4, at most 64.
TEST (TriggerScheduling, WindowEndFromTheNotes)
{
    EXPECT_DOUBLE_EQ (windowEndFromNotes (std::vector<NoteData> { note (1, 8.5, 0.5), note (2, 20.0, 1.0) }, 8.0), 24.0);
    EXPECT_DOUBLE_EQ (windowEndFromNotes (std::vector<NoteData> {}, 8.0), 12.0);
    EXPECT_DOUBLE_EQ (windowEndFromNotes (std::vector<NoteData> { note (1, 70.0, 20.0) }, 8.0), 72.0);

    TriggerCue cue;
    cue.beat = 2.0;
    cue.endBeat = 5.0;
    cue.loopDur = 8.0;
    EXPECT_DOUBLE_EQ (polyLoopLength (cue, {}), 3.0) << "poly gives the end beat precedence";
    cue.endBeat = -1.0;
    EXPECT_DOUBLE_EQ (polyLoopLength (cue, {}), 8.0);
    cue.loopBack = 3.0;
    EXPECT_DOUBLE_EQ (loopBackOffset (cue), 1.0);
    cue.loopBack = 1.0;
    EXPECT_DOUBLE_EQ (loopBackOffset (cue), 0.0);
}

// Rebuilding the list block after block reuses the copies' storage.
TEST (TriggerScheduling, ReusableListKeepsItsCopies)
{
    NoteData curved = note (1, 0.0, 1.0);
    curved.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 2.0), PitchPoint (1.0, 0.0) };
    ReusableNoteList list;
    list.reserve (4);
    list.append (curved);
    const auto* storage = list.notes()[0].PP.data();
    list.clear();
    EXPECT_TRUE (list.empty());
    list.append (curved);
    EXPECT_EQ (list.notes()[0].PP.data(), storage);
    EXPECT_EQ (list.notes()[0].PP, curved.PP);
}
