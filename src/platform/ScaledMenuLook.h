#pragma once
#include "platform/ScopedLookAndFeel.h"

#include <functional>

namespace vt::platform
{
/** The popup-menu colours a menu look carries: background, text, highlighted background and
    text, section-header text. */
void copyMenuColours (const juce::LookAndFeel& from, juce::LookAndFeel& to);

/** Popup menus drawn at the interface scale (1 to 1.5): the text, the rows' heights, the
    separators' lines and gaps, the submenu arrows, the ticks, the section headers and the
    window's border all grow with it. At 1 it draws as the framework's own look does. The menu
    opens at its target in screen pixels: nothing else in the window is scaled, so the
    framework places the larger menu as it places any other. */
class ScaledMenuLook : public ScopedLookAndFeel
{
public:
    /** A look at a fixed scale. */
    explicit ScaledMenuLook (float scale = 1.0f);
    /** A look that asks for the scale whenever it measures or draws (a combo box that lives
        while the scale changes). */
    explicit ScaledMenuLook (std::function<float()> scaleSource);

    /** The scale it draws at, clamped to 1..1.5. */
    float getMenuScale() const;

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                    int& idealHeight) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                            bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    int getPopupMenuBorderSize() override;
    /** A combo box's list: its rows as tall as the box, or above 100 % as tall as the scaled
        text needs when the box is lower. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

protected:
    /** n design pixels at the current scale, rounded. */
    int scaled (float n) const;

private:
    float fixedScale = 1.0f;
    std::function<float()> scaleSource;
};
} // namespace vt::platform
