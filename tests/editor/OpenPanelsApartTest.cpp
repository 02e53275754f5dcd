// The panels a musician opens together on the roll (the Stamp panel, the IMAGE panel, the
// computer-keyboard panel and its warning banner) never lie over each other, at the default
// size and at each interface scale's smallest size, whatever order they were opened in.
#include "support/PaintToImage.h"
#include "support/RectanglesApart.h"
#include "support/SharedSettingsGuards.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/panels/ImageOverlayPanel.h"
#include "pianoroll/view/DialogRoom.h"
#include "pianoroll/view/PanelsApart.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct PanelsWindowSize
{
    int scale, width, height;
};

struct OpenPanelSet
{
    bool stamp, image, keyboard;
};

/** An editor at a size and scale with the chosen panels opened: the computer-keyboard panel
    first (with its keys on, so its banner shows), then the Stamp tool, then the image. */
struct WindowWithPanels
{
    WindowWithPanels (PanelsWindowSize size, OpenPanelSet panels)
    {
        auto& settings = GlobalSettings::getInstance();
        settings.showModeOnboarding = false;
        settings.showQuickStartOnOpen = false;
        settings.setUiScale (size.scale);
        processor.useBuiltInSynth = true; // no quick-start panel over the roll
        editor.reset (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
        editor->setSize (size.width, size.height);
        editor->resized();
        auto& r = roll();
        r.updateLayoutMetrics();
        if (panels.keyboard)
        {
            r.showKeyboardMidiDialog();
            r.keyboardMidiDialog->onToggle (true);
        }
        if (panels.stamp)
            r.selectTool (RollTool::stamp);
        if (panels.image)
        {
            juce::Image picture (juce::Image::ARGB, 60, 40, true);
            picture.clear (picture.getBounds(), juce::Colours::orange);
            r.imageOverlay = picture;
            r.imageOverlayShown = true;
        }
        editor->tick();
        vt::test::paintToImage (*editor, size.width, size.height); // the painted panels store where they are
    }
    ~WindowWithPanels()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    PianoRollEditor& roll() { return *editor->getPianoRoll(); }

    vt::test::ScopedGlobalSettings keepSettings;
    VeltrancioAudioProcessor processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor;
};

juce::String panelsCaseName (PanelsWindowSize s, OpenPanelSet p)
{
    juce::String panels;
    for (const auto& [on, name] : { std::pair { p.stamp, "Stamp" }, { p.image, "IMAGE" }, { p.keyboard, "keyboard" } })
        if (on)
            panels << name << " ";
    return juce::String (s.width) + " x " + juce::String (s.height) + " at " + juce::String (s.scale) + " %, " + panels;
}
} // namespace

TEST (OpenPanelsApart, NoOpenPanelLiesOverAnotherOrOverTheCornerButtons)
{
    const OpenPanelSet everyCombination[] = {
        { true, true, false }, { false, true, true }, { true, false, true }, { true, true, true }, { false, false, true },
    };
    std::vector<std::pair<PanelsWindowSize, OpenPanelSet>> cases;
    // The default size and each scale's smallest window, where no two panels fit side by side.
    for (const auto size : { PanelsWindowSize { 100, 1400, 850 }, { 125, 1400, 850 }, { 150, 1400, 850 }, { 100, 600, 400 }, { 125, 750, 500 },
                             { 150, 900, 600 } })
        for (const auto panels : everyCombination)
            cases.push_back ({ size, panels });
    for (const auto& [size, panels] : cases)
    {
        const auto where = panelsCaseName (size, panels);
        SCOPED_TRACE (where.toStdString());
        WindowWithPanels w (size, panels);
        auto& r = w.roll();
        std::vector<vt::test::NamedRect> parts;
        vt::test::addShown (parts, "Stamp panel", vt::roll::openStampPanelArea (r));
        vt::test::addShown (parts, "IMAGE panel", r.imagePanelBounds);
        vt::test::addShown (parts, "keyboard panel", vt::roll::openKeyboardPanelArea (r));
        vt::test::addShown (parts, "shortcuts banner", r.keyboardWarningBounds);
        const auto corners = r.currentSideBarLayout();
        vt::test::addShown (parts, "help button", corners.help);
        vt::test::addShown (parts, "link button", corners.link);
        EXPECT_EQ (panels.image, ! r.imagePanelBounds.isEmpty());
        // The banner, a passing hint, gives way where the grid has no place for it; at the
        // default size it always shows.
        if (size.width == 1400 || ! panels.keyboard)
            EXPECT_EQ (panels.keyboard, ! r.keyboardWarningBounds.isEmpty());
        vt::test::expectApartInside (parts, r.getLocalBounds().toFloat(), where);
        // Each panel keeps its first controls in view however small its share: the Stamp
        // panel's page tabs, the keyboard panel's title and switch, the image's Clear button.
        if (panels.stamp)
        {
            const auto l = r.stampPanelLayout();
            EXPECT_TRUE (l.panel.contains (l.chordsTab.getUnion (l.patternsTab))) << where;
        }
        if (panels.keyboard)
        {
            const auto& d = *r.keyboardMidiDialog;
            const auto shown = vt::roll::openKeyboardPanelArea (r);
            EXPECT_TRUE (shown.contains (vt::roll::shownOnRoll (r, d, d.toggleBounds.getSmallestIntegerContainer()).toFloat())) << where;
            EXPECT_TRUE (shown.contains (r.getLocalArea (&d, juce::Rectangle<int> (0, 0, d.getWidth(), 40)).toFloat())) << where;
        }
        if (panels.image)
            EXPECT_TRUE (r.imagePanelBounds.contains (vt::roll::imagePanelLayout (r).clearButton)) << where;
    }
}
