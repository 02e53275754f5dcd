/*
 * Drives the colour editing of the Design panel with simulated presses and keys, then reads the
 * result back from the roll's state and from the shared SkinManager. A test opens the panel
 * through the fixture, picks a colour slot, and changes it by a colour bar, a typed hex value or
 * the eyedropper. The layout is fetched again for new presses, because it supplies the coordinates
 * they aim at. The hex parser is tested alone, without a panel.
 */
#include "pianoroll/panels/design/DesignTestSupport.h"

#include <optional>

namespace
{
using namespace vt::test;
using namespace vt::roll;

/** Runs the message loop until the condition holds or two seconds pass. */
bool waitFor (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // Tests the condition once more after the loop, so a change made by the last dispatched
    // message still counts even when the deadline has passed.
    return condition();
}

struct CustomFixture : DesignFixture
{
    CustomFixture() { openDesign(); }
    void chooseSlot (int slot)
    {
        pressAt (design().swatches[static_cast<size_t> (slot)]);
        paint();
    }
    // Asks the manager anew on each call, so a check made after an edit sees the custom skin and
    // not the one that was current when the test began.
    const SkinManager::Skin& skin() const { return SkinManager::getInstance().getCurrentSkin(); }
};
} // namespace

TEST (CustomColours, HexText)
{
    struct Case
    {
        const char* text;
        std::optional<std::uint32_t> colour;
    };
    // Six digits get full alpha, while eight digits are read alpha first: "80FF0000" is half
    // transparent red. Spaces and "#" are dropped wherever they stand, so " #ff#00ff " leaves
    // ff00ff. Three or seven remaining digits, a letter beyond F and an empty text yield no
    // colour.
    for (const auto& c : std::vector<Case> { { "#0D1117", 0xff0d1117u },
                                             { "80FF0000", 0x80ff0000u },
                                             { "FF0000", 0xffff0000u },
                                             { " #ff#00ff ", 0xffff00ffu },
                                             { "#FFF", std::nullopt },
                                             { "1234567", std::nullopt },
                                             { "#GG0000", std::nullopt },
                                             { "", std::nullopt } })
        EXPECT_EQ (parseHexColour (c.text), c.colour) << c.text;
}

TEST (CustomColours, EditingASlotOfABuiltInSkinMakesCustomCurrent)
{
    CustomFixture f;
    auto& skins = SkinManager::getInstance();
    ASSERT_EQ (skins.getCurrentSkin().name, "Midnight");
    // A copy, because the edit below changes which skin is current and the old colours are still
    // needed for comparison.
    const auto midnight = skins.getCurrentSkin();
    f.chooseSlot (0);
    EXPECT_EQ (f.roll.customColourSlot, 0);
    const auto bar = f.design().bars[2]; // brightness
    f.press (bar.getX() + bar.getWidth() * 0.5f, bar.getCentreY());
    // Released at the left end, which would mean brightness 0. The value must stay near 0.5, so
    // the release itself sets nothing.
    f.release (bar.getX(), bar.getCentreY());
    EXPECT_EQ (skins.getCurrentIndex(), skins.getCustomIndex());
    EXPECT_NEAR (f.roll.customBrightness, 0.5f, 0.01f);
    EXPECT_NE (skins.getCurrentSkin().background, midnight.background);
    // Slot 0 is the edited background. The other seven must match Midnight, which shows that the
    // custom skin starts from the colours of the skin it replaces.
    for (int slot = 1; slot < 8; ++slot)
        EXPECT_EQ (skins.getCurrentSkin().getColour (slot), midnight.getColour (slot)) << slot;
}

TEST (CustomColours, ThePlayheadSlotMovesThePlayheadAtOnce)
{
    CustomFixture f;
    f.chooseSlot (6);
    const auto hue = f.design().bars[0];
    f.press (hue.getX() + hue.getWidth() * 0.6f, hue.getCentreY());
    f.drag (hue.getX() + hue.getWidth() * 0.3f, hue.getCentreY());
    // Checked while the button is still down: the roll keeps its own playhead colour, which has to
    // follow the skin during the drag and not just after the release.
    EXPECT_EQ (f.roll.playheadColour, f.skin().playhead);
    EXPECT_NEAR (f.roll.customHue, 0.3f, 0.01f) << "the drag follows";
    f.release (hue.getX(), hue.getCentreY());
}

