/*
 * Drags and drops files on the roll and checks the ghost shown on the way, the notes that arrive
 * and the messages for files that cannot be read. Each test writes its files into a temporary
 * folder and passes their paths to the roll's drag methods, with pixel positions worked out from
 * beats and pitches. Enter and move fill the fileDrag fields, exit empties the ghost, and
 * filesDropped does the insertion and also works without an enter before it. Images and audio go
 * to recorders in the fixture, so a test can see which kind of file won.
 */
#include "files/SmfBuilder.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/tools/FileDropPlacement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vt::test::SmfBuilder;

/** A roll with a folder for the files a test drops, and recorders for the image and audio
    paths the window would take. */
struct DropFixture : vt::test::RollFixture
{
    DropFixture()
    {
        // TemporaryFile only picks a unique name, so the folder has to be created before a file
        // can be written into it.
        folder.getFile().createDirectory();
        roll.zoomX = 8.0f;
        roll.helpOverlayOpen = false;
        // The returned flag tells the roll whether the image could be loaded; on false it goes on
        // to the next file.
        roll.onDropImage = [this] (const juce::File& f) {
            images.push_back (f.getFileName());
            return imageLoads;
        };
        roll.onDropAudio = [this] (const juce::File& f) { audio.push_back (f.getFileName()); };
    }
    // TemporaryFile would not remove a folder that still has files in it. The destructor body runs
    // before the members are destroyed, so the path is still valid here.
    ~DropFixture() { folder.getFile().deleteRecursively(); }

    // Builds a path without touching the disk, which also lets a test name a file that does not
    // exist.
    juce::String file (const juce::String& name) const { return folder.getFile().getChildFile (name).getFullPathName(); }
    /** A MIDI file of one-beat notes on channel 1, one per beat from beat `first`. */
    juce::String midi (const juce::String& name, std::vector<int> pitches, int first = 0) const
    {
        SmfBuilder b (1, 480);
        b.track();
        // There are 480 ticks to a beat, so first = 3 starts at tick 1440. Each note ends on the
        // tick where the next begins, so they touch without overlapping.
        std::int64_t tick = first * 480;
        for (int p : pitches)
        {
            b.noteOn (tick, 1, p, 90).noteOff (tick + 480, 1, p);
            tick += 480;
        }
        b.writeTo (juce::File (file (name)));
        return file (name);
    }
    juce::String text (const juce::String& name, const juce::String& content) const
    {
        juce::File (file (name)).replaceWithText (content);
        return file (name);
    }
    float xAt (double beat) const { return roll.beatToX (beat); }
    // Aims at the middle of the row, so that cutting the value to a whole pixel cannot slip into a
    // neighbouring row.
    int yAt (int pitch) const { return static_cast<int> (roll.pitchToY (pitch) + roll.getRowHeight() * 0.5f); }

    std::vector<NoteData> sketch() const
    {
        auto n = store.getNotes();
        // Sorted by start so that index i means the i-th note in time, whatever order the store
        // uses. Notes with equal starts would come out in no fixed order, so the tests keep their
        // starts distinct.
        std::sort (n.begin(), n.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
        return n;
    }

    juce::TemporaryFile folder;
    std::vector<juce::String> images, audio;
    bool imageLoads = true;
};
} // namespace

TEST (FileDrop, InterestAndKindsFollowTheExtensionInAnyCase)
{
    using K = vt::roll::DroppedFileKind;
    struct Case { const char* path; K kind; };
    // Case does not matter, and the extension must follow a dot in the last part of the path:
    // "/a/mid" has no dot and "/a.mid/b" has it in the folder name. The test creates none of these
    // files, so the path alone decides.
    const Case cases[] = { { "/a/b.MID", K::notes }, { "/a/b.midi", K::notes }, { "/a/b.mpe", K::notes },
                           { "/a/b.PNG", K::image }, { "/a/b.jpeg", K::image }, { "/a/b.gif", K::image },
                           { "/a/b.Wav", K::audio }, { "/a/b.aif", K::audio }, { "/a/b.flac", K::audio },
                           { "/a/b.txt", K::other }, { "/a/mid", K::other }, { "/a.mid/b", K::other } };
    DropFixture f;
    for (const auto& c : cases)
    {
        EXPECT_EQ (vt::roll::droppedFileKind (c.path), c.kind) << c.path;
        EXPECT_EQ (f.roll.isInterestedInFileDrag ({ c.path }), c.kind != K::other) << c.path;
    }
    // One usable file is enough to accept a mixed drag.
    EXPECT_TRUE (f.roll.isInterestedInFileDrag ({ "/a/b.txt", "/a/c.mp3" }));
}

