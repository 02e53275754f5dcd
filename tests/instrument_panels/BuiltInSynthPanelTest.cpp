/*
 * Drives the built-in synth's panel with presses, drags and double clicks and checks what arrives
 * in the engine. Most tests use a rig that joins an engine to a panel and paints once; knob and
 * button positions are then read from the panel's layout, so the tests depend on a paint coming
 * before the pointer events. A drag goes through press, dragTo and release, and its effect is read
 * back through the engine's getters or the gesture callback. The last test needs no panel and
 * checks the layout function's rectangles directly.
 */
#include "PanelTestSupport.h"

#include "core/BuiltInSynthSlots.h"
#include "instrument_panels/BuiltInSynthPanel.h"
#include "instruments/synth/BuiltInSynth.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

using namespace vt::panels;

namespace
{
struct SynthPanelRig
{
    explicit SynthPanelRig (int w = 900, int h = 600)
    {
        // The engine has to be set before the paint, since a panel without one paints just its
        // frame.
        panel.setSynth (&synth);
        vt::test::paintToImage (panel, w, h);
    }
    // The index is not checked, so knob must lie between 0 and numSynthKnobs - 1.
    juce::Point<float> centre (int knob) const { return knobCentreFromTop (panel.getLayout().knobTops[static_cast<size_t> (knob)]); }
    /** Press on a knob and drag straight up by dy pixels (negative is down), in one event. */
    void dragKnob (int knob, float dy)
    {
        // The centre is taken once, before the press, so that press and drag share one origin.
        // Screen y grows downwards, hence the minus sign on dy.
        const auto c = centre (knob);
        panel.press (c);
        panel.dragTo (c.translated (0.0f, -dy));
        panel.release();
    }
    // Members are destroyed in reverse order, so the engine must stay declared before the panel:
    // it then outlives a panel that still ends a gesture while going away.
    BuiltInSynth synth;
    BuiltInSynthPanel panel;
};
} // namespace

TEST (BuiltInSynthPanel, WithoutAnEngineOnlyTheFrameIsPaintedAndClicksDoNothing)
{
    BuiltInSynthPanel panel;
    int samplerRequests = 0;
    panel.onSamplerTab = [&] { ++samplerRequests; };
    const auto empty = vt::test::paintToImage (panel, 900, 600);
    // A point inside where the oscillator card goes is background (or its faint grid).
    const auto bg = juce::Colour (0xff0b1120);
    const auto px = empty.getPixelAt (101, 101);
    EXPECT_LE (std::abs (px.getRed() - bg.getRed()), 4);
    EXPECT_LE (std::abs (px.getBlue() - bg.getBlue()), 4);
    panel.press ({ 900.0f - 44.0f, 21.0f }); // where "Sampler" would be
    panel.doubleClick ({ 100.0f, 200.0f });
    EXPECT_EQ (samplerRequests, 0);
    // -1 means that no knob is held.
    EXPECT_EQ (panel.getDraggedKnob(), -1);

    BuiltInSynth synth;
    panel.setSynth (&synth);
    const auto full = vt::test::paintToImage (panel, 900, 600);
    // The same pixel on the same panel has to change once an engine is set, which shows that the
    // first paint really left the card out.
    EXPECT_NE (full.getPixelAt (101, 101), px);
    panel.press (panel.getLayout().samplerTab.getCentre());
    EXPECT_EQ (samplerRequests, 1);
}

TEST (BuiltInSynthPanel, SteppedKnobsCountWholeStepsFromThePress)
{
    struct Case
    {
        int knob;
        float dy;
        int expected;
    };
    // Steps count full distances, without rounding: 65 px on the wave knob holds two steps of 30,
    // while 29 px holds none. Waveforms wrap, so one step down from 0 gives 4. Octave and voices
    // stop at their ends instead: 1000 px up ends at octave 3, and 500 px down stays at 1 voice.
    // Voices start from 1, so two steps up give 3.
    const Case cases[] {
        { waveKnob, 65.0f, 2 },   // Sine -> Triangle
        { waveKnob, -30.0f, 4 },  // Sine -> Pulse, wrapped
        { waveKnob, 29.0f, 0 },
        { octaveKnob, 24.0f, 0 },
        { octaveKnob, 25.0f, 1 },
        { octaveKnob, 1000.0f, 3 },
        { semitoneKnob, -36.0f, -3 },
        { voicesKnob, 50.0f, 3 },
        { voicesKnob, -500.0f, 1 },
    };
    for (const auto& c : cases)
    {
        // A new rig for each case starts from the engine's defaults; with a shared one the steps
        // would add up from case to case.
        SynthPanelRig rig;
        rig.dragKnob (c.knob, c.dy);
        // The last branch takes any knob not named before it as the voices knob, so a case for
        // another knob needs a branch of its own.
        const int got = c.knob == waveKnob ? rig.synth.getWaveform() : c.knob == octaveKnob ? rig.synth.getOctave()
                      : c.knob == semitoneKnob                      ? rig.synth.getSemitones()
                                                                    : rig.synth.getUnisonVoices();
        EXPECT_EQ (got, c.expected) << c.knob << " by " << c.dy;
    }
}

