// The built-in Synth and Sampler panels in the area the editor gives them at the smallest
// window of each UI scale and at the default size: every control can be scrolled into view
// with the wheel and used there, a scrolled panel keeps the wheel from its knobs, the
// waveform's zoom hands the wheel on at its end, and no text lies over another control.
#include "PanelTestSupport.h"

#include "editor/EditorLayout.h"
#include "instrument_panels/BuiltInSamplerPanel.h"
#include "instrument_panels/BuiltInSynthPanel.h"
#include "instrument_panels/SamplerControls.h"
#include "instruments/sampler/BuiltInSampler.h"
#include "instruments/sampler/SamplerTestSupport.h"
#include "instruments/synth/BuiltInSynth.h"
#include "pianoroll/WindowSizes.h"
#include "support/TextRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

using namespace vt::panels;

namespace
{
/** One notch of a mouse wheel as the X server reports it. */
constexpr float notch = 50.0f / 256.0f;

/** The synth tab's panel area in a window of that size (the editor's body layout). */
juce::Rectangle<int> panelArea (const vt::test::WindowSize& size)
{
    return vt::editor::layoutBody (size.width, size.height, static_cast<float> (size.percent) / 100.0f, false).synthView;
}

/** A turn of the wheel over a point of a component, as the framework delivers it. */
void wheelAt (juce::Component& c, juce::Point<float> p, float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    static int turn = 0;
    const auto time = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (++turn);
    c.mouseWheelMove ({ juce::Desktop::getInstance().getMainMouseSource(), p, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f,
                        0.0f, &c, &c, time, p, time, 0, false },
                      wheel);
}

struct Control
{
    juce::String name;
    juce::Rectangle<float> area;
    bool isKnob = false;
};

/** A panel with its engine, painted at one size; what the tests read of it. */
class PanelRig
{
public:
    virtual ~PanelRig() = default;
    virtual juce::Component& panel() = 0;
    /** Every control where the last paint put it, in the panel's pixels. */
    virtual std::vector<Control> controls() const = 0;
    /** Every setting a control changes. */
    virtual std::vector<double> settings() const = 0;
    /** Drags a knob up by 30 px from its centre. */
    virtual void turnKnob (juce::Point<float> centre) = 0;

    void paint() { vt::test::paintToImage (panel(), size.getWidth(), size.getHeight()); }
    juce::Rectangle<float> shown() const { return size.withZeroOrigin().toFloat(); }
    /** The controls not wholly in view. */
    std::vector<juce::String> outOfView() const
    {
        std::vector<juce::String> out;
        for (const auto& c : controls())
            if (! shown().contains (c.area))
                out.push_back (c.name);
        return out;
    }
    /** A turn of the wheel over the panel's left margin, where no control lies, then a paint. */
    void wheelOnMargin (float deltaY)
    {
        wheelAt (panel(), { 3.0f, shown().getCentreY() }, deltaY);
        paint();
    }

    juce::Rectangle<int> size;
};

class SynthRig final : public PanelRig
{
public:
    explicit SynthRig (juce::Rectangle<int> area)
    {
        size = area;
        synthPanel.setSynth (&synth);
        paint();
    }
    juce::Component& panel() override { return synthPanel; }
    std::vector<Control> controls() const override
    {
        const auto& l = synthPanel.getLayout();
        std::vector<Control> out { { "Synth tab", l.synthTab }, { "Sampler tab", l.samplerTab }, { "tuning icon", l.tuningIcon },
                                   { "filter switch", l.filterToggle }, { "filter type", l.responseSelector } };
        // A knob is drawn from its arc, 4 px over its top, to its label, 64 px under it.
        for (int k = 0; k < numSynthKnobs; ++k)
        {
            const auto top = l.knobTops[static_cast<size_t> (k)];
            out.push_back ({ synthKnobView (synth, k).label, { top.x - 28.0f, top.y - 4.0f, 56.0f, 68.0f }, true });
        }
        return out;
    }
    std::vector<double> settings() const override
    {
        const auto& s = synth;
        return { static_cast<double> (s.getWaveform()), static_cast<double> (s.getOctave()), static_cast<double> (s.getSemitones()),
                 s.getLevelDb(), s.getPhaseOffset(), s.getPhaseRandom(), static_cast<double> (s.getUnisonVoices()), s.getDetune(),
                 s.getAttack(), s.getHold(), s.getDecay(), s.getSustain(), s.getRelease(), s.getFilterCutoff(),
                 s.getFilterResonance(), s.getFilterDrive(), static_cast<double> (s.getFilterType()), s.isFilterEnabled() ? 1.0 : 0.0 };
    }
    void turnKnob (juce::Point<float> centre) override
    {
        synthPanel.press (centre);
        synthPanel.dragTo (centre.translated (0.0f, -30.0f));
        synthPanel.release();
    }

