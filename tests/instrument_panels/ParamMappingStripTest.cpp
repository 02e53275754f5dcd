/*
 * Tests the strip that binds the processor's mappable slots to parameters of a loaded instrument,
 * from its layout and glow functions up to learning on a real plugin. The learning tests share
 * StripRig, which builds a processor in a temporary folder, loads the instrument and attaches a
 * strip. A learn is one click, some parameter moves and a second click; the outcome is then read
 * from the processor's slot, the drop-down and the name given to the host. Tests that use the rig
 * must assert that loading worked before they touch the instrument's parameters.
 */
#include "PanelTestSupport.h"

#include "core/MappableParameter.h"
#include "editor/EditorLayout.h"
#include "instrument_panels/MappingStripLayout.h"
#include "instrument_panels/ParamMappingStrip.h"
#include "platform/SpecialFolders.h"
#include "pianoroll/WindowSizes.h"
#include "support/PumpUntil.h"
#include "support/RectanglesApart.h"
#include "support/TextFitChecks.h"

#include <gtest/gtest.h>

using namespace vt::panels;

namespace
{
// The plugin load reports through a callback and triggerClick only posts its click, so both are
// waited for by pumping messages.
constexpr vt::test::PumpUntil pumpUntil { 60000 };

/** The processor with the test VST3 instrument loaded, and a strip on it. */
struct StripRig
{
    StripRig()
    {
        // TemporaryFile only picks an unused name, so the folder has to be made here.
        root.getFile().createDirectory();
        // A VST3 bundle keeps its binary under Contents and an architecture folder, so three
        // parents up from the binary is the bundle itself.
        const auto bundle = juce::File (VT_TEST_VST3_PLAIN).getParentDirectory().getParentDirectory().getParentDirectory();
        int calls = 0;
        // A success adds 1 and a failure 100. Either ends the wait, but only a single success
        // leaves exactly 1 and sets loaded.
        processor.pluginHost.loadPluginFromFile (bundle.getFullPathName(), [&] (bool ok, juce::String) { calls += ok ? 1 : 100; });
        loaded = pumpUntil ([&] { return calls > 0; }) && calls == 1;
        strip.setProcessor (&processor);
        strip.setSynthInfo ("Test Synth", {}, 0);
        strip.setSize (800, 40);
        if (loaded)
            for (int i = 0; i < params().size(); ++i)
                if (params()[i]->isAutomatable())
                    automatable.push_back (i);
    }
    // Needs a loaded instrument, as the pointer is not checked; the constructor therefore calls it
    // only when loading worked.
    const juce::Array<juce::AudioProcessorParameter*>& params() { return processor.pluginHost.getInstrument()->getParameters(); }
    /** Learn, move the given parameters by the given amounts, Learn again. */
    void learn (std::initializer_list<std::pair<int, float>> moves)
    {
        // Everything returns to 0.5 before listening starts, so moves from an earlier learn do not
        // count and a delta of 0.3 ends at 0.8.
        for (auto* p : params())
            p->setValue (0.5f);
        learnClick();
        for (const auto& [index, delta] : moves)
            params()[index]->setValue (0.5f + delta);
        learnClick();
    }
    // Flips the toggle silently and calls the handler directly. The handler thus runs once, sees
    // the new state as after a real click, and has finished on return, with no messages to pump.
    void learnClick()
    {
        strip.learnButton.setToggleState (! strip.learnButton.getToggleState(), juce::dontSendNotification);
        strip.onLearnClicked();
    }
    // Takes the zero-based slot, while the drop-down's ids start at 1.
    juce::String hostName (int slot) { return processor.getMappableParameter (slot)->getName (128); }