TEST (FileDrop, TheGhostMovesByOctavesTowardsThePointerAndClampsPitches)
{
    DropFixture f;
    const auto path = f.midi ("phrase.mid", { 48, 55, 120 }, 3);
    struct Case { int pointerPitch, shift; std::vector<int> dropped; };
    // The shift is the distance from the lowest pitch, 48, to the pointer, rounded down to whole
    // octaves. Pointer 74 is 26 above and gives 24, 59 is 11 above and gives 0, and 40 is 8 below
    // and gives -12. The top note then stops at 127, since 120 + 24 would be 144.
    const Case cases[] = { { 74, 24, { 72, 79, 127 } }, { 40, -12, { 36, 43, 108 } }, { 48, 0, { 48, 55, 120 } },
                           { 59, 0, { 48, 55, 120 } }, { 60, 12, { 60, 67, 127 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pointerPitch);
        // Cutting to a whole pixel can land just left of the beat, so one pixel is added to stay
        // on its right side.
        f.roll.fileDragEnter ({ path }, static_cast<int> (f.xAt (2.0)) + 1, f.yAt (c.pointerPitch));
        EXPECT_TRUE (f.roll.fileDragOver);
        ASSERT_TRUE (f.roll.fileDragHasNotes);
        // Stays the lowest pitch of the file itself; the octave shift is kept apart in
        // fileDragPitchOffset.
        EXPECT_EQ (f.roll.fileDragLowestPitch, 48);
        EXPECT_EQ (f.roll.fileDragPitchOffset, c.shift);
        ASSERT_EQ (f.roll.fileDragNotes.size(), 3u);
        EXPECT_DOUBLE_EQ (f.roll.fileDragNotes[0].start, 0.0) << "the earliest note starts at 0";
        f.roll.fileDragExit ({ path });
        EXPECT_FALSE (f.roll.fileDragOver);
        EXPECT_TRUE (f.roll.fileDragNotes.empty());
    }

    // Dropped with the ghost's place: pitches clamped into 0..127 in the sketch too.
    for (const auto& c : cases)
    {
        // Emptied for each case so that the three notes found belong to this drop.
        f.store.clearNotes();
        f.roll.fileDragEnter ({ path }, static_cast<int> (f.xAt (2.0)) + 1, f.yAt (c.pointerPitch));
        f.roll.filesDropped ({ path }, static_cast<int> (f.xAt (2.0)) + 1, f.yAt (c.pointerPitch));
        const auto notes = f.sketch();
        ASSERT_EQ (notes.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (notes[i].nn, c.dropped[i]) << c.pointerPitch << " note " << i;
        EXPECT_FALSE (f.roll.fileDragOver);
    }
}

TEST (FileDrop, TheLandingBeatSnapsAndNeverGoesBelowZero)
{
    DropFixture f;
    const auto path = f.midi ("two.mid", { 60, 62 }, 5);
    const float x = f.xAt (2.37);
    f.roll.timeSnapOn = false;
    f.roll.fileDragEnter ({ path }, static_cast<int> (x), f.yAt (60));
    // The pointer arrives as a whole pixel, so the expected beat is worked out from the floored x
    // and not from 2.37.
    EXPECT_NEAR (f.roll.fileDragBeat, f.roll.xToBeat (std::floor (x)), 1e-9);
    // Guards the snapping check below: if the free position happened to lie on a sixteenth of a
    // beat, being on the grid would prove nothing.
    EXPECT_GT (std::abs (f.roll.fileDragBeat * 16.0 - std::round (f.roll.fileDragBeat * 16.0)), 1e-6) << "not snapped";

    f.roll.timeSnapOn = true;
    f.roll.fileDragMove ({ path }, static_cast<int> (x), f.yAt (60));
    const double snapped = f.roll.fileDragBeat;
    EXPECT_NEAR (snapped * 16.0, std::round (snapped * 16.0), 1e-9) << "on the grid";
    EXPECT_NEAR (snapped, 2.37, 0.5);

    // With the view scrolled to beat 4, the first pixel of the grid is about beat 4; the bound of
    // 3.5 leaves room for snapping.
    f.roll.scrollX = 4.0;
    f.roll.fileDragMove ({ path }, f.roll.keyboardWidth + 1, f.yAt (60));
    EXPECT_GE (f.roll.fileDragBeat, 3.5);
    f.roll.scrollX = 0.0;
    f.roll.fileDragMove ({ path }, f.roll.keyboardWidth - 30, f.yAt (60));
    EXPECT_EQ (f.roll.fileDragBeat, 0.0) << "left of beat 0 lands on 0";

    f.roll.filesDropped ({ path }, f.roll.keyboardWidth - 30, f.yAt (60));
    const auto notes = f.sketch();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].start, 0.0);
    // The file's notes start at beats 5 and 6. The lead-in is dropped and the one-beat distance
    // between them is kept.
    EXPECT_DOUBLE_EQ (notes[1].start, 1.0);
    EXPECT_EQ (notes[0].vel, 90) << "the note-on velocity is kept";
}

