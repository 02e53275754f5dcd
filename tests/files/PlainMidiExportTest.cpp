/*
 * Checks the plain MIDI export by turning small note lists into bytes, reading them back and
 * comparing the messages with hand-worked events. Positions go in as beats and come out as ticks,
 * 480 to the beat. The export's second argument picks how a curved pitch is written: 0 splits the
 * note into chromatic pieces, 1 moves the pitch wheel after one lead note, with the third argument
 * as bend range in semitones. Most tests look at the raw event stream, while notesOfFile pairs
 * note-ons with note-offs so that piece lengths can be checked.
 */
#include "model/ChopExpansion.h"
#include "files/ExportReading.h"
#include "files/MidiExportFiles.h"
#include "files/PlainMidiExport.h"

#include <cmath>

#include <gtest/gtest.h>

namespace
{
using vt::test::noteEvents;
using vt::test::readExport;

// Start and length are in beats. A pitch point pairs a place in the note, as a share of its length
// from 0 to 1, with an offset in semitones. An empty list makes a plain note, which ranks below a
// curved one when the lead is chosen.
NoteData note (int nn, double start, double len, int vel = 100, std::vector<PitchPoint> pitch = {}, int id = 0)
{
    NoteData n;
    n.nn = nn;
    n.start = start;
    n.len = len;
    n.vel = vel;
    n.PP = std::move (pitch);
    n.id = id;
    return n;
}

struct NoteEvent
{
    bool on;
    int key, velocity;
    double tick;
};

void expectNoteEvents (const std::vector<juce::MidiMessage>& events, const std::vector<NoteEvent>& expected)
{
    const auto notes = noteEvents (events);
    // Fatal, since the loop indexes both lists with one counter. ASSERT leaves just this helper,
    // so the calling test runs on.
    ASSERT_EQ (notes.size(), expected.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (notes[i].isNoteOn(), expected[i].on);
        EXPECT_EQ (notes[i].getChannel(), 1);
        EXPECT_EQ (notes[i].getNoteNumber(), expected[i].key);
        EXPECT_EQ (notes[i].getVelocity(), expected[i].velocity);
        EXPECT_EQ (notes[i].getTimeStamp(), expected[i].tick);
    }
}

std::vector<juce::MidiMessage> bends (const std::vector<juce::MidiMessage>& events)
{
    return vt::test::filtered (events, [] (const juce::MidiMessage& m) { return m.isPitchWheel(); });
}

TEST (PlainMidiExport, OneTrackOnChannelOneWithClampedNotes)
{
    auto ghost = note (70, 0.0, 1.0);
    ghost.ghosted = true;
    // Key 200 and velocity 300 are held to 127 and key -4 to 0, while velocity 0 is raised to 1
    // because a note-on with velocity 0 means note-off in MIDI. The note at beat -2 with length
    // 2.5 ends at 0.5, so it is cut to ticks 0 to 240, not moved.
    const auto events = readExport (vt::files::plainMidiExportBytes (
        { note (60, 1.0, 0.5, 0), note (200, -2.0, 2.5, 300), ghost, note (-4, 3.0, 0.0, 64) }, 0, 12));
    ASSERT_FALSE (events.empty());
    EXPECT_TRUE (vt::test::isTempo120 (events[0]));
    // The zero-length note still gives a pair at tick 1440, note-on first; the other order would
    // leave the key sounding.
    expectNoteEvents (events, { { true, 127, 127, 0 }, { false, 127, 0, 240 }, { true, 60, 1, 480 },
                                { false, 60, 0, 720 }, { true, 0, 64, 1440 }, { false, 0, 0, 1440 } });
    for (const auto& m : events)
        EXPECT_FALSE (m.isPitchWheel() || m.isController());
}

TEST (PlainMidiExport, CurvedNotesBecomeChromaticPiecesOutsidePitchWheelMode)
{
    // 2.4 semitones over one beat, sampled every 0.05 beat and rounded.
    const auto events = readExport (
        vt::files::plainMidiExportBytes ({ note (60, 0.0, 1.0, 90, { { 0.0, 0.0 }, { 1.0, 2.4 } }) }, 0, 12));
    // At 0.2 beat the curve stands at 0.48 and rounds to 0, at 0.25 it is 0.6 and rounds to 1, so
    // key 61 begins at 0.25 * 480 = 120. At 0.65 beat 1.56 rounds to 2, which is tick 312.
    expectNoteEvents (events, { { true, 60, 90, 0 }, { false, 60, 0, 120 }, { true, 61, 90, 120 },
                                { false, 61, 0, 312 }, { true, 62, 90, 312 }, { false, 62, 0, 480 } });

    // Within ±0.5 semitone a curve stays one note; exactly +0.5 already moves up.
    const auto small = readExport (
        vt::files::plainMidiExportBytes ({ note (60, 0.0, 1.0, 90, { { 0.0, -0.49 }, { 1.0, 0.49 } }) }, 0, 12));
    expectNoteEvents (small, { { true, 60, 90, 0 }, { false, 60, 0, 480 } });
    const auto half = readExport (
        vt::files::plainMidiExportBytes ({ note (60, 0.0, 1.0, 90, { { 0.0, 0.5 }, { 1.0, 0.5 } }) }, 0, 12));
    expectNoteEvents (half, { { true, 61, 90, 0 }, { false, 61, 0, 480 } });
}

TEST (PlainMidiExport, OverlappingNotesOfOneKeyEndTheEarlierAtTheLaterNoteOn)
{
    // Listed later-first, so the sort, not the list order, must get this right.
    const auto events = readExport (
        vt::files::plainMidiExportBytes ({ note (60, 1.0, 1.5, 80), note (60, 0.0, 2.0, 100) }, 0, 12));
    // The first note would run to tick 960, where its note-off could cut the second one short, as
    // they share key and channel. It ends at 480 instead, and its note-off comes before the
    // note-on of that tick.
    expectNoteEvents (events, { { true, 60, 100, 0 }, { false, 60, 0, 480 }, { true, 60, 80, 480 },
                                { false, 60, 0, 1200 } });
}

TEST (PlainMidiExport, PitchWheelModeSetsTheRangeAndFollowsTheLead)
{
    const auto events = readExport (
        vt::files::plainMidiExportBytes ({ note (60, 0.0, 1.0, 100, { { 0.0, 0.0 }, { 1.0, 12.0 } }) }, 1, 12));
    ASSERT_GE (events.size(), 6u);
    // Controllers 101 and 100 at zero select the pitch bend range, then 6 and 38 set it in
    // semitones and cents. The order matters, as data entry applies to the parameter selected
    // before it.
    const int expectedCc[][2] = { { 101, 0 }, { 100, 0 }, { 6, 12 }, { 38, 0 } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (events[1 + i].isControllerOfType (expectedCc[i][0]));
        EXPECT_EQ (events[1 + i].getControllerValue(), expectedCc[i][1]);
        EXPECT_EQ (events[1 + i].getChannel(), 1);
    }
    const auto wheel = bends (events);
    ASSERT_EQ (wheel.size(), 21u); // centre, 19 changes, centre at the end
    EXPECT_EQ (wheel[0].getPitchWheelValue(), 8192);
    // One sampling step is 0.05 beat or 24 ticks. The offset is 0.6 / 12 * 8192 = 409.6 with the
    // fraction dropped; at tick 456 it is 11.4 / 12 * 8192 = 7782.4.
    EXPECT_EQ (wheel[1].getTimeStamp(), 24);
    EXPECT_EQ (wheel[1].getPitchWheelValue(), 8192 + 409);    // 0.6 semitone
    EXPECT_EQ (wheel[19].getTimeStamp(), 456);
    EXPECT_EQ (wheel[19].getPitchWheelValue(), 8192 + 7782);  // 11.4 semitones
    EXPECT_EQ (wheel[20].getTimeStamp(), 480);
    EXPECT_EQ (wheel[20].getPitchWheelValue(), 8192);
}

TEST (PlainMidiExport, LeadNoteChoice)
{
    const std::vector<PitchPoint> up { { 0.0, 1.0 }, { 1.0, 1.0 } }, down { { 0.0, -1.0 }, { 1.0, -1.0 } };
    // A curved note wins over a later-starting plain one.
    auto wheel = bends (readExport (
        vt::files::plainMidiExportBytes ({ note (60, 0.0, 2.0, 100, up, 1), note (64, 0.5, 1.0, 100, {}, 2) }, 1, 12)));
    // Centre, bend, centre. If the plain note took the lead at beat 0.5, the wheel would go back
    // to centre at tick 240 and add events.
    ASSERT_EQ (wheel.size(), 3u);
    EXPECT_EQ (wheel[1].getPitchWheelValue(), 8192 + 682);
    EXPECT_EQ (wheel[2].getTimeStamp(), 960);

    // Equal starts, both curved: the higher id leads; after it ends the other takes over.
    wheel = bends (readExport (
        vt::files::plainMidiExportBytes ({ note (60, 0.0, 2.0, 100, up, 7), note (64, 0.0, 1.0, 100, down, 3) }, 1, 12)));
    ASSERT_EQ (wheel.size(), 3u);
    EXPECT_EQ (wheel[1].getPitchWheelValue(), 8192 + 682);
    wheel = bends (readExport (
        vt::files::plainMidiExportBytes ({ note (60, 0.0, 2.0, 100, up, 3), note (64, 0.0, 1.0, 100, down, 7) }, 1, 12)));
    // The downward note leads until it ends at beat 1, then the upward one, still sounding, takes
    // over; that change adds the fourth event.
    ASSERT_EQ (wheel.size(), 4u);
    EXPECT_EQ (wheel[1].getPitchWheelValue(), 8192 - 682);
    EXPECT_EQ (wheel[2].getTimeStamp(), 480);
    EXPECT_EQ (wheel[2].getPitchWheelValue(), 8192 + 682);
}

TEST (PlainMidiExport, BendRangeIsClampedAndGhostsLeaveOnlyTheSetUp)
{
    auto ghost = note (60, 0.0, 1.0, 100, { { 0.0, 5.0 } });
    ghost.ghosted = true;
    for (const auto& [range, sent] : { std::pair { 0, 1 }, std::pair { -12, 1 }, std::pair { 500, 96 } })
    {
        SCOPED_TRACE (range);
        const auto events = readExport (vt::files::plainMidiExportBytes ({ ghost }, 1, range));
        ASSERT_EQ (events.size(), 8u); // tempo, four controllers, two centred wheels, end of track
        // Event 3 is controller 6, the range in semitones: 0 and -12 are raised to 1, and 500 is
        // lowered to 96.
        EXPECT_EQ (events[3].getControllerValue(), sent);
        for (const auto& m : events)
            EXPECT_EQ (m.getTimeStamp(), 0);
        EXPECT_TRUE (noteEvents (events).empty());
    }
    const auto plain = readExport (vt::files::plainMidiExportBytes ({ ghost }, 0, 12));
    ASSERT_EQ (plain.size(), 2u);
    EXPECT_TRUE (vt::test::isTempo120 (plain[0]));
}

TEST (PlainMidiExport, ChoppedNotesAreExpanded)
{
    auto chopped = note (60, 0.0, 4.0);
    chopped.chopOn = true;
    chopped.Chop.CSlice = { 0.25, 0.5, 0.75 };
    const auto pieces = expandChoppedNotes (std::vector<NoteData> { chopped });
    // The expected count comes from the expansion itself, so more than one piece is required
    // first; otherwise an export that ignored chopping could pass too.
    ASSERT_GT (pieces.size(), 1u);
    const auto events = readExport (vt::files::plainMidiExportBytes ({ chopped }, 0, 12));
    const auto ons = vt::test::filtered (events, [] (const juce::MidiMessage& m) { return m.isNoteOn(); });
    EXPECT_EQ (ons.size(), pieces.size());
}

TEST (PlainMidiExport, PitchWheelLeadSweepMatchesAScanOfEveryNote)
{
    juce::Random random (42);
    std::vector<NoteData> notes;
    for (int i = 0; i < 300; ++i)
    {
        auto n = note (40 + random.nextInt (40), random.nextInt (400) * 0.05, 0.05 + random.nextInt (40) * 0.05, 100,
                       {}, random.nextInt (50));
        if (random.nextBool())
            n.PP = { { 0.0, 0.0 }, { 1.0, 1.0 } };
        notes.push_back (n);
    }
    // Pointers are taken after the last push_back, since a growing vector would move the notes and
    // leave them dangling.
    std::vector<const NoteData*> counted;
    for (const auto& n : notes)
        counted.push_back (&n);
    vt::files::PitchWheelLeadSweep sweep (counted);
    // Times are asked in rising order. A note can end at 19.95 + 2.0 = 21.95 at the latest, so the
    // loop also covers a stretch with no lead.
    for (double t = 0.0; t < 25.0; t += 0.05)
    {
        const NoteData* expected = nullptr;
        for (const auto* n : counted)
        {
            if (! (n->start <= t && t < n->getEnd()))
                continue;
            // Curved goes before plain, then the later start, then the higher id. On a full tie
            // the first note found stays.
            const auto better = [] (const NoteData* a, const NoteData* b) {
                if (a->PP.empty() != b->PP.empty())
                    return ! a->PP.empty();
                if (a->start != b->start)
                    return a->start > b->start;
                return a->id > b->id;
            };
            if (expected == nullptr || better (n, expected))
                expected = n;
        }
        const auto* lead = sweep.leadAt (t);
        ASSERT_EQ (lead == nullptr, expected == nullptr) << t;
        if (lead != nullptr)
        {
            // Fields are compared instead of pointers because two notes may tie in all three, and
            // either is then a right answer.
            EXPECT_EQ (lead->start, expected->start) << t;
            EXPECT_EQ (lead->id, expected->id) << t;
            EXPECT_EQ (lead->PP.empty(), expected->PP.empty()) << t;
        }
    }
}
} // namespace

