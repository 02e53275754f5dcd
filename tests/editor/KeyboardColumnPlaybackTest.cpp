// While the sketch plays, the keyboard column lights the keys of the notes under the playhead
// and darkens them as their notes end: the editor's ticks ask for the column to be painted again
// whenever that set of keys changes, and only then.
#include "OpenEditor.h"
#include "RepaintRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct KeyColumnPlaybackRig
{
    KeyColumnPlaybackRig()
    {
        processor.useBuiltInSynth = true; // no quick-start card
        open = std::make_unique<vt::test::OpenEditor> (processor);
        open->e().setSize (1008, 684);
        open->e().setActiveTab (VeltrancioAudioProcessorEditor::Tab::PianoRoll);
        auto& r = roll();
        // C5 from the playback start for a beat and a half; E5 from beat 2 for a beat.
        processor.sketchStore.addNote (72, 0.0, 1.5);
        processor.sketchStore.addNote (76, 2.0, 1.0);
        r.syncFromStore();
        r.followMode = 0;
        r.scrollX = 0.0;
        r.scrollY = 127.0f - 84.0f; // C6 on the top row: both keys in view
        recorder = new vt::test::RepaintRecorder (r);
        r.setCachedComponentImage (recorder); // the roll owns it
    }

    PianoRollEditor& roll() { return open->roll(); }

    /** The editor's tick with local playback at `beat` (or stopped). */
    void tickAt (double beat, bool playing = true)
    {
        processor.localPlayActive.store (playing);
        processor.internalPlayhead.store (beat);
        open->e().tick();
    }

    /** Whether a repaint since the last clear covered the left half of the keyboard column
        (the playhead's own strip never reaches that far left in these tests). */
    bool columnAsked()
    {
        auto& r = roll();
        const juce::Rectangle<int> column (0, r.gridTop, r.keyboardWidth / 2, r.getHeight() - r.gridTop);
        for (const auto& a : recorder->asked)
            if (a.intersects (column))
                return true;
        return false;
    }

    VeltrancioAudioProcessor processor;
    std::unique_ptr<vt::test::OpenEditor> open;
    vt::test::RepaintRecorder* recorder = nullptr;
};
} // namespace

TEST (KeyboardColumnPlayback, KeysGoDarkWhenTheirNotesEndAndLightWhenTheyStart)
{
    KeyColumnPlaybackRig rig;
    auto& roll = rig.roll();
    ASSERT_GT (roll.pitchToY (72), static_cast<float> (roll.gridTop));
    ASSERT_LT (roll.pitchToY (72) + roll.getRowHeight(), static_cast<float> (roll.getHeight()));

    // Playback starts where C5 starts.
    rig.tickAt (0.0);
    rig.tickAt (0.02);
    rig.tickAt (0.5);
    EXPECT_TRUE (roll.buildSoundingKeys()[72]);

    struct Step
    {
        double beat;
        bool columnAsked;
        const char* what;
    };
    const Step steps[] = {
        { 1.0, false, "C5 still sounds: the column is left alone" },
        { 1.7, true, "C5 ended: its key is painted again, dark" },
        { 1.9, false, "nothing changed" },
        { 2.1, true, "E5 started: its key is painted again, lit" },
        { 2.5, false, "nothing changed" },
        { 3.2, true, "E5 ended" },
        { 8.0, false, "nothing sounds, nothing changed" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.beat) + ": " + s.what);
        rig.recorder->asked.clear();
        rig.tickAt (s.beat);
        EXPECT_EQ (rig.columnAsked(), s.columnAsked);
        EXPECT_EQ (roll.buildSoundingKeys()[72], s.beat < 1.5);
        EXPECT_EQ (roll.buildSoundingKeys()[76], s.beat >= 2.0 && s.beat < 3.0);
    }
}