TEST (FileDrop, OneDropIsOneUndoStepAndWorksWithoutADragEnter)
{
    DropFixture f;
    f.roll.timeSnapOn = true;
    // Already in the sketch at beat 0, so it sorts first and the dropped notes take indices 1 to
    // 10. It must also survive the undo at the end.
    f.store.addNote (30, 0.0, 1.0);
    const auto path = f.midi ("TEN.MID", { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69 }, 2);
    const auto before = f.store.getChangeCounter();
    // No drag enter: placed by the drop position alone.
    f.roll.filesDropped ({ path }, static_cast<int> (f.xAt (4.0)) + 1, f.yAt (62));
    auto notes = f.sketch();
    ASSERT_EQ (notes.size(), 11u);
    EXPECT_EQ (notes[1].nn, 60);
    EXPECT_NEAR (notes[1].start, 4.0, 0.01);
    // The tenth note lies nine beats after the first: 4 + 9 = 13.
    EXPECT_NEAR (notes[10].start, 13.0, 0.01);
    EXPECT_FALSE (notes[1].PressP.empty()) << "default expression curves";
    EXPECT_EQ (f.roll.notes.size(), 11u) << "the roll's copy follows";
    EXPECT_GT (f.store.getChangeCounter(), before);

    ASSERT_TRUE (f.store.canUndo());
    f.store.undo();
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "one undo removes the whole drop";
}

TEST (FileDrop, JsonNoteListsStartAtZeroWithVelocitiesKeptInRange)
{
    DropFixture f;
    const auto path = f.text ("list.mpe", R"({ "format": "x", "notes": [
        { "noteNumber": 60, "startBeat": 8.0, "lengthBeats": 1.0 },
        { "noteNumber": 64, "startBeat": 9.5, "lengthBeats": 0.5, "velocity": 300 } ] })");
    f.roll.fileDragEnter ({ path }, static_cast<int> (f.xAt (0.0)), f.yAt (60));
    ASSERT_EQ (f.roll.fileDragNotes.size(), 2u);
    EXPECT_DOUBLE_EQ (f.roll.fileDragNotes[0].start, 0.0);
    // The earliest start, 8, is taken off each note, so 9.5 becomes 1.5.
    EXPECT_DOUBLE_EQ (f.roll.fileDragNotes[1].start, 1.5);
    f.roll.filesDropped ({ path }, static_cast<int> (f.xAt (0.0)), f.yAt (60));
    const auto notes = f.sketch();
    ASSERT_EQ (notes.size(), 2u);
    // A note without a velocity gets 100, and 300 is cut to 127.
    EXPECT_EQ (notes[0].vel, 100);
    EXPECT_EQ (notes[1].vel, 127);
}

