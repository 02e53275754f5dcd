// The drop-down lists that carry a look of their own: the LFO dialog's presets and the Synth
// view's parameter slots. Each list opens as a window of its own painted by that look.
#include "OpenEditor.h"
#include "EmbeddedResources.h"
#include "generators/dialogs/LFODialog.h"
#include "generators/dialogs/TuneDialog.h"
#include "instrument_panels/ParamMappingStrip.h"
#include "support/SharedSettingsGuards.h"
#include "generators/lfo/LfoBuiltInPresets.h"
#include "services/Fonts.h"
#include "support/DesktopWindows.h"
#include "support/FrameworkAssertions.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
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

// Each list opens at the interface scale it was made at: at 150 % its rows are half as tall again
// as at 100 %, and its text is drawn in a font half as large again.
TEST (ListLooks, ListsOpenAtTheInterfaceScale)
{
    VT_SKIP_WITHOUT_DESKTOP()
    vt::test::ScopedGlobalSettings keepSettings;
    using Make = std::function<std::unique_ptr<juce::Component> (float scale, juce::ComboBox*& box)>;
    const auto generatorLook = [] (float scale) {
        auto look = currentGeneratorLook();
        look.uiScale = scale;
        return look;
    };
    const std::pair<const char*, Make> cases[] = {
        { "LFO presets",
          [&] (float scale, juce::ComboBox*& box) -> std::unique_ptr<juce::Component> {
              auto d = std::make_unique<LFODialog> (generatorLook (scale), DialogServices {});
              box = &d->presetBox;
              return d;
          } },
        { "tuning root",
          [&] (float scale, juce::ComboBox*& box) -> std::unique_ptr<juce::Component> {
              auto d = std::make_unique<TuneDialog> (generatorLook (scale), DialogServices {});
              // A tuning that depends on its root, chosen in the list.
              for (size_t i = 0; i < d->allTunings.size(); ++i)
                  if (d->allTunings[i].rootDependent)
                  {
                      d->selectedTuning = static_cast<int> (i);
                      break;
                  }
              d->withoutAutoRoot(); // lays the dialog out again
              box = &d->rootBox;
              return d;
          } },
        { "parameter slots",
          [] (float scale, juce::ComboBox*& box) -> std::unique_ptr<juce::Component> {
              GlobalSettings::getInstance().setUiScale (juce::roundToInt (scale * 100.0f));
              auto strip = std::make_unique<ParamMappingStrip>();
              strip->setSize (700, 32);
              box = &strip->slotBox;
              return strip;
          } },
    };
    for (const auto& [name, make] : cases)
    {
        SCOPED_TRACE (name);
        std::map<float, std::pair<int, float>> rowAndFont;
        for (const float scale : { 1.0f, 1.5f })
        {
            juce::ComboBox* box = nullptr;
            auto owner = make (scale, box);
            ASSERT_NE (box, nullptr);
            owner->setTopLeftPosition (20, 20);
            ASSERT_TRUE (vt::test::showOnDesktop (*owner));
            ASSERT_TRUE (box->isShowing());
            auto& look = box->getLookAndFeel();
            box->showPopup();
            ASSERT_TRUE (listPumpUntil ([&look] { return windowPaintedBy (look) != nullptr; })) << "the list did not open";
            auto* list = windowPaintedBy (look);
            ASSERT_GT (list->getNumChildComponents(), 0);
            rowAndFont[scale] = { list->getChildComponent (0)->getHeight(), look.getPopupMenuFont().getHeight() };
            juce::PopupMenu::dismissAllActiveMenus();
            EXPECT_TRUE (listPumpUntil ([&look] { return windowPaintedBy (look) == nullptr; }));
        }
        EXPECT_NEAR (rowAndFont[1.5f].first, 1.5f * static_cast<float> (rowAndFont[1.0f].first), 1.5f);
        EXPECT_FLOAT_EQ (rowAndFont[1.5f].second, 1.5f * rowAndFont[1.0f].second);
    }
}