    BuiltInSynth synth;
    BuiltInSynthPanel synthPanel;
};

class SamplerRig final : public PanelRig
{
public:
    explicit SamplerRig (juce::Rectangle<int> area)
    {
        size = area;
        samplerPanel.setSampler (&sampler);
        // A second of a sine, so that the waveform, its markers and every control are painted.
        std::vector<float> wave (48000);
        for (size_t i = 0; i < wave.size(); ++i)
            wave[i] = 0.5f * static_cast<float> (std::sin (0.01 * static_cast<double> (i)));
        sampler.publishSample (vt::test::sampler::makeSample ({ wave }, 48000.0, 60));
        sampler.setFilterResonance (0.5); // mid-way: a turn either way shows
        paint();
    }
    juce::Component& panel() override { return samplerPanel; }
    std::vector<Control> controls() const override
    {
        const auto& l = samplerPanel.getLayout();
        std::vector<Control> out { { "LOAD", l.loadButton },     { "Synth switch", l.synthSwitch }, { "Sampler switch", l.samplerSwitch },
                                   { "waveform", l.waveform },   { "ROOT", l.rootBox },             { "filter power", l.powerBox } };
        for (const auto& s : l.selectors)
            out.push_back ({ samplerSelectorView (sampler, s.controlId, {}).label, s.area });
        for (const auto& k : l.knobs)
            out.push_back ({ samplerKnobView (sampler, k.controlId).label, samplerKnobArea (k), true });
        return out;
    }
    std::vector<double> settings() const override
    {
        const auto& s = sampler;
        return { static_cast<double> (s.getOctave()), static_cast<double> (s.getSemitones()), s.getLevelDb(), s.getAttack(), s.getHold(),
                 s.getDecay(), s.getSustain(), s.getRelease(), s.getFilterCutoff(), s.getFilterResonance(),
                 static_cast<double> (s.getFilterType()), s.isFilterEnabled() ? 1.0 : 0.0, s.isHermite() ? 1.0 : 0.0,
                 static_cast<double> (samplerLoopMode (s)) };
    }
    void turnKnob (juce::Point<float> centre) override
    {
        samplerPanel.press (centre);
        samplerPanel.dragTo (centre.translated (0.0f, -30.0f), false);
        samplerPanel.release();
    }

