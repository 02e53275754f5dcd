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
    for (const int scale : { 100, 125, 150 })
        for (const auto panels : everyCombination)
            cases.push_back ({ { scale, 1400, 850 }, panels });
    // The smallest windows have room for fewer panels side by side: those that fit there.
    cases.push_back ({ { 150, 900, 600 }, { false, false, true } });
    cases.push_back ({ { 150, 900, 600 }, { true, true, false } });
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
        EXPECT_EQ (panels.keyboard, ! r.keyboardWarningBounds.isEmpty());
        vt::test::expectApartInside (parts, r.getLocalBounds().toFloat(), where);
    }
}
