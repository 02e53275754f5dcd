// A shown instrument panel with nothing changing only watches, slowly; what it shows starting to
// move (a note sounding, a value set from outside the panel) brings its timer back to full rate.
#include "instrument_panels/BuiltInSamplerPanel.h"
#include "instrument_panels/BuiltInSynthPanel.h"
#include "instrument_panels/SamplerControls.h"
#include "instruments/sampler/BuiltInSampler.h"
#include "instruments/synth/BuiltInSynth.h"
#include "support/DesktopWindows.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
// Timer rates change while messages are pumped, so the tests poll a condition through this and
// assert on the outcome instead of checking once.
constexpr vt::test::PumpUntil untilTicking { 5000 };

/** One block of the synth with the given MIDI. */
void renderSynthBlock (BuiltInSynth& synth, const juce::MidiBuffer& midi = {})
{
    // The rendered audio is thrown away; callers only look at the voice states the block leaves
    // behind.
    juce::AudioBuffer<float> buffer (2, 256);
    synth.renderNextBlock (buffer, midi);
}

// One active voice is enough, so a note counts as sounding through its release until the last
// voice has gone quiet.
bool synthVoiceSounding (const BuiltInSynth& synth)
{
    for (int v = 0; v <= BuiltInSynth::numVoices; ++v)
        if (synth.getVoiceDisplayState (v).active)
            return true;
    return false;
}
} // namespace

TEST (PanelTimers, TheSynthPanelRestsWhileNoNoteSoundsAndFollowsANoteAtFullRate)
{
    VT_SKIP_WITHOUT_DESKTOP()
    BuiltInSynth synth;
    synth.setSampleRate (48000.0);
    // Declared after the synth it is given a pointer to, so it is destroyed first.
    BuiltInSynthPanel panel;
    panel.setSynth (&synth);
    panel.setSize (900, 600);
    ASSERT_TRUE (vt::test::showOnDesktop (panel));
    // Reads the interval afresh on each poll, so the same condition serves before the note and
    // after it.
    const auto rests = [&] { return panel.getTickIntervalMs() == BuiltInSynthPanel::restIntervalMs; };
    const auto follows = [&] { return panel.getTickIntervalMs() == BuiltInSynthPanel::timerIntervalMs; };

    EXPECT_TRUE (untilTicking (rests)) << "shown with nothing sounding, it ticks every " << panel.getTickIntervalMs() << " ms";

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (2, 60, 0.8f), 0);
    renderSynthBlock (synth, on);
    // Proves the synth really started a voice, so that a failure on the next line points at the
    // panel's timer and not at the rendering.
    ASSERT_TRUE (synthVoiceSounding (synth));
    EXPECT_TRUE (untilTicking (follows)) << "a sounding note's envelope is followed every " << panel.getTickIntervalMs() << " ms";

    juce::MidiBuffer off;
    // Channel and note number must match the note-on, or the voice would keep sounding.
    off.addEvent (juce::MidiMessage::noteOff (2, 60), 0);
    renderSynthBlock (synth, off);
    // The release needs more audio to run out. The cap of 2000 blocks is 2000 * 256 / 48000, about
    // 10.7 s, so a voice that never ends fails the assertion below instead of hanging the test.
    for (int block = 0; block < 2000 && synthVoiceSounding (synth); ++block)
        renderSynthBlock (synth);
    ASSERT_FALSE (synthVoiceSounding (synth));
    EXPECT_TRUE (untilTicking (rests)) << "after the release it ticks every " << panel.getTickIntervalMs() << " ms";

    // Resting is only for a shown panel; a hidden one must stop its timer altogether.
    panel.setVisible (false);
    EXPECT_TRUE (untilTicking ([&] { return ! panel.isTicking(); })) << "hidden, it still ticks";
}

TEST (PanelTimers, TheSamplerPanelRestsUntilAValueChangesFromOutside)
{
    VT_SKIP_WITHOUT_DESKTOP()
    BuiltInSampler sampler;
    BuiltInSamplerPanel panel;
    panel.setSampler (&sampler);
    panel.setSize (900, 600);
    ASSERT_TRUE (vt::test::showOnDesktop (panel));
    const auto rests = [&] { return panel.getTickIntervalMs() == BuiltInSamplerPanel::restIntervalMs; };
    const auto follows = [&] { return panel.getTickIntervalMs() == BuiltInSamplerPanel::timerIntervalMs; };

    // The panel must be at rest before the value is set, or the full rate checked next could be
    // left over from being shown.
    EXPECT_TRUE (untilTicking (rests)) << "shown with nothing changing, it ticks every " << panel.getTickIntervalMs() << " ms";

    // Set as the host's automation or a loaded state would, not through the panel.
    sampler.setAttack (1.5);
    EXPECT_TRUE (untilTicking (follows)) << "a value set from outside leaves it ticking every " << panel.getTickIntervalMs() << " ms";
    // This only means something after the full rate has been seen: checked straight after the
    // change, the old resting interval would satisfy it at once.
    EXPECT_TRUE (untilTicking (rests)) << "once the value stays, it ticks every " << panel.getTickIntervalMs() << " ms";
}

// Each setting the panel shows moves the digest its timer watches, or a change made from outside
// the panel would stay unshown.
TEST (PanelTimers, EverySamplerSettingShownMovesTheWatchedDigest)
{
    // Each value must differ from what a fresh sampler starts with, or the digest would rightly
    // stay the same and the row would fail.
    const std::pair<const char*, std::function<void (BuiltInSampler&)>> changes[] {
        { "octave", [] (BuiltInSampler& s) { s.setOctave (2); } },
        { "semitones", [] (BuiltInSampler& s) { s.setSemitones (-5); } },
        { "level", [] (BuiltInSampler& s) { s.setLevelDb (-12.0f); } },
        { "attack", [] (BuiltInSampler& s) { s.setAttack (0.25); } },
        { "hold", [] (BuiltInSampler& s) { s.setHold (0.5); } },
        { "decay", [] (BuiltInSampler& s) { s.setDecay (2.0); } },
        { "sustain", [] (BuiltInSampler& s) { s.setSustain (0.4); } },
        { "release", [] (BuiltInSampler& s) { s.setRelease (3.0); } },
        { "filter off", [] (BuiltInSampler& s) { s.setFilterEnabled (false); } },
        { "filter type", [] (BuiltInSampler& s) { s.setFilterType (3); } },
        { "cutoff", [] (BuiltInSampler& s) { s.setFilterCutoff (800.0); } },
        { "resonance", [] (BuiltInSampler& s) { s.setFilterResonance (0.6); } },
        { "interpolation", [] (BuiltInSampler& s) { s.setInterpolation (false); } },
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        // A fresh sampler for each row keeps changes from adding up, so a moved digest can come
        // only from the setting named by the row.
        BuiltInSampler sampler;
        const auto before = vt::panels::samplerShownDigest (sampler);
        // Two readings of an untouched sampler must agree; a digest that moved by itself would
        // make the inequality below pass for any setting.
        EXPECT_EQ (vt::panels::samplerShownDigest (sampler), before) << "unchanged, the digest moves";
        change (sampler);
        EXPECT_NE (vt::panels::samplerShownDigest (sampler), before);
    }
}
