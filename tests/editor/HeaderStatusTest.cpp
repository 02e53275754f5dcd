// The header's play status ("IDLE", "PLAYING", "DAW") is drawn again whole when playback starts
// or stops, at every interface scale: at rest nothing else repaints the header.
#include "OpenEditor.h"
#include "RepaintRecorder.h"
#include "services/GlobalSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST (HeaderStatus, PlaybackStartingOrStoppingRepaintsTheWholeStatusAtEveryScale)
{
    struct Size { int percent, width, height; };
    const Size sizes[] = { { 100, 1400, 850 }, { 100, 600, 400 }, { 125, 750, 500 }, { 150, 900, 600 } };
    auto& settings = GlobalSettings::getInstance();
    const int scaleBefore = settings.uiScale;
    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.percent) + " % at " + juce::String (size.width) + " x " + juce::String (size.height));
        settings.setUiScale (size.percent);
        VeltrancioAudioProcessor processor;
        processor.useBuiltInSynth = true; // no quick-start card
        vt::test::OpenEditor open (processor);
        auto& editor = open.e();
        editor.setSize (size.width, size.height);
        editor.setVisible (true); // (a hidden component asks for no repaint)
        editor.tick();
        auto* recorder = new vt::test::RepaintRecorder (editor);
        editor.setCachedComponentImage (recorder); // the editor owns it
        const auto status = editor.headerLayout.statusText.getUnion (editor.headerLayout.statusDot.toNearestInt());
        ASSERT_FALSE (status.isEmpty());
        for (const bool playing : { true, false })
        {
            recorder->asked.clear();
            processor.localPlayActive.store (playing);
            editor.tick();
            const bool whole = std::any_of (recorder->asked.begin(), recorder->asked.end(),
                                            [&status] (const auto& r) { return r.contains (status); });
            EXPECT_TRUE (whole) << (playing ? "start" : "stop") << ": the status at " << status.toString().toStdString()
                                << " is not repainted whole";
        }
    }
    settings.setUiScale (scaleBefore);
}
