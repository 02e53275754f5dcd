/*
 * Measures and draws popup menus at a scale that is read afresh in each call. Sizes come from
 * getMenuScale, either through scaled for pixel distances or through getPopupMenuFont for text, so
 * measuring and drawing agree as long as the scale is the same in both. The row height given to
 * drawPopupMenuItem has the last word: text is shrunk to fit it, and the icon column follows it
 * too. The combo box options raise that height when the scaled text needs more.
 */
#include "platform/ScaledMenuLook.h"

#include <algorithm>
#include <cmath>

namespace vt::platform
{
// Copies the colours as they are now; a later change in from does not reach to until this is
// called again.
void copyMenuColours (const juce::LookAndFeel& from, juce::LookAndFeel& to)
{
    for (const int id : { juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId, juce::PopupMenu::headerTextColourId,
                          juce::PopupMenu::highlightedBackgroundColourId, juce::PopupMenu::highlightedTextColourId })
        to.setColour (id, from.findColour (id));
}

ScaledMenuLook::ScaledMenuLook (float scale) : fixedScale (scale) {}

// With an empty function, getMenuScale falls back to fixedScale, which keeps its default of 1
// here.
ScaledMenuLook::ScaledMenuLook (std::function<float()> source) : scaleSource (std::move (source)) {}

float ScaledMenuLook::getMenuScale() const
{
    const float s = scaleSource ? scaleSource() : fixedScale;
    // The finite test comes first because clamp would hand a NaN straight back. An infinite scale
    // therefore gives 1, not 1.5, while 0.5 gives 1 and 2 gives 1.5.
    return std::isfinite (s) ? std::clamp (s, 1.0f, 1.5f) : 1.0f;
}

int ScaledMenuLook::scaled (float n) const { return juce::roundToInt (n * getMenuScale()); }

juce::Font ScaledMenuLook::getPopupMenuFont() { return juce::Font (17.0f * getMenuScale()); }

void ScaledMenuLook::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = scaled (50.0f);
        // A standard height given by the caller is used as it is, without the scale: 30 makes a
        // separator 3 high. Only without one does the scaled 10 apply.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : scaled (10.0f);
        return;
    }
    // The framework's own measure, its font being ours.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, false, standardMenuItemHeight, idealWidth, idealHeight);
}

void ScaledMenuLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                        bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                        const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    const float s = getMenuScale();
    if (isSeparator)
    {
        auto r = area.reduced (scaled (5.0f), 0);
        const int thickness = std::max (1, scaled (1.0f));
        // Leaves half of the spare height above the line: 11 high with a line of 1 gives 5 above
        // and 5 below.
        r.removeFromTop (juce::roundToInt ((static_cast<float> (r.getHeight()) - static_cast<float> (thickness)) * 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (thickness));
        return;
    }

    const auto textColour = textColourToUse == nullptr ? findColour (juce::PopupMenu::textColourId) : *textColourToUse;
    auto r = area.reduced (std::max (1, scaled (1.0f)));
    // An inactive row gets no highlight even under the mouse, only its text colour at half
    // opacity. On a highlighted row the highlight text colour replaces the caller's own colour.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // The side inset is capped at a twentieth of the width, so a narrow menu keeps room for its
    // text: 60 wide gives 3 instead of 5.
    r.reduce (std::min (scaled (5.0f), area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // Text may fill the row's height divided by 1.3. A row of 24 at scale 1 is 22 after the
    // border, which allows about 16.9, so the font of 17 shrinks slightly.
    const auto maxFontHeight = static_cast<float> (r.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The column is taken off whether or not there is an icon or a tick, so rows without an icon
    // start their text at the same place. An icon takes precedence over the tick and adds a
    // further gap.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        // Uses the menu font before any shrinking, so the arrow follows the scale and not the
        // row's height. Its strip is cut from r before the text is drawn, which keeps the text
        // clear of it.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = static_cast<float> (r.removeFromRight (static_cast<int> (arrowH)).getX());
        const auto halfH = static_cast<float> (r.getCentreY());
        juce::Path path;
        path.startNewSubPath (x, halfH - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, halfH);
        path.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (path, juce::PathStrokeType (2.0f * s));
    }

    r.removeFromRight (scaled (3.0f));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto f2 = font;
        // Starts from the row's font, already shrunk if need be, so the shortcut stays at three
        // quarters of the text beside it.
        f2.setHeight (f2.getHeight() * 0.75f);
        f2.setHorizontalScale (0.95f);
        g.setFont (f2);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void ScaledMenuLook::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont().boldened());
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // At scale 1 a header 200 wide has its text between 12 and 196. The box covers the upper four
    // fifths of the height, so the bottom-aligned name keeps a gap below it.
    g.drawFittedText (sectionName, area.getX() + scaled (12.0f), area.getY(), area.getWidth() - scaled (16.0f),
                      static_cast<int> (static_cast<float> (area.getHeight()) * 0.8f), juce::Justification::bottomLeft, 1);
}

int ScaledMenuLook::getPopupMenuBorderSize() { return scaled (2.0f); }

juce::PopupMenu::Options ScaledMenuLook::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);
    if (getMenuScale() <= 1.0f)
        return options;
    // At 1.5 the font is 25.5 high and textRow is 33: a standard height of 24 rises to 33, one of
    // 40 stays.
    const int textRow = juce::roundToInt (getPopupMenuFont().getHeight() * 1.3f);
    return options.withStandardItemHeight (std::max (options.getStandardItemHeight(), textRow));
}
} // namespace vt::platform