TEST (CustomColours, HexEntryReturnAppliesAndEscapeDiscardsFromInsideTheEntry)
{
    CustomFixture f;
    f.chooseSlot (0);
    f.pressAt (f.design().hexField);
    ASSERT_TRUE (f.roll.hexEditor != nullptr);
    EXPECT_EQ (f.roll.hexEditor->getName(), "designHex");
    f.roll.hexEditor->setText ("#0D1117", false);
    // The key arrives inside the entry, which must outlive its own key handler.
    f.roll.hexEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The entry goes away later through the message loop, so the test has to pump messages before
    // it can look at the result.
    ASSERT_TRUE (waitFor ([&] { return f.roll.hexEditor == nullptr; }));
    EXPECT_EQ (f.skin().background, 0xff0d1117u);

    f.paint();
    f.pressAt (f.design().hexField);
    ASSERT_TRUE (f.roll.hexEditor != nullptr);
    f.roll.hexEditor->setText ("FF0000", false);
    f.roll.hexEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (waitFor ([&] { return f.roll.hexEditor == nullptr; }));
    // Had the text been applied, the background would now be 0xffff0000.
    EXPECT_EQ (f.skin().background, 0xff0d1117u) << "Escape applies nothing";

    f.paint();
    f.pressAt (f.design().hexField);
    f.roll.hexEditor->setText ("80FF0000", false);
    commitDesignHexEditor (f.roll, true);
    EXPECT_EQ (f.skin().background, 0x80ff0000u) << "eight digits carry the alpha";

    f.paint();
    f.pressAt (f.design().hexField);
    f.roll.hexEditor->setText ("12345", false);
    // Called directly instead of through a key, the commit removes the entry before it returns, so
    // no waiting is needed. Five digits do not parse, and the colour from the step before stays.
    commitDesignHexEditor (f.roll, true);
    EXPECT_TRUE (f.roll.hexEditor == nullptr) << "a wrong length closes the entry";
    EXPECT_EQ (f.skin().background, 0x80ff0000u);
}

TEST (CustomColours, ASwatchClickDiscardsUnappliedText)
{
    CustomFixture f;
    f.chooseSlot (0);
    f.pressAt (f.design().hexField);
    ASSERT_TRUE (f.roll.hexEditor != nullptr);
    f.roll.hexEditor->setText ("#FF0000", false);
    f.pressAt (f.design().swatches[1]);
    EXPECT_TRUE (f.roll.hexEditor == nullptr);
    EXPECT_EQ (f.roll.customColourSlot, 1);
    // Still the built-in skin: a written colour would have made the custom skin current, as a bar
    // press does.
    EXPECT_EQ (f.skin().name, "Midnight") << "nothing was written";
}

TEST (CustomColours, ClosingThePanelDropsTheEntryAndDisarmsTheEyedropper)
{
    CustomFixture f;
    f.chooseSlot (2);
    f.pressAt (f.design().hexField);
    f.pressAt (f.design().eyedropper);
    EXPECT_TRUE (f.roll.eyedropperActive);
    // A single Escape has to close the panel and disarm the eyedropper together.
    f.key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (f.roll.designPanelOpen);
    EXPECT_TRUE (f.roll.hexEditor == nullptr);
    EXPECT_FALSE (f.roll.eyedropperActive);
    EXPECT_EQ (f.roll.customColourSlot, 2) << "the edited slot survives closing";
}

TEST (CustomColours, EyedropperPicksFromThePictureIncludingThePanel)
{
    CustomFixture f;
    f.chooseSlot (4);
    f.pressAt (f.design().eyedropper);
    ASSERT_TRUE (f.roll.eyedropperActive);
    // From a fed picture: the pixel under the click, the position clamped to the picture.
    f.roll.eyedropperSnapshot = [] (juce::Component&) {
        juce::Image img (juce::Image::ARGB, 4, 4, true);
        // The one coloured pixel is the last corner of a transparent 4 by 4 picture. The click at
        // 900, 800 reaches it only if both coordinates are clamped to 3.
        img.setPixelAt (3, 3, juce::Colour (0xff336699));
        return img;
    };
    f.click (900.0f, 800.0f);
    EXPECT_FALSE (f.roll.eyedropperActive);
    EXPECT_EQ (f.skin().note, 0xff336699u);
    EXPECT_TRUE (f.roll.designPanelOpen) << "the pick ends the press";

    // An invalid picture changes nothing but disarms.
    f.pressAt (f.design().eyedropper);
    f.roll.eyedropperSnapshot = [] (juce::Component&) { return juce::Image(); };
    f.click (500.0f, 500.0f);
    EXPECT_FALSE (f.roll.eyedropperActive);
    EXPECT_EQ (f.skin().note, 0xff336699u);

    // The roll's own picture: a spot of the panel's margin gives the panel's colour.
    f.roll.eyedropperSnapshot = nullptr;
    const auto l = f.design();
    const juce::Point<int> spot { static_cast<int> (l.panel.getX()) + 8, static_cast<int> (l.panel.getY()) + 300 };
    // Read before the eyedropper is armed, so the expected colour comes from an independent
    // rendering of the panel.
    const auto expected = f.image().getPixelAt (spot.x, spot.y);
    f.pressAt (l.eyedropper);
    // Half a pixel is added to aim at the pixel's centre, so that converting back to whole
    // coordinates gives the same spot.
    f.click (static_cast<float> (spot.x) + 0.5f, static_cast<float> (spot.y) + 0.5f);
    EXPECT_TRUE (sameColour (juce::Colour (f.skin().note), expected, 2))
        << juce::Colour (f.skin().note).toDisplayString (true) << " vs " << expected.toDisplayString (true);
}