TEST (BuiltInSynthPanel, ContinuousKnobsFollowEachDragEvent)
{
    SynthPanelRig rig;
    rig.synth.setAttack (0.1);
    rig.dragKnob (attackKnob, 10.0f);
    // The step grows with the value, and a small fixed part is added: 0.1 + 0.02 + 0.001 = 0.121.
    // Without the fixed part a time of 0 could never be dragged up again.
    EXPECT_NEAR (rig.synth.getAttack(), 0.1 + 0.02 * 10 * 0.1 + 0.0001 * 10, 1e-9);
    rig.dragKnob (attackKnob, 100000.0f);
    EXPECT_DOUBLE_EQ (rig.synth.getAttack(), 32.0);
    rig.dragKnob (releaseKnob, -100000.0f);
    EXPECT_DOUBLE_EQ (rig.synth.getRelease(), 0.0);

    rig.synth.setFilterCutoff (1000.0);
    rig.dragKnob (cutoffKnob, 10.0f);
    // The cutoff moves by 0.03 per pixel in its natural logarithm, so 10 px multiply it by e^0.3,
    // from 1000 to about 1350 Hz.
    EXPECT_NEAR (rig.synth.getFilterCutoff(), std::exp (std::log (1000.0) + 0.3), 1e-6);

    rig.dragKnob (levelKnob, 100.0f);
    EXPECT_FLOAT_EQ (rig.synth.getLevelDb(), 6.0f);
    rig.dragKnob (detuneKnob, 20.0f);
    // Half a unit per pixel: the default 25 plus 20 * 0.5.
    EXPECT_DOUBLE_EQ (rig.synth.getDetune(), 35.0);

    // Several events: each uses the distance since the previous one.
    const auto c = rig.centre (sustainKnob);
    rig.panel.press (c);
    for (int i = 1; i <= 10; ++i)
        rig.panel.dragTo (c.translated (0.0f, -static_cast<float> (i)));
    rig.panel.release();
    // Ten moves of 1 px at 0.005 each take the default 0.7 to 0.75. If each event counted from the
    // press instead, the distances would add up to 55 px and give 0.975.
    EXPECT_NEAR (rig.synth.getSustain(), 0.75, 1e-9);
}

// A knob taken hold of and let go of is one gesture, and the setting the host's parameters
// reach for that knob is the one its drag moves, and no other.
TEST (BuiltInSynthPanel, AKnobsGestureNamesTheSettingItsDragMoves)
{
    for (int knob = 0; knob < numSynthKnobs; ++knob)
    {
        SynthPanelRig rig;
        rig.synth.setFilterCutoff (1000.0);
        // Resonance rests at 0 by default, where the downward drag below could not change it.
        rig.synth.setFilterResonance (0.5);
        std::vector<std::pair<int, bool>> gestures;
        rig.panel.onKnobGesture = [&] (int k, bool begins) { gestures.emplace_back (k, begins); };
        std::array<float, vt::core::builtInSlotCount> before {};
        for (int s = 0; s < vt::core::builtInSlotCount; ++s)
            before[static_cast<size_t> (s)] = vt::core::builtInSlotValue (rig.synth, s);

        rig.dragKnob (knob, -20.0f);

        EXPECT_EQ (gestures, (std::vector<std::pair<int, bool>> { { knob, true }, { knob, false } })) << knob;
        const int reached = hostReachedSettingOfKnob (knob);
        // Two bools are compared, so this fails both when the named setting stays put and when
        // another one moves. If reached matches no slot, none may change.
        for (int s = 0; s < vt::core::builtInSlotCount; ++s)
            EXPECT_EQ (vt::core::builtInSlotValue (rig.synth, s) != before[static_cast<size_t> (s)], s == reached)
                << "knob " << knob << ", setting " << vt::core::builtInSlotNames[s];
    }
    // A press beside every knob is no gesture.
    SynthPanelRig rig;
    int gestures = 0;
    rig.panel.onKnobGesture = [&] (int, bool) { ++gestures; };
    rig.panel.press ({ 5.0f, 5.0f });
    // Letting go with no knob held must not report an end either.
    rig.panel.release();
    EXPECT_EQ (gestures, 0);
}

