// A sampler that comes back from a saved state without its sample, or plays without one, says so
// in its panel and the status strip instead of staying silent without a word.
#include "core/VeltrancioAudioProcessor.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"
#include "services/GlobalSettings.h"
#include "support/FloatWavBytes.h"
#include "support/PaintToImage.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Writes 4410 frames, a tenth of a second at 44100 Hz, with a period of exactly 100 frames (44100
// / 441). The write is checked with EXPECT because an ASSERT needs a function that returns void.
juce::File writeTone (const juce::File& file)
{
    std::vector<float> frames (4410);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * static_cast<double> (i) / 44100.0));
    const auto bytes = vt::test::floatWavBytes (frames);
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

struct SamplerWindow
{
    SamplerWindow()
    {
        // Both flags are turned off before createEditor, so that neither start-up window opens
        // over what the tests look at.
        auto& settings = GlobalSettings::getInstance();
        settings.showModeOnboarding = false;
        settings.showQuickStartOnOpen = false;
        processor.useBuiltInSynth = true;
        editor.reset (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
    }
    ~SamplerWindow()
    {
        // JUCE wants the processor told while the editor still exists, so this call has to come
        // before the reset.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    VeltrancioAudioProcessorEditor& e() { return *editor; }
    const juce::String& statusText() { return editor->statusBar.text; }
    /** The sample-name line of the sampler panel as it paints now. */
    juce::String panelName()
    {
        auto& panel = e().builtInSamplerPanel;
        // The name is read after a paint because the panel settles it while drawing. A panel not
        // yet laid out is painted at 700 x 420 at least.
        vt::test::paintToImage (panel, std::max (panel.getWidth(), 700), std::max (panel.getHeight(), 420));
        return panel.getShownName();
    }

    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings; ///< first: put back after the window is gone
    VeltrancioAudioProcessor processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor;
};
} // namespace

TEST (SamplerReload, AStateWhoseSampleIsGoneSaysSoInThePanelAndTheStatusStrip)
{
    SamplerWindow w;
    const auto tone = writeTone (w.temp.get().getChildFile ("tone.wav"));
    juce::MemoryBlock state;
    {
        // A second processor makes the state and is gone before the file is deleted, so the window
        // under test meets the path for the first time in setStateInformation.
        VeltrancioAudioProcessor saved;
        saved.useSamplerMode.store (true);
        ASSERT_TRUE (saved.builtInSampler.loadSampleFile (tone.getFullPathName()));
        saved.getStateInformation (state);
    }
    ASSERT_TRUE (tone.deleteFile());

    w.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // The strip's text is refreshed by the tick, so each check of it in these tests follows one.
    w.e().tick();
    EXPECT_EQ (w.statusText(), "Sample tone.wav not found: the sampler is silent (" + tone.getFullPathName() + ")");
    w.e().setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
    w.e().tick();
    ASSERT_TRUE (w.e().builtInSamplerPanel.isVisible());
    EXPECT_EQ (w.panelName(), "tone.wav: File not found");

    // The file loaded again by hand: its name shows and the strip stops complaining.
    writeTone (tone);
    ASSERT_TRUE (w.e().builtInSamplerPanel.loadFile (tone.getFullPathName()));
    // A loaded sample shows without its extension, "tone", while the missing one above kept its
    // full file name.
    EXPECT_EQ (w.panelName(), "tone");
    w.e().setActiveTab (VeltrancioAudioProcessorEditor::Tab::PianoRoll);
    w.e().tick();
    EXPECT_FALSE (w.statusText().contains ("tone.wav")) << w.statusText();
}

TEST (SamplerReload, PlayWithTheSamplerAndNoSampleSaysPlaybackIsSilent)
{
    SamplerWindow w;
    const juce::String silent ("No sample loaded: the sampler is silent. Load one in the Sampler view");
    w.processor.sketchStore.addNote (60, 0.0, 4.0);
    w.e().getPianoRoll()->syncFromStore();

    // The rows share one processor and run in order. The row that loads the sample has to stay
    // last, since nothing unloads it again and a later row without a sample would find it still
    // there.
    struct Case
    {
        const char* what;
        bool sampler, withSample, playing, says;
    } cases[] = {
        { "sampler, no sample, playing", true, false, true, true },
        { "sampler, no sample, stopped", true, false, false, false },
        { "synth, playing", false, false, true, false },
        { "sampler with its sample, playing", true, true, true, false },
    };
    const auto tone = writeTone (w.temp.get().getChildFile ("tone.wav"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        w.processor.useSamplerMode.store (c.sampler);
        if (c.withSample)
            ASSERT_TRUE (w.processor.builtInSampler.loadSampleFile (tone.getFullPathName()));
        // The call is a toggle, so it is made only when the state differs. Over the four rows it
        // starts, stops and starts playback, and the last row finds it already running.
        if (c.playing != w.processor.localPlayActive.load())
            w.processor.toggleLocalPlayback (0.0);
        w.e().tick();
        // One comparison covers both outcomes: the message has to be there when says is true and
        // must not be there when it is false.
        EXPECT_EQ (w.statusText() == silent, c.says) << w.statusText();
    }
    w.processor.stopLocalPlayback();
}