namespace
{
/** A four-beat vibrato of ±0.52 semitone, four cycles: its first and last samples round up a
    semitone, the samples next to them do not. */
std::vector<PitchPoint> vibrato()
{
    // On a four-beat note the 33 points lie an eighth of a beat apart, eight to a cycle. Peaks and
    // troughs of 0.52 round to a whole semitone, their neighbours at 0.52 * 0.707 = 0.37 round to
    // 0.
    std::vector<PitchPoint> curve;
    for (int k = 0; k <= 32; ++k)
        curve.emplace_back (k / 32.0, 0.52 * std::cos (juce::MathConstants<double>::twoPi * 4.0 * k / 32.0));
    return curve;
}

struct FileNote
{
    int key;
    int on, off;
};

/** The notes of a written export as the framework's reader pairs them. */
std::vector<FileNote> notesOfFile (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile file;
    EXPECT_TRUE (file.readFrom (in));
    std::vector<FileNote> notes;
    if (file.getNumTracks() < 1)
        return notes;
    // The file hands out its track as const and pairing changes the sequence, so this works on a
    // copy.
    juce::MidiMessageSequence track (*file.getTrack (0));
    track.updateMatchedPairs();
    for (const auto* e : track)
        if (e->message.isNoteOn())
        {
            EXPECT_NE (e->noteOffObject, nullptr);
            if (e->noteOffObject != nullptr)
                notes.push_back ({ e->message.getNoteNumber(), (int) e->message.getTimeStamp(),
                                   (int) e->noteOffObject->message.getTimeStamp() });
        }
    return notes;
}
} // namespace