    BuiltInSampler sampler;
    BuiltInSamplerPanel samplerPanel;
};

enum class Kind
{
    synth,
    sampler
};

std::unique_ptr<PanelRig> makeRig (Kind kind, const vt::test::WindowSize& size)
{
    if (kind == Kind::synth)
        return std::make_unique<SynthRig> (panelArea (size));
    return std::make_unique<SamplerRig> (panelArea (size));
}

juce::String nameOf (Kind kind, const vt::test::WindowSize& size)
{
    return juce::String (kind == Kind::synth ? "Synth" : "Sampler") + " panel in " + size.name;
}

/** A few rectangles of each panel at the default size, as they have always been there. */
void expectDefaultLayout (PanelRig& rig)
{
    using R = juce::Rectangle<float>;
    if (auto* synth = dynamic_cast<SynthRig*> (&rig))
    {
        const auto& l = synth->synthPanel.getLayout();
        EXPECT_EQ (l.sections[0], R (8.0f, 44.0f, 683.0f, 342.0f));
        EXPECT_EQ (l.sections[3], R (697.0f, 392.0f, 683.0f, 342.0f));
        EXPECT_EQ (l.footer, R (0.0f, 738.0f, 1388.0f, 18.0f));
        EXPECT_EQ (l.knobTops[driveKnob], juce::Point<float> (1098.5f, 636.0f));
        return;
    }
    const auto& l = dynamic_cast<SamplerRig&> (rig).samplerPanel.getLayout();
    EXPECT_EQ (l.waveform, R (10.0f, 44.0f, 1368.0f, 100.0f));
    EXPECT_EQ (l.filterSection, R (697.0f, 234.0f, 681.0f, 516.0f));
    EXPECT_NEAR (l.envelopeGraph.getHeight(), 180.6f, 0.01f);
    EXPECT_NEAR (l.knobs[9].top, 506.6f, 0.01f);
}

/** The last knob wholly in view. */
std::optional<Control> knobInView (const PanelRig& rig)
{
    std::optional<Control> out;
    for (const auto& c : rig.controls())
        if (c.isKnob && rig.shown().contains (c.area))
            out = c;
    return out;
}
} // namespace

TEST (PanelScroll, TheWheelBringsEveryControlIntoViewWhereItCanBeUsed)
{
    for (const auto& size : vt::test::windowSizes)
        for (const auto kind : { Kind::synth, Kind::sampler })
        {
            SCOPED_TRACE (nameOf (kind, size).toStdString());
            auto rig = makeRig (kind, size);
            const auto atRest = rig->controls();
            std::set<juce::String> seen;
            const auto noteShown = [&] {
                for (const auto& c : rig->controls())
                    if (rig->shown().contains (c.area))
                        seen.insert (c.name);
            };
            noteShown();
            // Down to the end and a few notches more.
            for (int i = 0; i < 12; ++i)
            {
                rig->wheelOnMargin (-notch);
                noteShown();
            }
            for (const auto& c : atRest)
                EXPECT_TRUE (seen.count (c.name) > 0) << c.name << " at " << c.area.toString() << " never came into view";

            // At the end, the last knob works where it is shown.
            const auto last = rig->controls().back();
            ASSERT_TRUE (rig->shown().contains (last.area)) << last.name << " at " << last.area.toString();
            const auto before = rig->settings();
            rig->turnKnob (last.area.getCentre());
            EXPECT_NE (rig->settings(), before) << last.name << " did not turn";

            // And back up to the top: everything is where it was.
            for (int i = 0; i < 12; ++i)
                rig->wheelOnMargin (notch);
            const auto back = rig->controls();
            ASSERT_EQ (back.size(), atRest.size());
            for (size_t i = 0; i < back.size(); ++i)
                EXPECT_EQ (back[i].area, atRest[i].area) << back[i].name;
        }
}

TEST (PanelScroll, AScrolledPanelTakesTheWheelFromItsKnobsAFittingOneLeavesItThere)
{
    for (const auto& size : vt::test::windowSizes)
        for (const auto kind : { Kind::synth, Kind::sampler })
        {
            SCOPED_TRACE (nameOf (kind, size).toStdString());
            auto rig = makeRig (kind, size);
            const bool mustScroll = ! rig->outOfView().empty();
            const auto knob = knobInView (*rig);
            ASSERT_TRUE (knob.has_value());
            const auto before = rig->settings();
            const auto at = rig->controls().front().area;
            wheelAt (rig->panel(), knob->area.getCentre(), -notch);
            rig->paint();
            const bool moved = rig->controls().front().area != at;
            if (mustScroll)
                EXPECT_TRUE (moved) << "the panel did not scroll";
            if (size.width == vt::test::defaultSize.width)
            {
                EXPECT_FALSE (moved) << "the panel moved at the default size";
                expectDefaultLayout (*rig);
            }
            if (moved)
            {
                EXPECT_LT (rig->controls().front().area.getY(), at.getY());
                EXPECT_EQ (rig->settings(), before) << "the wheel over " << knob->name << " changed a setting";
            }
            else if (kind == Kind::sampler)
            {
                // Where the panel does not scroll its knobs keep the wheel, as they always had it.
                EXPECT_NE (rig->settings(), before) << knob->name << " gave up the wheel";
            }
        }
}