// A panel that goes away with a knob in the hand ends that knob's gesture, once; one whose
// knob was let go of ends nothing more.
TEST (BuiltInSynthPanel, APanelGoneWithAKnobInTheHandEndsItsGesture)
{
    for (const bool letGo : { false, true })
    {
        // Declared outside the rig's scope because the callback still writes to it while the panel
        // is being destroyed.
        std::vector<std::pair<int, bool>> gestures;
        {
            SynthPanelRig rig;
            rig.panel.onKnobGesture = [&] (int k, bool begins) { gestures.emplace_back (k, begins); };
            const auto c = rig.centre (resonanceKnob);
            rig.panel.press (c);
            rig.panel.dragTo (c.translated (0.0f, -30.0f));
            if (letGo)
                rig.panel.release();
        }
        EXPECT_EQ (gestures, (std::vector<std::pair<int, bool>> { { resonanceKnob, true }, { resonanceKnob, false } }))
            << (letGo ? "let go of, then gone" : "gone with the knob in the hand");
    }
}

TEST (BuiltInSynthPanel, AClickNearTwoKnobsTakesTheFirstPainted)
{
    SynthPanelRig rig (300, 600); // narrow: the oscillator knobs sit about 21 px apart
    const auto a = rig.centre (waveKnob), b = rig.centre (octaveKnob);
    // Two reaches of 30 px overlap only when the centres are less than 60 px apart; without that
    // the point below would prove nothing.
    ASSERT_LT (a.getDistanceFrom (b), 60.0f);
    // At 70 % of the way the point is nearer to OCT, yet WAVE must win: paint order decides, not
    // distance.
    const juce::Point<float> nearerB (a.x + (b.x - a.x) * 0.7f, a.y);
    EXPECT_EQ (rig.panel.hitTestKnob (nearerB), waveKnob);
    // Out of WAVE's reach, between OCT and SEMI: OCT, painted before SEMI.
    const auto c = rig.centre (semitoneKnob);
    // One pixel past the middle makes SEMI the nearer knob, so choosing by distance would give the
    // wrong answer here too.
    const juce::Point<float> betweenBandC ((b.x + c.x) * 0.5f + 1.0f, b.y);
    ASSERT_GE (betweenBandC.getDistanceFrom (a), 30.0f);
    EXPECT_EQ (rig.panel.hitTestKnob (betweenBandC), octaveKnob);
    EXPECT_EQ (rig.panel.hitTestKnob ({ 5.0f, 5.0f }), -1);
}

TEST (BuiltInSynthPanel, TuningPopoverDragsPresetsAndDefault)
{
    SynthPanelRig rig;
    rig.panel.press (rig.panel.getLayout().tuningIcon.getCentre());
    ASSERT_TRUE (rig.panel.isTuningPopoverOpen());
    // The paint comes before the value box is read, so that the layout holds the open popover's
    // rectangles.
    vt::test::paintToImage (rig.panel, 900, 600);
    const auto box = rig.panel.getLayout().tuningValueBox.getCentre();
    rig.panel.press (box);
    rig.panel.dragTo (box.translated (0.0f, -50.0f));
    // 0.2 Hz per pixel: 50 px up from 440 gives 450. The two longer drags then stop at the limits,
    // 480 and 400.
    EXPECT_NEAR (rig.synth.getTuningReference(), 450.0, 1e-9);
    rig.panel.dragTo (box.translated (0.0f, -5000.0f));
    EXPECT_DOUBLE_EQ (rig.synth.getTuningReference(), 480.0);
    rig.panel.dragTo (box.translated (0.0f, 5000.0f));
    EXPECT_DOUBLE_EQ (rig.synth.getTuningReference(), 400.0);
    rig.panel.release();

    rig.panel.press (rig.panel.getLayout().presets[2].getCentre());
    EXPECT_DOUBLE_EQ (rig.synth.getTuningReference(), 430.539);
    // A preset counts as selected within a small tolerance: 430.545 is 0.006 from 430.539 and
    // matches, 430.56 is 0.021 away and gives -1.
    EXPECT_EQ (selectedTuningPreset (430.545), 2);
    EXPECT_EQ (selectedTuningPreset (430.56), -1);
    EXPECT_EQ (selectedTuningPreset (432.0), 1);
    rig.panel.doubleClick (box);
    EXPECT_DOUBLE_EQ (rig.synth.getTuningReference(), 440.0);

    // Closed again, its rectangles are out of reach.
    rig.panel.press (rig.panel.getLayout().tuningIcon.getCentre());
    vt::test::paintToImage (rig.panel, 900, 600);
    EXPECT_EQ (rig.panel.getLayout().tuningValueBox, hiddenRect);
}

