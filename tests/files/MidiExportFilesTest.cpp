/*
 * Exports a processor's sketch to files in a temporary folder and checks the returned path, the
 * bytes written and the error text. The fixture redirects the special folders, so nothing lands in
 * the user's own. Written files are read back through readExport, and the failing cases block the
 * target path with a folder or a file.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "files/ExportReading.h"
#include "files/MidiExportFiles.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

namespace
{
struct ExportFilesFixture : ::testing::Test
{
    // The order of these members matters: the override needs the holder's path, and it is in force
    // before the processor is built and until after it is destroyed.
    juce::TemporaryFile rootHolder;
    vt::platform::ScopedFolderOverride folders { rootHolder.getFile() };
    VeltrancioAudioProcessor processor;
};

TEST_F (ExportFilesFixture, EmptySketchWritesNothing)
{
    // Starts with old text to show that an empty sketch clears it: having nothing to export
    // returns no file but is not an error.
    juce::String error = "stale";
    EXPECT_EQ (writeMidiExportFile (processor, &error), juce::File());
    EXPECT_EQ (writeMpeMidiExportFile (processor), juce::File());
    EXPECT_TRUE (error.isEmpty());
    EXPECT_FALSE (vt::files::plainMidiExportFile().exists());
}

TEST_F (ExportFilesFixture, ExportsUseTheProcessorsModeAndRanges)
{
    NoteData n;
    n.nn = 60;
    n.len = 1.0;
    n.PP = { { 0.0, 0.0 }, { 1.0, 3.0 } };
    processor.sketchStore.insertNote (n);
    // The two ranges, 7 and 36, differ, so an export that took the wrong one would fail below.
    processor.midiOutputMode.store (1);
    processor.monoBendRange.store (7);
    processor.mpePitchBendRange.store (36);

    const auto plain = writeMidiExportFile (processor);
    ASSERT_EQ (plain, vt::platform::tempFolder().getChildFile ("Veltrancio_export.mid"));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (plain.loadFileAsData (bytes));
    const auto events = vt::test::readExport (bytes);
    ASSERT_GT (events.size(), 3u);
    // Controller 6 is data entry, which here carries the bend range in semitones. The index is
    // fixed: an event added or removed ahead of it in the export moves it.
    EXPECT_TRUE (events[3].isControllerOfType (6));
    EXPECT_EQ (events[3].getControllerValue(), 7);

    const auto mpe = writeMpeMidiExportFile (processor);
    ASSERT_EQ (mpe, vt::platform::tempFolder().getChildFile ("Veltrancio_mpe_export.mid"));
    juce::MemoryBlock mpeBytes;
    ASSERT_TRUE (mpe.loadFileAsData (mpeBytes));
    const auto mpeEvents = vt::test::readExport (mpeBytes);
    // Index 1 + 12 + 2 = 15 must hold the MPE range of 36, so this too depends on the exact order
    // of the setup events.
    EXPECT_EQ (mpeEvents[1 + 12 + 2].getControllerValue(), 36);
}

TEST_F (ExportFilesFixture, AFailedWriteReturnsNoFileAndSaysSo)
{
    // Without a note the export would return before it tries to write, with no error to check.
    processor.sketchStore.addNote (60, 0.0, 1.0);
    // A folder where the export file should be: it cannot be replaced.
    ASSERT_TRUE (vt::platform::tempFolder().getChildFile ("Veltrancio_export.mid").getChildFile ("x").createDirectory());
    juce::String error;
    EXPECT_EQ (writeMidiExportFile (processor, &error), juce::File());
    EXPECT_TRUE (error.startsWith ("Failed to write MIDI file:\n"));
    // A failed write leaves what stood at the target path as it was.
    EXPECT_TRUE (vt::platform::tempFolder().getChildFile ("Veltrancio_export.mid").isDirectory());

    // The temporary folder itself cannot be made: a file stands in its place.
    vt::platform::tempFolder().deleteRecursively();
    ASSERT_TRUE (vt::platform::tempFolder().replaceWithText ("in the way"));
    EXPECT_EQ (writeMpeMidiExportFile (processor, &error), juce::File());
    EXPECT_TRUE (error.isNotEmpty());
}
} // namespace