TEST (PanelScroll, TheWaveformZoomsWithTheWheelUntilItsEndThenThePanelScrolls)
{
    SamplerRig rig (panelArea (vt::test::smallest100));
    ASSERT_FALSE (rig.outOfView().empty()) << "the panel is taller than its area";
    const auto waveCentre = [&] { return rig.samplerPanel.getLayout().waveform.getCentre(); };
    const auto top = [&] { return rig.samplerPanel.getLayout().loadButton.getY(); };
    const float atRest = top();

    // The whole sample is shown: it cannot zoom out, so the turn down scrolls the panel.
    wheelAt (rig.samplerPanel, waveCentre(), -notch);
    rig.paint();
    EXPECT_EQ (rig.samplerPanel.getView(), (SampleView {}));
    EXPECT_LT (top(), atRest) << "the turn over the whole waveform did not scroll";

    // Up over the waveform zooms in and stays put; down zooms out, then scrolls again.
    rig.wheelOnMargin (10.0f * notch);
    ASSERT_EQ (top(), atRest);
    wheelAt (rig.samplerPanel, waveCentre(), notch);
    rig.paint();
    EXPECT_NE (rig.samplerPanel.getView(), (SampleView {}));
    EXPECT_EQ (top(), atRest);
    int notches = 0;
    while (top() == atRest && notches++ < 40)
    {
        wheelAt (rig.samplerPanel, waveCentre(), -notch);
        rig.paint();
    }
    EXPECT_EQ (rig.samplerPanel.getView(), (SampleView {}));
    EXPECT_LT (top(), atRest) << "the waveform kept the wheel at its end";
}

TEST (PanelScroll, NoTextLiesOverAnotherControlAtEitherEndOfTheScroll)
{
    for (const auto& size : vt::test::windowSizes)
        for (const auto kind : { Kind::synth, Kind::sampler })
            for (const bool atBottom : { false, true })
            {
                SCOPED_TRACE ((nameOf (kind, size) + (atBottom ? ", scrolled to the end" : ", at the top")).toStdString());
                auto rig = makeRig (kind, size);
                if (atBottom)
                    for (int i = 0; i < 12; ++i)
                        rig->wheelOnMargin (-notch);
                const auto record = vt::test::recordPaint (rig->panel());
                const auto controls = rig->controls();
                const auto inside = [] (const juce::Rectangle<float>& ink, const Control& c) { return c.area.expanded (1.0f).contains (ink); };
                for (const auto& run : record.runs)
                {
                    // A control's own texts lie inside it; any other text stays clear of every control.
                    if (std::any_of (controls.begin(), controls.end(), [&] (const Control& c) { return inside (run.ink, c); }))
                        continue;
                    for (const auto& c : controls)
                    {
                        const auto both = c.area.getIntersection (run.ink);
                        if (both.getWidth() > 1.0f && both.getHeight() > 1.0f)
                            ADD_FAILURE() << vt::test::describe (run) << " lies across " << c.name << " at " << c.area.toString();
                    }
                }
                for (const auto& [a, b] : vt::test::overlappingRuns (record.runs, 0.0f))
                    ADD_FAILURE() << "over each other: " << vt::test::describe (*a) << " and " << vt::test::describe (*b);
            }
}