    juce::TemporaryFile root;
    /** Deletes the folder after every member that may write into it has gone. */
    struct FolderGuard
    {
        juce::File folder;
        ~FolderGuard() { folder.deleteRecursively(); }
    } guard { root.getFile() };
    // Stands before the processor so that the override is in force while the processor is built
    // and until it has been destroyed.
    vt::platform::ScopedFolderOverride folders { root.getFile() };
    VeltrancioAudioProcessor processor;
    // Declared after the processor it points to, so it goes first.
    ParamMappingStrip strip;
    bool loaded = false;
    // Indices into params(), in ascending order; the tie test relies on that list's numbering.
    std::vector<int> automatable;
};
} // namespace

TEST (ParamMappingStrip, LayoutOfAnEightHundredPixelStrip)
{
    const auto l = layoutMappingStrip (800, 40, true, 200.0f);
    // The long name's guide button ends at 244: the centred group moves from 232 to 4 px past it.
    EXPECT_EQ (l.help, juce::Rectangle<int> (248, 4, 24, 32));
    // The group runs on with 4 px gaps: 248 + 24 + 4 = 276, then 276 + 180 + 4 = 460, then 460 +
    // 80 + 4 = 544.
    EXPECT_EQ (l.slots, juce::Rectangle<int> (276, 4, 180, 32));
    EXPECT_EQ (l.learn, juce::Rectangle<int> (460, 4, 80, 32));
    EXPECT_EQ (l.clear, juce::Rectangle<int> (544, 4, 24, 32));
    EXPECT_EQ (l.newSynth, juce::Rectangle<int> (722, 4, 72, 32));
    EXPECT_EQ (l.guide, juce::Rectangle<int> (220, 4, 24, 32));
    const auto shortName = layoutMappingStrip (800, 40, true, 100.0f);
    EXPECT_EQ (shortName.help, juce::Rectangle<int> (232, 4, 24, 32)) << "centred where the name leaves room";
    // Without a name the New Synth and guide buttons get empty rectangles.
    const auto unnamed = layoutMappingStrip (800, 40, false, 0.0f);
    EXPECT_TRUE (unnamed.newSynth.isEmpty());
    EXPECT_TRUE (unnamed.guide.isEmpty());
    // Tiny strips never give negative sizes.
    const auto tiny = layoutMappingStrip (5, 5, true, 10.0f);
    // Fixed-width buttons keep their width even where they cannot fit, while the slot box and New
    // Synth shrink to 0. A 40 px strip leaves 32 px of height, so 5 px would give -3 and must be
    // held at 0.
    for (const auto& [r, width] : { std::pair { tiny.newSynth, 0 }, { tiny.help, 24 }, { tiny.slots, 0 }, { tiny.learn, 80 }, { tiny.clear, 24 },
                                    { tiny.guide, 24 } })
    {
        EXPECT_EQ (r.getWidth(), width) << r.toString();
        EXPECT_EQ (r.getHeight(), 0) << r.toString();
    }
}

TEST (ParamMappingStrip, ItsButtonsAndTheNameStandApartInEveryWindowSize)
{
    for (const auto& size : vt::test::windowSizes)
        for (const auto* name : { "Veltrancio Synth", "Veltrancio Sampler" })
        {
            const auto where = juce::String (name) + " in " + size.name;
            // Takes the strip's area from the editor's own layout, so a change there is tested
            // here too. The origin is dropped below because the strip has no parent.
            const auto area = vt::editor::layoutBody (size.width, size.height, static_cast<float> (size.percent) / 100.0f, false).mappingStrip;
            ParamMappingStrip strip;
            strip.setSynthInfo (name, {}, 0);
            strip.setBounds (area.withZeroOrigin());
            const auto record = vt::test::recordPaint (strip);
            ASSERT_FALSE (record.runs.empty());
            // The first run's ink stands for the name in the overlap check, so it must really be
            // the name. Spaces are ignored on both sides.
            ASSERT_EQ (record.runs.front().text.removeCharacters (" "), juce::String (name).removeCharacters (" ")) << "the strip paints its name first";
            std::vector<vt::test::NamedRect> parts;
            vt::test::addShown (parts, "name", record.runs.front().ink);
            for (const auto& [label, button] : { std::pair<const char*, juce::Component*> { "guide ?", &strip.guideButton }, { "help ?", &strip.helpButton },
                                                 { "slots", &strip.slotBox }, { "Learn", &strip.learnButton }, { "x", &strip.clearButton },
                                                 { "New Synth", &strip.newSynthButton } })
            {
                EXPECT_TRUE (button->isVisible()) << where << ": " << label;
                vt::test::addShown (parts, label, button->getBounds());
            }
            vt::test::expectApartInside (parts, strip.getLocalBounds().toFloat(), where);
            for (const auto& fault : vt::test::textFitFaults ({ &record, vt::test::textsOf (record), strip.getLocalBounds().toFloat(),
                                                                vt::test::visibleChildren (strip) }))
                ADD_FAILURE() << where << ": " << fault;
        }
}