// Sampling the curve every 0.05 beat sums to 3.99999 beats, not 4, at the end of a four-beat
// note: that sum must not start a piece one tick before the note ends.
TEST (PlainMidiExport, AVibratoNoteSplitsIntoWholeStepsWithNoPieceFromRounding)
{
    for (const double start : { 0.0, 0.5, 1.0, 3.0 })
    {
        SCOPED_TRACE (start);
        const auto notes = notesOfFile (vt::files::plainMidiExportBytes ({ note (60, start, 4.0, 90, vibrato()) }, 0, 12));
        // 61 for a step, 60 to the trough, 59 for a step, 60 back up: four times over.
        ASSERT_EQ (notes.size(), 16u);
        const int on = (int) std::lround (start * 480);
        EXPECT_EQ (notes.front().on, on);
        EXPECT_EQ (notes.front().key, 61);
        EXPECT_EQ (notes.back().off, on + 1920) << "the last piece ends with the note";
        EXPECT_EQ (notes.back().key, 60);
        for (size_t i = 0; i < notes.size(); ++i)
        {
            SCOPED_TRACE (i);
            // 0.05 * 480 = 24. A stray piece started by the summed 3.99999 beats would last a
            // single tick and fail here.
            EXPECT_GE (notes[i].off - notes[i].on, 24) << "no piece is shorter than one sampling step";
            if (i > 0)
                EXPECT_EQ (notes[i].on, notes[i - 1].off) << "the pieces follow each other without gaps";
        }
    }

    // Real short notes stay: a bent note of one tick, and a plain one.
    const std::vector<PitchPoint> up { { 0.0, 1.0 }, { 1.0, 1.0 } };
    // Both notes last 1.5 ticks: the first runs from 480 to 481.5, written as 481. Dropping pieces
    // by their length alone would lose them.
    const auto shortNotes = notesOfFile (vt::files::plainMidiExportBytes (
        { note (60, 1.0, 1.5 / 480.0, 90, up), note (64, 2.0, 1.5 / 480.0, 90) }, 0, 12));
    ASSERT_EQ (shortNotes.size(), 2u);
    EXPECT_EQ (shortNotes[0].key, 61);
    EXPECT_EQ (shortNotes[0].off - shortNotes[0].on, 1);
    EXPECT_EQ (shortNotes[1].key, 64);
    EXPECT_EQ (shortNotes[1].off - shortNotes[1].on, 1);
}
