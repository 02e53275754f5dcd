#include "OpenEditor.h"
#include "analysis/AnalysisTestSupport.h"
#include "pianoroll/panels/ScanOverlayPanel.h"
#include "support/PumpUntil.h"
#include "support/TempFolder.h"
#include "support/TextRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

// A scan started from the File menu shows its progress and then its result by itself: the
// roll asks to be painted again while the scan runs and once it has ended, with no pointer
// event to wake it.

namespace audio_scan_progress_test
{
/** Stands for the window's peer: notes every time the component asks to be painted again
    (every repaint reaches a component's cached image), with what it would show then. */
class RepaintWatch final : public juce::CachedComponentImage
{
public:
    RepaintWatch (juce::Component& c, std::function<juce::String()> shownNow) : owner (c), read (std::move (shownNow)) {}

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return note(); }
    bool invalidate (const juce::Rectangle<int>&) override { return note(); }
    void releaseResources() override {}

    std::vector<juce::String> shown; ///< what each repaint asked for shows, each change once
    int repaints = 0;

private:
    bool note()
    {
        ++repaints;
        if (auto now = read(); shown.empty() || shown.back() != now)
            shown.push_back (std::move (now));
        return true;
    }

    juce::Component& owner;
    std::function<juce::String()> read;
};

/** Whether a text that begins so is painted (the recorder reads spaces only from wide gaps). */
bool paintsText (juce::Component& c, const juce::String& text)
{
    const auto frame = vt::test::recordPaint (c);
    return std::any_of (frame.runs.begin(), frame.runs.end(), [&] (const auto& run) {
        return run.text.removeCharacters (" ").startsWith (text.removeCharacters (" "));
    });
}
} // namespace audio_scan_progress_test

TEST (AudioScanProgress, TheCardMovesAndTheResultShowsWithoutAnyPointerEvent)
{
    using namespace audio_scan_progress_test;
    const vt::test::TempFolder temp;
    const auto audio = temp.get().getChildFile ("tone.wav");
    vt::test::analysis::writeWav (audio, { vt::test::analysis::sine (440.0, 44100.0, 44100 * 90) }, 44100.0);

    VeltrancioAudioProcessor p;
    // The finest analysis the scan panel offers: the scan outlasts many ticks of the roll's timer.
    p.audioScan.setFftSizeIndex (3);
    p.audioScan.setHopIndex (4);
    vt::test::OpenEditor w (p);
    auto& roll = w.roll();
    auto* watch = new RepaintWatch (roll, [&p] {
        return p.audioScan.isScanning() ? vt::roll::scanProgressText (p.audioScan.getProgress()) : juce::String ("ended");
    });
    roll.setCachedComponentImage (watch); // owned by the roll

    w.e().confirmAudioScan (audio);
    ASSERT_EQ (w.env->alerts.size(), 1u);
    w.env->answerAlert (1);
    ASSERT_TRUE (p.audioScan.isScanning());

    // The message loop alone runs; no pointer event comes.
    const bool ended = vt::test::PumpUntil { 20000 } ([&] { return ! watch->shown.empty() && watch->shown.back() == "ended"; });
    p.audioScan.waitForScan();
    const auto progressShown = std::count_if (watch->shown.begin(), watch->shown.end(), [] (const auto& s) { return s.startsWith ("Analyzing"); });
    EXPECT_GE (progressShown, 2) << "the progress shown never moved from " << watch->shown.front();
    EXPECT_TRUE (ended) << "the roll was last painted at " << watch->shown.back() << ", before the scan ended";
    ASSERT_TRUE (p.audioScan.hasImage());
    EXPECT_FALSE (paintsText (roll, "Analyzing"));
    EXPECT_TRUE (paintsText (roll, "Convert to Notes")) << "the scan panel shows the result";
}