TEST (BuiltInSynthPanel, DoubleClickRestoresEveryDefault)
{
    SynthPanelRig rig;
    // Knobs that rest at 0, such as hold and drive, have to go up to leave their default; the
    // cutoff goes down from its 20000.
    for (int k = 0; k < numSynthKnobs; ++k)
        rig.dragKnob (k, k == cutoffKnob ? -40.0f : 37.0f);
    for (int k = 0; k < numSynthKnobs; ++k)
        rig.panel.doubleClick (rig.centre (k));
    const auto& s = rig.synth;
    EXPECT_EQ (s.getWaveform(), 0);
    EXPECT_EQ (s.getOctave(), 0);
    EXPECT_EQ (s.getSemitones(), 0);
    EXPECT_FLOAT_EQ (s.getLevelDb(), -8.0f);
    EXPECT_DOUBLE_EQ (s.getPhaseOffset(), 0.0);
    EXPECT_DOUBLE_EQ (s.getPhaseRandom(), 1.0);
    EXPECT_EQ (s.getUnisonVoices(), 1);
    EXPECT_DOUBLE_EQ (s.getDetune(), 25.0);
    EXPECT_DOUBLE_EQ (s.getAttack(), 0.005);
    EXPECT_DOUBLE_EQ (s.getHold(), 0.0);
    EXPECT_DOUBLE_EQ (s.getDecay(), 0.1);
    EXPECT_DOUBLE_EQ (s.getSustain(), 0.7);
    EXPECT_DOUBLE_EQ (s.getRelease(), 0.05);
    EXPECT_DOUBLE_EQ (s.getFilterCutoff(), 20000.0);
    EXPECT_DOUBLE_EQ (s.getFilterResonance(), 0.0);
    EXPECT_DOUBLE_EQ (s.getFilterDrive(), 0.0);
}

TEST (BuiltInSynthPanel, FilterToggleAndResponseSelectorWrap)
{
    SynthPanelRig rig;
    const auto& l = rig.panel.getLayout();
    const bool wasOn = rig.synth.isFilterEnabled();
    rig.panel.press (l.filterToggle.getCentre());
    EXPECT_NE (rig.synth.isFilterEnabled(), wasOn);
    // 4 is the last type: a press right of the selector's centre steps on and wraps to 0, one left
    // of it steps back and wraps to 4.
    rig.synth.setFilterType (4);
    rig.panel.press (l.responseSelector.getCentre().translated (20.0f, 0.0f));
    EXPECT_EQ (rig.synth.getFilterType(), 0);
    rig.panel.press (l.responseSelector.getCentre().translated (-20.0f, 0.0f));
    EXPECT_EQ (rig.synth.getFilterType(), 4);
}

TEST (BuiltInSynthPanel, SpaceReachesTheEditorOtherKeysDoNot)
{
    vt::test::NullProcessor processor;
    vt::test::KeyCountingEditor editor (processor);
    BuiltInSynthPanel panel;
    editor.addAndMakeVisible (panel);
    // Calling keyPressed directly bypasses the framework's own passing of unused keys to the
    // parent, so the single key counted below is the space the panel handed on itself.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (editor.keys, 1);
}

TEST (BuiltInSynthPanel, KnobsStayInTheirCardsWithTheTuningPopoverOpen)
{
    // The panel areas of the smallest windows at 100, 125 and 150 %, then larger ones.
    for (const auto& [w, h] : { std::pair { 588.0f, 306.0f }, std::pair { 738.0f, 384.0f }, std::pair { 888.0f, 462.0f }, std::pair { 900.0f, 600.0f },
                                std::pair { 1400.0f, 850.0f }, std::pair { 1200.0f, 620.0f } })
        for (bool open : { false, true })
        {
            const auto l = layoutSynthPanel (w, h, open, 40.0f);
            // Knob indexes run card by card, so the last knob of a card is enough to pick the
            // section.
            for (int k = 0; k < numSynthKnobs; ++k)
            {
                // A knob reaches from its top to its label, about 64 px.
                const auto& card = l.sections[k <= randKnob ? 0u : k <= detuneKnob ? 1u : k <= releaseKnob ? 2u : 3u];
                EXPECT_LE (l.knobTops[static_cast<size_t> (k)].y + 64.0f, card.getBottom() + 1.0f) << w << "x" << h << " open " << open << " knob " << k;
            }
            EXPECT_GE (l.footer.getY(), l.sections[3].getBottom()) << w << "x" << h;
            if (open)
            {
                // The open popover must start below the waveform view and still have room for the
                // third preset.
                EXPECT_GE (l.popover.getY(), l.waveView.getBottom());
                EXPECT_TRUE (l.popover.contains (l.presets[2]));
            }
        }
}