TEST (ParamMappingStrip, GlowStepsAndWraps)
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    EXPECT_FLOAT_EQ (advanceGlowPhase (0.0f), 0.12f);
    // The wrap keeps the remainder: 0.05 short of a full turn plus a step of 0.12 gives 0.07, not
    // 0.
    EXPECT_NEAR (advanceGlowPhase (twoPi - 0.05f), 0.07f, 1e-5f);
    float phase = 0.0f;
    // At 0.12 a step, 1000 steps cover about 19 turns, so the wrap is crossed many times.
    for (int i = 0; i < 1000; ++i)
    {
        phase = advanceGlowPhase (phase);
        ASSERT_LE (phase, twoPi);
    }
    EXPECT_EQ (learnGlowAlphas (0.0f), (std::pair<int, int> { 77, 31 }));
    EXPECT_EQ (learnGlowAlphas (juce::MathConstants<float>::halfPi), (std::pair<int, int> { 140, 56 }));
}

TEST (ParamMappingStrip, NameShowsOrHidesEveryControlAndColoursTheGuide)
{
    ParamMappingStrip strip;
    strip.setSize (800, 40);
    juce::Component* controls[] { &strip.guideButton, &strip.newSynthButton, &strip.slotBox, &strip.learnButton, &strip.clearButton, &strip.helpButton };
    strip.setSynthInfo ("Some Synth", "guide", 1);
    for (auto* c : controls)
        EXPECT_TRUE (c->isVisible()) << c->getName();
    // Fetched once and read again after each style change, so the strip must recolour this same
    // object instead of giving the button a new one.
    const auto* look = dynamic_cast<BevelLF*> (&strip.guideButton.getLookAndFeel());
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (look->getColours(), amberBevelColours());
    // Style 1 was amber above; 0 is green and 2 is red. Values outside these, both 7 and -1, fall
    // back to grey.
    for (const auto& [style, colours] : { std::pair { 0, makeGreenBevelColours() }, std::pair { 2, makeRedBevelColours() },
                                          std::pair { 7, greyBevelColours() }, std::pair { -1, greyBevelColours() } })
    {
        strip.setSynthInfo ("Some Synth", "guide", style);
        EXPECT_EQ (look->getColours(), colours) << style;
    }
    // The component places its controls where the layout says.
    EXPECT_EQ (strip.helpButton.getX(), 232);
    // This name is short enough for the centred position: 232 + 24 + 4 = 260, then 444 and 528 by
    // the same 4 px gaps.
    EXPECT_EQ (strip.slotBox.getBounds(), juce::Rectangle<int> (260, 4, 180, 32));
    EXPECT_EQ (strip.learnButton.getX(), 444);
    EXPECT_EQ (strip.clearButton.getX(), 528);
    EXPECT_EQ (strip.newSynthButton.getX(), 722);
    // An empty name hides all six controls, including the ones whose layout does not depend on it.
    strip.setSynthInfo ({}, {}, 0);
    for (auto* c : controls)
        EXPECT_FALSE (c->isVisible());
}