TEST (FileDrop, UnreadableNoteFilesShowNoGhostInsertNothingAndSayWhy)
{
    DropFixture f;
    struct Case { const char* name; const char* content; };
    const Case cases[] = { { "damaged.mid", "MThd\x00\x00\x00\x06\x00\x01" }, { "words.mid", "not midi at all" },
                           { "broken.mpe", "{ \"notes\": [ " } };
    for (const auto& c : cases)
    {
        const auto path = f.text (c.name, c.content);
        f.roll.fileDragEnter ({ path }, 300, 300);
        // The drag is still accepted, because interest depends on the extension; reading the file
        // fails and leaves just the ghost out.
        EXPECT_TRUE (f.roll.fileDragOver) << c.name;
        EXPECT_FALSE (f.roll.fileDragHasNotes) << c.name << ": the plain drop tint, no ghost";
        f.roll.filesDropped ({ path }, 300, 300);
        EXPECT_EQ (f.store.getNumNotes(), 0u) << c.name;
        ASSERT_FALSE (f.world->alerts.empty()) << c.name;
        EXPECT_TRUE (f.world->alerts.back().second.startsWith (juce::String ("Could not read ") + c.name + ": "))
            << f.world->alerts.back().second;
        // The file names contain no ": ", so the first one found ends the fixed part of the
        // message and the rest must be a reason.
        EXPECT_TRUE (f.world->alerts.back().second.fromFirstOccurrenceOf (": ", false, false).trim().isNotEmpty())
            << "the reader's reason";
    }
    EXPECT_FALSE (f.store.canUndo()) << "nothing was inserted, no undo step";

    // A missing file says so too.
    f.roll.filesDropped ({ f.file ("gone.mid") }, 300, 300);
    // Three from the loop and one for the missing file: each drop raises a single alert, and the
    // drags before them raise none.
    EXPECT_EQ (f.world->alerts.size(), 4u);
    EXPECT_EQ (f.store.getNumNotes(), 0u);
}

TEST (FileDrop, ImagesComeFirstThenAudioThenNotes)
{
    DropFixture f;
    const auto notes = f.midi ("n.mid", { 60 });
    const auto image = f.text ("pic.png", "x");
    const auto other = f.text ("pic2.gif", "x");
    const auto sound = f.text ("s.wav", "x");

    f.roll.fileDragEnter ({ notes, image }, 300, 300);
    f.roll.filesDropped ({ notes, image }, 300, 300);
    // The MIDI file came first in the list, so the kind of file decides and not its position.
    EXPECT_EQ (f.images, std::vector<juce::String> { "pic.png" });
    EXPECT_EQ (f.store.getNumNotes(), 0u) << "image and MIDI: only the image";
    EXPECT_TRUE (f.audio.empty());

    f.roll.filesDropped ({ notes, sound, image }, 300, 300);
    EXPECT_EQ (f.images.size(), 2u);
    EXPECT_TRUE (f.audio.empty());

    // Images that cannot be decoded are passed over, then the audio question comes.
    f.images.clear();
    f.imageLoads = false;
    f.roll.filesDropped ({ image, notes, other, sound }, 300, 300);
    // Both images are tried in the order they were dropped before the roll turns to the audio.
    EXPECT_EQ (f.images, (std::vector<juce::String> { "pic.png", "pic2.gif" }));
    EXPECT_EQ (f.audio, std::vector<juce::String> { "s.wav" });
    EXPECT_EQ (f.store.getNumNotes(), 0u) << "audio and MIDI: only the question";

    f.roll.filesDropped ({ image, notes }, 300, 300);
    // With no audio in the list, the failed image leaves the way free for the notes, and the
    // failure raises no alert of its own.
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "an undecodable image and notes: the notes";
    EXPECT_TRUE (f.world->alerts.empty());
}

TEST (FileDrop, TheGhostIsPaintedWhereTheNotesWillLand)
{
    DropFixture f;
    const auto path = f.midi ("one.mid", { 60 });
    const auto before = vt::test::paintToImage (f.roll, 1000, 650);
    // The pointer is one row above the note. A distance of 1 rounds down to no octave shift, so
    // the ghost belongs in row 60, where the pixel is read, and not under the pointer.
    f.roll.fileDragEnter ({ path }, static_cast<int> (f.xAt (2.0)) + 1, f.yAt (61));
    const auto during = vt::test::paintToImage (f.roll, 1000, 650);
    // Beat 2.5 is the middle of a one-beat note landing at beat 2, well away from its edges.
    const int x = static_cast<int> (f.xAt (2.5));
    const int y = f.yAt (60);
    EXPECT_NE (during.getPixelAt (x, y), before.getPixelAt (x, y)) << "the ghost note";
    f.roll.fileDragExit ({ path });
    const auto after = vt::test::paintToImage (f.roll, 1000, 650);
    EXPECT_EQ (after.getPixelAt (x, y), before.getPixelAt (x, y));
}
