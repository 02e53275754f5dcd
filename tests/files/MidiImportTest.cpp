/*
 * Tests MIDI import at two levels. The first tests build files in memory with SmfBuilder, parse
 * them and compare the notes that notesFromMidi makes. The ImportFixture tests write files to a
 * temporary folder and run SketchFileCommands on them, with a fake user interface that answers the
 * chooser and records alerts. These check what reaches the sketch store, how undo takes it back
 * and what the user is told when a file yields no notes or only some.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "files/FakeFileCommandUi.h"
#include "files/NoteFileReader.h"
#include "files/SketchFileCommands.h"
#include "files/SmfBuilder.h"

#include <gtest/gtest.h>

namespace
{
using vt::test::SmfBuilder;

// A failed parse is recorded as a test failure and gives an empty list, so the caller's comparison
// fails on the size instead of reading a missing result.
std::vector<NoteData> notesOf (const SmfBuilder& b)
{
    const auto bytes = b.bytes();
    juce::String error;
    const auto parsed = vt::smf::parse (bytes.getData(), bytes.getSize(), error);
    EXPECT_TRUE (parsed.has_value()) << error;
    return parsed ? vt::files::notesFromMidi (*parsed) : std::vector<NoteData> {};
}

// Start and length are in beats, not ticks.
struct Expected
{
    int nn;
    double start, len;
    int vel;
};

// The order of the notes counts. Each one must still have release velocity 64 and empty bend and
// pressure curves: the reader adds none.
void expectNotes (const std::vector<NoteData>& notes, const std::vector<Expected>& expected)
{
    ASSERT_EQ (notes.size(), expected.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (notes[i].nn, expected[i].nn);
        EXPECT_DOUBLE_EQ (notes[i].start, expected[i].start);
        EXPECT_DOUBLE_EQ (notes[i].len, expected[i].len);
        EXPECT_EQ (notes[i].vel, expected[i].vel);
        EXPECT_EQ (notes[i].relVel, 64);
        EXPECT_TRUE (notes[i].PP.empty() && notes[i].PressP.empty());
    }
}

TEST (MidiImport, BeatsAreTicksOverTicksPerQuarterWhateverTheTempoTrack)
{
    SmfBuilder b (1, 96);
    b.track().at (0, { 0xff, 0x03, 0x01, 'x' });                      // conductor without tempo
    b.track().tempo (0, 90).noteOn (0, 1, 60, 70).noteOff (96, 1, 60).tempo (192, 140);
    // 0x81 is a note-off on channel 2. At 96 ticks a beat, ticks 192 to 384 are beat 2.0 with a
    // length of 2.0; the tempo change at tick 192 does not alter that.
    b.noteOn (192, 2, 62, 127).at (384, { 0x81, 62, 0 });
    // Starts at 48 / 96 = 0.5 beat, yet is expected last: notes come track by track, not sorted by
    // start.
    b.track().noteOn (48, 10, 36, 1).noteOff (60, 10, 36);            // 0.125 beat
    expectNotes (notesOf (b), { { 60, 0.0, 1.0, 70 }, { 62, 2.0, 2.0, 127 }, { 36, 0.5, 0.125, 1 } });
}

TEST (MidiImport, PairingShortNotesAndLeftovers)
{
    SmfBuilder b (1, 480);
    b.track()
        .noteOn (0, 1, 60)
        .noteOn (240, 1, 60, 50)     // overlaps the first: the first note-off ends this one (LIFO)
        .noteOff (480, 1, 60)
        .noteOff (960, 1, 60)
        .noteOn (960, 2, 60, 90)     // same key, other channel: never pairs with channel 1
        .noteOn (1000, 1, 61)
        .noteOff (1001, 1, 61)       // shorter than 0.01 beat
        .noteOn (1100, 1, 62)
        .noteOff (1100, 1, 62)       // zero length, in file order
        .noteOn (1200, 1, 63)        // never ended
        .noteOff (1300, 1, 64);      // nothing to end
    b.track().at (1440, { 0x91, 60, 0 }); // note-on velocity 0 ends channel 2's note from track 2
    // Within a track, notes are listed as they end, so the inner note of the overlapping pair
    // comes first. The lengths of one tick and of zero both become 0.25 beat. Keys 63 and 64 leave
    // no note. The last one starts in track 1 and ends in track 2, at 1440 / 480 = beat 3, so open
    // notes carry over from track to track.
    expectNotes (notesOf (b), { { 60, 0.5, 0.5, 50 }, { 60, 0.0, 2.0, 100 }, { 61, 1000.0 / 480, 0.25, 100 },
                                { 62, 1100.0 / 480, 0.25, 100 }, { 60, 2.0, 1.0, 90 } });
}

TEST (MidiImport, RunningStatusSysexAndSmpteTiming)
{
    SmfBuilder b (0, 480);
    // The events { 64, 80 }, { 60, 0 } and { 64, 0 } have no status byte and reuse 0x90; the two
    // with velocity 0 end their notes. The system exclusive message before them must be skipped by
    // its length, 3.
    b.track().at (0, { 0xf0, 0x03, 0x7e, 0x7f, 0xf7 }).at (0, { 0x90, 60, 100 }).at (480, { 64, 80 }).at (960, { 60, 0 }).at (960, { 64, 0 });
    expectNotes (notesOf (b), { { 60, 0.0, 2.0, 100 }, { 64, 1.0, 1.0, 80 } });

    // 25 frames of 40 ticks: 1000 ticks a second; at the first track's 120 BPM two beats a second.
    SmfBuilder smpte (0, (-25 << 8) | 40);
    // Tick 500 is 0.5 seconds, or beat 1.0; tick 1500 is 1.5 seconds, or beat 3.0, hence a length
    // of 2.0.
    smpte.track().tempo (0, 120).noteOn (500, 1, 60).noteOff (1500, 1, 60);
    expectNotes (notesOf (smpte), { { 60, 1.0, 2.0, 100 } });
}

TEST (MidiImport, DamagedFilesAreErrors)
{
    SmfBuilder good (1, 480);
    good.track().noteOn (0, 1, 60).noteOff (480, 1, 60);
    const auto bytes = good.bytes();
    juce::String error;
    // The cuts give no bytes at all, a partial file header (14 bytes when whole), a partial track
    // header (it ends at byte 22) and track data that stops early.
    for (std::size_t cut : { std::size_t (0), std::size_t (10), std::size_t (20), bytes.getSize() - 6 })
    {
        SCOPED_TRACE (cut);
        error.clear();
        EXPECT_FALSE (vt::smf::parse (bytes.getData(), cut, error).has_value());
        EXPECT_TRUE (error.isNotEmpty());
    }
    SmfBuilder noStatus (0, 480);
    // The first event is bare data: there is no earlier status for it to reuse.
    noStatus.track().at (0, { 60, 100 });
    const auto b2 = noStatus.bytes();
    EXPECT_FALSE (vt::smf::parse (b2.getData(), b2.getSize(), error).has_value());
    // Zero ticks per quarter would leave nothing to divide by when ticks become beats.
    SmfBuilder zeroDivision (0, 0);
    zeroDivision.track();
    const auto b3 = zeroDivision.bytes();
    EXPECT_FALSE (vt::smf::parse (b3.getData(), b3.getSize(), error).has_value());
    // Begins with the right four letters, so the tag alone must not be enough.
    const char text[] = "MThd is what this is not";
    EXPECT_FALSE (vt::smf::parse (text, sizeof (text), error).has_value());
}

// Member order matters: folder takes its path from folderHolder, and commands works on processor
// and ui, so it is built after them and destroyed before them. The constructor turns the unused
// temporary path into a real folder.
struct ImportFixture : ::testing::Test
{
    juce::TemporaryFile folderHolder;
    juce::File folder = folderHolder.getFile();
    VeltrancioAudioProcessor processor;
    vt::test::FakeFileCommandUi ui;
    SketchFileCommands commands { processor, ui };

    ImportFixture() { folder.createDirectory(); }
    ~ImportFixture() override { folder.deleteRecursively(); }

    juce::File twoNoteFile()
    {
        SmfBuilder b (1, 480);
        b.track().noteOn (0, 1, 48).noteOff (480, 1, 48).noteOn (480, 1, 50, 33).noteOff (960, 1, 50);
        return b.writeTo (folder.getChildFile ("two.mid"));
    }
};

TEST_F (ImportFixture, ImportReplacesMergeAddsAndOneUndoRevertsEither)
{
    // A note of another key, to tell the two commands apart: import must remove it, and undoing
    // the import must bring it back.
    processor.sketchStore.addNote (72, 4.0, 1.0);
    const auto file = twoNoteFile();

    // Read after addNote, so the differences below count the import and the merge alone.
    const auto changes = processor.sketchStore.getChangeCounter();
    ui.chosenFile = file;
    commands.showImportMidiChooser();
    EXPECT_EQ (ui.chooserRequests.back().title, "Import MIDI / MPE File");
    EXPECT_EQ (ui.chooserRequests.back().patterns, "*.mid;*.midi;*.mpe");
    EXPECT_EQ (processor.sketchStore.getChangeCounter(), changes + 1); // one store call
    auto notes = processor.sketchStore.getNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[1].vel, 33);
    // The reader leaves the curves empty (see expectNotes), so the defaults seen here were filled
    // in on the way to the store.
    EXPECT_EQ (notes[0].PressP, defaultPressureCurve());
    EXPECT_EQ (notes[0].SlideP, defaultSlideCurve());
    EXPECT_EQ (ui.lastBrowse, folder);

    commands.mergeMidiFile (file);
    EXPECT_EQ (processor.sketchStore.getNumNotes(), 4u);
    EXPECT_EQ (processor.sketchStore.getChangeCounter(), changes + 2);

    // The count goes from 4 back to 2 with the merge undone, then to the single first note with
    // the import undone.
    processor.sketchStore.undo();
    EXPECT_EQ (processor.sketchStore.getNumNotes(), 2u);
    processor.sketchStore.undo();
    notes = processor.sketchStore.getNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].nn, 72);
    EXPECT_TRUE (ui.alerts.empty());
}

TEST_F (ImportFixture, FilesWithoutNotesSayWhichFileAndChangeNothing)
{
    processor.sketchStore.addNote (72, 4.0, 1.0);
    SmfBuilder onlyOn (0, 480);
    // Valid MIDI, but the note never ends, so the file parses and still yields nothing.
    onlyOn.track().noteOn (0, 1, 60);
    const auto pending = onlyOn.writeTo (folder.getChildFile ("pending.mid"));
    const auto garbage = folder.getChildFile ("garbage.midi");
    garbage.replaceWithText ("not midi");
    const auto empty = folder.getChildFile ("empty.mid");
    empty.create();
    const auto badJson = folder.getChildFile ("bad.mpe");
    badJson.replaceWithText ("{\"notes\":[");
    // Bytes that are not UTF-8: a lone lead byte, and a note list cut mid-character.
    const auto leadByte = folder.getChildFile ("lead.mpe");
    leadByte.replaceWithData ("\xd3", 1);
    const auto cut = folder.getChildFile ("cut.mpe");
    // E2 opens a three-byte character, and only two of its bytes are there; the string and the
    // brackets are left open as well.
    const std::string cutText = "{\"notes\":[{\"noteNumber\":60,\"x\":\"\xe2\x82";
    cut.replaceWithData (cutText.data(), cutText.size());
    // Nesting hidden from a guard that knows only double quotes.
    const auto deep = folder.getChildFile ("deep.mpe");
    // The single-quoted string holds one double quote. A guard that ignores single quotes would
    // take the 20,000 brackets after it for text and miss the nesting.
    deep.replaceWithText ("{\"notes\":['\"'," + juce::String::repeatedString ("[", 20000) + "{\"noteNumber\":60}"
                          + juce::String::repeatedString ("]", 20000) + "]}");

    for (const auto& f : { pending, garbage, empty, badJson, leadByte, cut, deep })
    {
        SCOPED_TRACE (f.getFileName());
        ui.alerts.clear();
        commands.importMidiFile (f);
        commands.mergeMidiFile (f);
        ASSERT_EQ (ui.alerts.size(), 2u);
        EXPECT_EQ (ui.alerts[0].title, "Import");
        EXPECT_EQ (ui.alerts[1].title, "Merge");
        EXPECT_EQ (ui.alerts[0].message, "No notes found in: " + f.getFileName());
        EXPECT_EQ (processor.sketchStore.getNumNotes(), 1u);
        // addNote adds no undo step of its own, so a depth of 0 shows that the failed import and
        // merge added none either.
        EXPECT_EQ (processor.sketchStore.getUndoDepth(), 0u);
    }
    commands.importMidiFile (folder.getChildFile ("missing.mid"));
    // Still the two alerts of the loop's last file: a missing file is passed over without a
    // message.
    EXPECT_EQ (ui.alerts.size(), 2u);
}

TEST_F (ImportFixture, NotesWithValuesThatAreNotNumbersAreSkippedAndCounted)
{
    // 1e999 reads as infinity: those notes are left out, the rest of the file comes in,
    // and the message says how many were skipped.
    const auto file = folder.getChildFile ("partly.mpe");
    // Four notes, two of them bad: one by its start, one by its key. Keys 60 and 64 remain.
    file.replaceWithText (R"({"notes":[{"noteNumber":60,"startBeat":0},{"noteNumber":62,"startBeat":1e999},)"
                          R"({"noteNumber":1e999,"startBeat":2},{"noteNumber":64,"startBeat":3}]})");
    commands.importMidiFile (file);
    const auto notes = processor.sketchStore.getNotes();
    ASSERT_EQ (notes.size(), 2u);
    // Comparing the sum, 124, keeps the check independent of the order of the notes.
    EXPECT_EQ (notes[0].nn + notes[1].nn, 60 + 64);
    ASSERT_EQ (ui.alerts.size(), 1u);
    EXPECT_EQ (ui.alerts[0].title, "Import");
    EXPECT_EQ (ui.alerts[0].message, "2 notes read from partly.mpe. 2 notes were skipped: a value was not a number.");

    // A file with nothing but such notes still says so beside "No notes found".
    const auto broken = folder.getChildFile ("broken.mpe");
    broken.replaceWithText (R"({"notes":[{"noteNumber":60,"startBeat":1e999}]})");
    ui.alerts.clear();
    commands.mergeMidiFile (broken);
    ASSERT_EQ (ui.alerts.size(), 1u);
    // With one note skipped the wording is singular, and the count follows the usual message on a
    // line of its own.
    EXPECT_EQ (ui.alerts[0].message, "No notes found in: broken.mpe\n1 note was skipped: a value was not a number.");
    // The two notes from the import above are untouched by the merge that found none.
    EXPECT_EQ (processor.sketchStore.getNumNotes(), 2u);
}
} // namespace