TEST (ParamMappingStrip, GuideButtonPassesTheGuideOrTheGeneralTips)
{
    ParamMappingStrip strip;
    juce::String name, text;
    strip.onShowGuide = [&] (juce::String n, juce::String t) { name = n, text = t; };
    int help = 0, newSynth = 0;
    strip.onShowHelp = [&] { ++help; };
    strip.onNewSynth = [&] { ++newSynth; };
    strip.setSynthInfo ("Lead", "Turn MPE on", 0);
    strip.guideButton.triggerClick();
    strip.helpButton.triggerClick();
    strip.newSynthButton.triggerClick();
    // The three clicks arrive later as messages, so the wait needs a sign of each before the
    // checks.
    pumpUntil ([&] { return help > 0 && newSynth > 0 && name.isNotEmpty(); });
    EXPECT_EQ (name, "Lead");
    EXPECT_EQ (text, "Turn MPE on");
    EXPECT_EQ (help, 1);
    EXPECT_EQ (newSynth, 1);
    strip.setSynthInfo ("Lead", {}, 0);
    // Called directly, so the text can be read at once. With an empty guide the callback gets the
    // general tips instead.
    strip.onGuideClicked();
    EXPECT_EQ (text, generalMpeTips());
    EXPECT_TRUE (text.startsWith ("No specific MPE guide available for this synth.\n\nGeneral tips:\n- Enable MPE mode"));
}

TEST (ParamMappingStrip, LearnBindsTheLargestMoverAboveTheThreshold)
{
    StripRig rig;
    ASSERT_TRUE (rig.loaded);
    ASSERT_GE (rig.automatable.size(), 3u);
    // The list was filled in rising order, so a is the lowest index of the three.
    const int a = rig.automatable[0], b = rig.automatable[1], c = rig.automatable[2];

    // Nothing moved: nothing bound, the button back to "Learn".
    rig.learn ({});
    EXPECT_FALSE (rig.processor.getMappableParameter (0)->isMapped());
    EXPECT_EQ (rig.strip.learnButton.getButtonText(), "Learn");
    EXPECT_FALSE (rig.strip.isListening());

    // The threshold itself does not bind, while 0.0011 further down does.
    rig.learn ({ { a, 0.001f } });
    EXPECT_FALSE (rig.processor.getMappableParameter (0)->isMapped()) << "exactly 0.001 is not a move";

    // A large and a small mover: the large one, named in the drop-down and for the host.
    rig.learn ({ { a, 0.05f }, { b, 0.3f } });
    const auto nameB = rig.params()[b]->getName (128);
    ASSERT_TRUE (rig.processor.getMappableParameter (0)->isMapped());
    EXPECT_EQ (rig.processor.getMappableParameter (0)->getMappedIndex(), b);
    // A ComboBox keeps its list entry and the text it shows apart, so renaming a slot has to reach
    // both.
    EXPECT_EQ (rig.strip.slotBox.getItemText (0), nameB);
    EXPECT_EQ (rig.strip.slotBox.getText(), nameB);
    EXPECT_EQ (rig.hostName (0), nameB);

    // Slot 2: just above the threshold binds; a tie goes to the lower index.
    rig.strip.slotBox.setSelectedId (2, juce::dontSendNotification);
    rig.learn ({ { c, 0.0011f } });
    EXPECT_EQ (rig.processor.getMappableParameter (1)->getMappedIndex(), c);
    // Id 3 is slot index 2, since 0 means no selection in a ComboBox.
    rig.strip.slotBox.setSelectedId (3, juce::dontSendNotification);
    // The moves are listed with c first to show that the order of moving does not settle a tie.
    rig.learn ({ { c, 0.2f }, { a, 0.2f } });
    EXPECT_EQ (rig.processor.getMappableParameter (2)->getMappedIndex(), std::min (a, c));
}

