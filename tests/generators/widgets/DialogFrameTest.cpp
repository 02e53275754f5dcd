/*
 * Tests the parts shared by the generator dialogs: the key hint text, the dragging of a dialog by
 * its title band and the glow button. Key hints are built by asking the look's primaryKey callback
 * for the current key of an action. The dragger is a small state machine: press decides whether a
 * drag starts, drag moves the dialog within its parent, and release ends it. Mouse events are made
 * by hand and passed straight to the components.
 */
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/GlowButton.h"
#include "../MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

#include <map>

using namespace vt::test;

namespace
{
GeneratorLook lookWithKeys (std::map<int, juce::juce_wchar>& keys)
{
    GeneratorLook look;
    // The map is captured by reference, so it must outlive the look, and later changes show
    // without building a new one. The count check keeps a lookup from inserting an entry for an
    // unbound id.
    look.primaryKey = [&keys] (int id) { return keys.count (id) ? keys[id] : juce::juce_wchar (0); };
    return look;
}
} // namespace

TEST (DialogFrame, KeyHintsFollowTheCurrentBinding)
{
    std::map<int, juce::juce_wchar> keys { { vt::actions::strum, 'g' }, { vt::actions::unison, 'u' } };
    const auto look = lookWithKeys (keys);
    EXPECT_EQ (vt::frame::keyHintText (look, vt::actions::strum, false), "Quick Apply: G   Settings: Ctrl+G");
    EXPECT_EQ (vt::frame::keyHintText (look, vt::actions::unison, true), "Apply: U");
    // The same look is used again, so a hint that kept the old letter would fail here.
    keys[vt::actions::strum] = 'x';
    EXPECT_EQ (vt::frame::keyHintText (look, vt::actions::strum, false), "Quick Apply: X   Settings: Ctrl+X");
    // An unbound action shows no key at all.
    EXPECT_EQ (vt::frame::keyHintText (look, vt::actions::openLFODialog, false), "");
    // A default look has no primaryKey callback at all, which must be handled like an unbound
    // action.
    EXPECT_EQ (vt::frame::keyHintText (GeneratorLook {}, vt::actions::strum, false), "");
}

TEST (DialogFrame, TitleBandDragStaysInsideTheParent)
{
    juce::Component roll, dialog;
    roll.setSize (800, 600);
    roll.addAndMakeVisible (dialog);
    dialog.setBounds (300, 200, 200, 150);
    DialogDragger dragger;

    // y 40 is below a band of height 38, so no drag starts.
    EXPECT_FALSE (dragger.press (dialog, mouseAt (dialog, 50, 40), 38, false));
    EXPECT_TRUE (dragger.press (dialog, mouseAt (dialog, 50, 51), 51, true));
    EXPECT_TRUE (dragger.press (dialog, mouseAt (dialog, 50, 10), 38, false));
    dragger.drag (dialog, mouseAt (dialog, 80, 30));
    // The mouse moved by 30 and 20 from the press point, so 300, 200 becomes 330, 220.
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> (330, 220));
    dragger.drag (dialog, mouseAt (dialog, -2000, -2000));
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> (0, 0));
    dragger.drag (dialog, mouseAt (dialog, 5000, 5000));
    // Across, the whole width stays inside: 800 - 200 is 600. Downwards the dialog may hang out of
    // the parent, as long as its 38 pixel band can still be grabbed.
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> (600, 600 - 38));
    dragger.release();
    dragger.drag (dialog, mouseAt (dialog, 10, 10));
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> (600, 600 - 38));
}

TEST (GlowButton, ClicksOnlyWhenReleasedInsideAndEnabled)
{
    juce::Component parent;
    parent.setSize (200, 100);
    GlowButton button;
    parent.addAndMakeVisible (button);
    button.setBounds (10, 10, 96, 34);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    click (button, 40, 17);
    EXPECT_EQ (clicks, 1);
    // x 120 is outside the 96 wide button, so this release is no click.
    button.mouseUp (mouseAt (button, 120, 17));
    EXPECT_EQ (clicks, 1);
    // In JUCE a component counts as disabled when its parent is, so the button's own flag is still
    // set here.
    parent.setEnabled (false);
    click (button, 40, 17);
    EXPECT_EQ (clicks, 1);
    parent.setEnabled (true);
    button.setEnabled (false);
    click (button, 40, 17);
    EXPECT_EQ (clicks, 1);
}

TEST (GlowButton, AtRestItIsDarkWithATintedIcon)
{
    GlowButton button;
    button.setText ("Apply");
    button.style = 1;
    button.setColour (0xffef4444);
    const auto image = paintToImage (button, 96, 34);
    // The body is dark: its colour shows only while pressed.
    const auto body = image.getPixelAt (90, 28);
    EXPECT_LT (body.getBrightness(), 0.15f);
    // Somewhere the icon is drawn in the lightened red.
    bool reddish = false;
    for (int x = 0; x < 96 && ! reddish; ++x)
        for (int y = 0; y < 34 && ! reddish; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            // Red must be strong and clearly above green, which neither the dark body nor a grey
            // icon would meet.
            reddish = c.getRed() > 150 && c.getGreen() < c.getRed() - 40;
        }
    EXPECT_TRUE (reddish);
}
