#include "PanelTestSupport.h"

#include "editor/EditorLayout.h"
#include "instrument_panels/BuiltInSamplerPanel.h"
#include "instrument_panels/BuiltInSynthPanel.h"
#include "instruments/sampler/BuiltInSampler.h"
#include "instruments/synth/BuiltInSynth.h"
#include "pianoroll/WindowSizes.h"
#include "services/GlobalSettings.h"
#include "support/SharedSettingsGuards.h"
#include "support/TextFitChecks.h"

#include <gtest/gtest.h>

#include <functional>

// The synth and sampler panels draw whole at 125 and 150 % every text they draw whole at 100 %,
// in the smallest window of each scale: their knobs keep one size at every scale while the
// texts grow with it, and no value may end in "..." for it.

namespace panel_text_fit_test
{
struct PanelCase
{
    const char* name;
    std::function<void (BuiltInSynth&)> setSynth;
};

/** What the panel draws in the synth view of the smallest window at `percent`. */
template <typename Panel>
vt::test::PaintRecord recordIn (Panel& panel, int percent)
{
    GlobalSettings::getInstance().setUiScale (percent);
    const auto& size = percent == 100 ? vt::test::smallest100 : percent == 125 ? vt::test::smallest125 : vt::test::smallest150;
    const auto area = vt::editor::layoutBody (size.width, size.height, static_cast<float> (percent) / 100.0f, false).synthView;
    panel.setBounds (area.withZeroOrigin());
    return vt::test::recordPaint (panel);
}

/** Fails on each text the panel draws shortened with an ellipsis at 125 or 150 % that it
    draws whole at 100 %. */
template <typename Panel>
void expectWholeAtEveryScale (const juce::String& name, Panel& panel)
{
    const auto whole = vt::test::textsOf (recordIn (panel, 100));
    ASSERT_FALSE (whole.isEmpty()) << name;
    for (const int percent : { 125, 150 })
        for (const auto& fault : vt::test::ellipsisedTexts (recordIn (panel, percent), whole))
            ADD_FAILURE() << name << " at " << percent << " %: " << fault;
}

TEST (PanelTextFit, SynthPanelTextsAreWholeAtEveryScale)
{
    const vt::test::ScopedGlobalSettings keepSettings;
    const PanelCase cases[] {
        { "defaults (cutoff 20.0 kHz, level -8.0 dB)", [] (BuiltInSynth&) {} },
        { "cutoff 12.3 kHz, level -58.9 dB, 8 voices, 100 ct", [] (BuiltInSynth& s) {
             s.setFilterCutoff (12345.0);
             s.setLevelDb (-58.9f);
             s.setUnisonVoices (8);
             s.setDetune (100.0);
         } },
        { "longest times, +12 semitones, -3 octaves", [] (BuiltInSynth& s) {
             for (auto set : { &BuiltInSynth::setAttack, &BuiltInSynth::setHold, &BuiltInSynth::setDecay, &BuiltInSynth::setRelease })
                 (s.*set) (9.99);
             s.setSemitones (-12);
             s.setOctave (-3);
         } },
    };
    for (const auto& c : cases)
    {
        BuiltInSynth synth;
        c.setSynth (synth);
        BuiltInSynthPanel panel;
        panel.setSynth (&synth);
        expectWholeAtEveryScale (juce::String ("synth panel, ") + c.name, panel);
    }
}

TEST (PanelTextFit, SamplerPanelTextsAreWholeAtEveryScale)
{
    const vt::test::ScopedGlobalSettings keepSettings;
    BuiltInSampler sampler;
    BuiltInSamplerPanel panel;
    panel.setSampler (&sampler);
    expectWholeAtEveryScale ("sampler panel", panel);
}
} // namespace panel_text_fit_test