TEST (ParamMappingStrip, ClearUnbindsTheShownSlotAndLearnBindsItAgain)
{
    StripRig rig;
    ASSERT_TRUE (rig.loaded);
    ASSERT_GE (rig.automatable.size(), 2u);
    const int a = rig.automatable[0], b = rig.automatable[1];
    rig.processor.setParameterMapping (0, a, "Alpha"); // slot 0 bound elsewhere (a state load)
    // Slot 1 is left unbound on purpose, so that a learn going to the first free slot would be
    // caught.
    rig.strip.slotBox.setSelectedId (3, juce::dontSendNotification);
    rig.learn ({ { b, 0.4f } });
    ASSERT_EQ (rig.processor.getMappableParameter (2)->getMappedIndex(), b);

    // × on the shown, bound slot: "Param 3" again in the list, the box and the host.
    rig.strip.clearButton.triggerClick();
    pumpUntil ([&] { return ! rig.processor.getMappableParameter (2)->isMapped(); });
    EXPECT_FALSE (rig.processor.getMappableParameter (2)->isMapped());
    EXPECT_EQ (rig.strip.slotBox.getItemText (2), "Param 3");
    EXPECT_EQ (rig.strip.slotBox.getText(), "Param 3");
    // Renaming the entry must not lose the selection, as Learn and clear act on the selected slot.
    EXPECT_EQ (rig.strip.slotBox.getSelectedId(), 3);
    EXPECT_EQ (rig.hostName (2), "Param 3");

    // Learn now binds the slot shown, not the first unbound one (slot 1).
    rig.learn ({ { b, 0.3f } });
    EXPECT_EQ (rig.processor.getMappableParameter (2)->getMappedIndex(), b);
    EXPECT_FALSE (rig.processor.getMappableParameter (1)->isMapped());

    // × on an unbound slot changes nothing visible.
    rig.strip.slotBox.setSelectedId (5, juce::dontSendNotification);
    rig.strip.onClearClicked();
    EXPECT_EQ (rig.strip.slotBox.getText(), "Param 5");
    // Clearing an unbound slot must leave the names of the other slots alone too.
    EXPECT_EQ (rig.strip.slotBox.getItemText (0), "Alpha");

    // A refresh after a state load that binds the shown slot shows its new name.
    rig.processor.setParameterMapping (4, a, "Loaded");
    // The mapping was set on the processor, behind the strip's back; the selection must survive
    // the refresh.
    rig.strip.refreshSlotNames();
    EXPECT_EQ (rig.strip.slotBox.getText(), "Loaded");
    EXPECT_EQ (rig.strip.slotBox.getSelectedId(), 5);
}

TEST (ParamMappingStrip, WithoutAProcessorLearnOnlyToggles)
{
    ParamMappingStrip strip;
    strip.setProcessor (nullptr);
    // Puts the button in the state a click would leave. With no processor the handler must neither
    // start listening nor change the label.
    strip.learnButton.setToggleState (true, juce::dontSendNotification);
    strip.onLearnClicked();
    EXPECT_FALSE (strip.isListening());
    EXPECT_EQ (strip.learnButton.getButtonText(), "Learn");
    strip.onClearClicked();
    EXPECT_EQ (strip.slotBox.getText(), "Param 1");
}

TEST (ParamMappingStrip, ListeningGlowsUntilTheSecondClick)
{
    StripRig rig;
    ASSERT_TRUE (rig.loaded);
    rig.learnClick();
    EXPECT_TRUE (rig.strip.isListening());
    EXPECT_EQ (rig.strip.learnButton.getButtonText(), "Listening...");
    // Stepped by hand from phase 0, so two steps of 0.12 give 0.24.
    rig.strip.tick();
    rig.strip.tick();
    EXPECT_NEAR (rig.strip.getGlowPhase(), 0.24f, 1e-6f);
    const auto image = vt::test::paintToImage (rig.strip, 800, 40);
    // Samples 3 px above the button, at y = 1 inside the strip, so the colour comes from the glow
    // around the button and not from its face.
    const auto glow = image.getPixelAt (rig.strip.learnButton.getX() + 20, rig.strip.learnButton.getY() - 3);
    EXPECT_GT (glow.getGreen(), glow.getRed());
    // Nothing moved between the clicks, yet the second one must still end listening.
    rig.learnClick();
    EXPECT_FALSE (rig.strip.isListening());
}
