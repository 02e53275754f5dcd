// The drop-down lists that carry a look of their own: the LFO dialog's presets and the Synth
// view's parameter slots. Each list opens as a window of its own painted by that look.
#include "OpenEditor.h"
#include "EmbeddedResources.h"
#include "generators/dialogs/LFODialog.h"
#include "generators/lfo/LfoBuiltInPresets.h"
#include "services/Fonts.h"
#include "support/DesktopWindows.h"
#include "support/FrameworkAssertions.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr vt::test::PumpUntil listPumpUntil { 5000 };

/** Opens the LFO dialog on a note of the roll and gives its preset list. */
juce::ComboBox& lfoPresets (VeltrancioAudioProcessorEditor& e, VeltrancioAudioProcessor& p)
{
    auto& roll = *e.getPianoRoll();
    const int note = p.sketchStore.addNote (60, 1.0, 2.0);
    roll.syncFromStore();
    roll.showPitchLfoDialog (note, 0, 2);
    return roll.lfoDialog->presetBox;
}

/** A window on the desktop painted by this look (an open list), if any. */
juce::Component* windowPaintedBy (const juce::LookAndFeel& look)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && &c->getLookAndFeel() == &look)
            return c;
    return nullptr;
}
} // namespace

// The musician closes the window (or the host deletes the editor) while a list is open: the
// list goes with it, and nothing is left painting with a look that is gone.
TEST (ListLooks, ClosingTheWindowWithAListOpenLeavesNoListBehind)
{
    VT_SKIP_WITHOUT_DESKTOP()
    struct Case
    {
        const char* name;
        std::function<juce::ComboBox& (VeltrancioAudioProcessorEditor&, VeltrancioAudioProcessor&)> open;
    };
    const Case cases[] = {
        { "LFO presets", lfoPresets },
        { "parameter slots",
          [] (VeltrancioAudioProcessorEditor& e, VeltrancioAudioProcessor&) -> juce::ComboBox& {
              e.setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
              e.mappingStrip.setSynthInfo ("Test Synth", {}, 0);
              return e.mappingStrip.slotBox;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeltrancioAudioProcessor processor;
        processor.useBuiltInSynth = true;
        auto open = std::make_unique<vt::test::OpenEditor> (processor);
        auto& editor = open->e();
        editor.setSize (1008, 684);
        ASSERT_TRUE (vt::test::showOnDesktop (editor));
        auto& box = c.open (editor, processor);
        ASSERT_TRUE (box.isShowing());
        const auto* look = &box.getLookAndFeel();
        ASSERT_NE (look, &juce::LookAndFeel::getDefaultLookAndFeel()) << "the box has a look of its own";
        box.showPopup();
        ASSERT_TRUE (listPumpUntil ([look] { return windowPaintedBy (*look) != nullptr; })) << "the list did not open";

        vt::test::FrameworkAssertions assertions;
        open.reset();
        EXPECT_TRUE (assertions.reports().isEmpty()) << assertions.reports().joinIntoString ("\n");
        EXPECT_TRUE (listPumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
            << "the list stayed open after its window closed";
        EXPECT_TRUE (assertions.reports().isEmpty()) << assertions.reports().joinIntoString ("\n");
    }
}

// The presets list and its box write in the interface face, and every item's text is made of
// characters that face has (a character it lacks is drawn as an empty box).
TEST (ListLooks, TheLfoPresetListWritesInTheInterfaceFaceWithCharactersItHas)
{
    VeltrancioAudioProcessor processor;
    vt::test::OpenEditor open (processor);
    auto& box = lfoPresets (open.e(), processor);
    auto& look = box.getLookAndFeel();

    const auto face = vt::fonts::typeface (vt::fonts::Weight::regular);
    ASSERT_NE (face, nullptr) << "the build embeds the interface face";
    EXPECT_EQ (look.getPopupMenuFont().getTypefacePtr(), face) << look.getPopupMenuFont().getTypefaceName();
    EXPECT_EQ (look.getComboBoxFont (box).getTypefacePtr(), face) << look.getComboBoxFont (box).getTypefaceName();

    // The embedded face as it is, without the characters the interface face borrows elsewhere:
    // a character it lacks has no glyph (index 0).
    const auto* file = vt::resources::find ("Rajdhani-Regular.otf");
    ASSERT_NE (file, nullptr);
    const auto bare = juce::Typeface::createSystemTypefaceFor (file->data, file->size);
    ASSERT_NE (bare, nullptr);
    ASSERT_GE (box.indexOfItemId (vt::lfo::randomPresetId), 0);
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        const auto text = box.getItemText (i);
        for (const auto c : text)
        {
            if (c == ' ')
                continue;
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            bare->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
            EXPECT_TRUE (! glyphs.isEmpty() && glyphs.getFirst() != 0)
                << "\"" << text << "\": U+" << juce::String::toHexString (static_cast<int> (c)).toUpperCase() << " has no glyph";
        }
    }
}
