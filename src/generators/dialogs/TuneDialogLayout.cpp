/*
 * Places and paints the dialog. resized works from the top down for tabs, list and root row, from
 * the bottom up for the buttons, and gives the preview what is left between them. It stores the
 * rectangles of the parts that are not child components, and the paint methods and mouse handlers
 * both read these, so drawing and hit testing agree. A change of categories, tuning or Auto
 * therefore needs resized before the next paint.
 */
#include "generators/dialogs/TuneDialog.h"

#include "generators/widgets/FittedText.h"

#include <cmath>

namespace
{
// Replaces the top byte of an ARGB value: 0xff334155 with alpha 0x40 becomes 0x40334155.
juce::Colour withAlpha (juce::uint32 argb, juce::uint8 a) { return juce::Colour ((argb & 0x00ffffffu) | (juce::uint32 (a) << 24)); }
} // namespace

// The list's border takes 2 pixels on each side, and scrolling moves the rows up. With listScroll
// at 30, row 3 starts 2 - 30 + 72 = 44 pixels below the top of the list. Rows outside the list get
// bounds too, so callers must check against listBounds.
juce::Rectangle<int> TuneDialog::rowBounds (int i) const
{
    return { listBounds.getX() + 2, listBounds.getY() + 2 - static_cast<int> (listScroll) + rowHeight * i,
             listBounds.getWidth() - 4, rowHeight };
}

void TuneDialog::resized()
{
    const auto k = [this] (int n) { return look.k (n); };
    const int W = getWidth(), H = getHeight();
    const int L = k (12), r = k (26);

    tabBounds.clear();
    const auto tabFont = look.regular (10);
    std::vector<int> tabWidths;
    // Each tab adds its width and a gap of 4; starting at -4 takes off the gap after the last one.
    int rowWidth = -4;
    for (const auto& c : categories)
    {
        tabWidths.push_back (static_cast<int> (tabFont.getStringWidthFloat (c)) + k (16));
        rowWidth += tabWidths.back() + 4;
    }
    // Tabs grow with the UI scale while the dialog keeps its width: a row that would run past
    // it narrows every tab alike (their names are fitted, FittedText.h).
    const float narrow = rowWidth > W - 24 ? static_cast<float> (W - 24 - 4 * (static_cast<int> (tabWidths.size()) - 1))
                                                 / static_cast<float> (rowWidth - 4 * (static_cast<int> (tabWidths.size()) - 1))
                                           : 1.0f;
    int x = 12;
    for (const int tabWidth : tabWidths)
    {
        // Only the tabs shrink, not the gaps. Three tabs of 100 make a row of 308; with 233 pixels
        // free the factor is (233 - 8) / (308 - 8) = 0.75, so each tab gets 75 and the row fills 3
        // * 75 + 8 = 233. Rounding down keeps the row from growing past the edge.
        const int w = narrow < 1.0f ? static_cast<int> (static_cast<float> (tabWidth) * narrow) : tabWidth;
        tabBounds.emplace_back (x, k (48), w, 22);
        x += w + 4;
    }
    listBounds = { L, k (48) + k (28), W - 2 * L, k (90) };
    separator1 = listBounds.getBottom() + k (4);
    const int rootRow = separator1 + k (8);

    const bool rootDependent = selectedIsRootDependent();
    const int autoX = L + k (38);
    rootLabel.setBounds (L, rootRow, k (36), r);
    rootLabel.setVisible (rootDependent);
    // An empty rectangle means there is no Auto toggle; paintRootRow and the mouse handlers test
    // for that.
    autoBounds = rootDependent && offersAutoRoot ? juce::Rectangle<int> (autoX, rootRow, 50, 22) : juce::Rectangle<int>();
    rootBox.setBounds (autoX + 54, rootRow, k (70), r);
    rootBox.setVisible (rootDependent && ! autoRoot);
    // The reference field moves up to whatever stands before it: the margin, the Auto toggle or
    // the root combo. If k returned its argument unchanged, refX would be 12, 50 + 56 = 106, or 12
    // + 74 + 38 + 54 = 178, the last being 4 pixels after the combo's right edge at 174.
    const int refX = ! rootDependent ? L : autoRoot ? autoX + 56 : L + k (74) + k (38) + 54;
    refLabel.setBounds (refX, rootRow, k (30), r);
    referenceField.setBounds (refX + k (32), rootRow + 2, k (58), r - 4);
    separator2 = rootRow + k (6) + r;

    const int buttonsY = H - k (14) - k (32);
    vt::frame::setFinishingRowTop (*this, buttonsY - k (6));
    applyButton.setBounds (W - k (6) - 2 * k (100) - L, buttonsY, k (100), k (32));
    cancelButton.setBounds (W - k (100) - L, buttonsY, k (100), k (32));
    const int previewY = separator2 + k (6);
    // In a dialog too short for everything the preview shrinks to height 0 rather than getting a
    // negative one.
    previewEditor.setBounds (L, previewY, W - 2 * L, std::max (0, buttonsY - k (8) - previewY));
    // The Import button grows with its text as far as the Apply button leaves room.
    const int importText = static_cast<int> (std::ceil (look.semiBold (12).getStringWidthFloat ("Import .scl"))) + k (12);
    // Reads the Apply button's position, so it must come after that button is placed. A text width
    // of 130 with room for 110 gives 110; a text width of 70 gives the minimum of 90.
    importBounds = { 12, buttonsY, std::max (90, std::min (importText, applyButton.getX() - k (6) - 12)), 26 };
}

void TuneDialog::paintTabs (juce::Graphics& g)
{
    g.setFont (look.regular (12));
    // Bounded by both lists, because tabBounds dates from the last resized and categories may have
    // changed since.
    for (size_t i = 0; i < tabBounds.size() && i < static_cast<size_t> (categories.size()); ++i)
    {
        const auto b = tabBounds[i].toFloat();
        const bool selected = static_cast<int> (i) == selectedCategory;
        g.setColour (selected ? withAlpha (look.accent, 0x40) : juce::Colour (0xff1e293bu));
        g.fillRoundedRectangle (b, 3.0f);
        g.setColour (selected ? juce::Colour (look.accent) : juce::Colour (0xff475569u));
        g.drawRoundedRectangle (b, 3.0f, selected ? 1.0f : 0.5f);
        g.setColour (juce::Colour (selected ? 0xffffffffu : 0xffcbd5e1u));
        vt::widgets::drawFittedText (g, categories[static_cast<int> (i)], tabBounds[i], juce::Justification::centred);
    }
}

void TuneDialog::paintList (juce::Graphics& g)
{
    const auto lb = listBounds.toFloat();
    g.setColour (juce::Colour (0xff0f172au));
    g.fillRoundedRectangle (lb, 3.0f);
    g.setColour (juce::Colour (0xff334155u));
    g.drawRoundedRectangle (lb, 3.0f, 0.5f);

    const auto entries = categoryEntries();
    // StringArray gives an empty string for an index out of range, so having no category at all
    // counts as not custom.
    const bool custom = categories[selectedCategory] == "Custom";
    if (entries.empty())
    {
        g.setFont (look.regular (10));
        g.setColour (juce::Colour (0xff64748bu));
        vt::widgets::drawFittedText (g, custom ? "No custom tunings. Import a .scl file below." : "No presets in this category.",
                                     listBounds, juce::Justification::centred);
        return;
    }
    // The clip cuts rows that are partly scrolled out and is lifted when this object leaves scope.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (listBounds);
    g.setFont (look.regular (12));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto row = rowBounds (static_cast<int> (i));
        if (! row.intersects (listBounds))
            continue;
        const bool selected = entries[i] == selectedTuning;
        if (selected)
        {
            g.setColour (withAlpha (look.accent, 0x33));
            g.fillRoundedRectangle (row.toFloat(), 3.0f);
            g.setColour (juce::Colour (look.accent));
            g.drawRoundedRectangle (row.toFloat(), 3.0f, 0.5f);
        }
        else if (i % 2 == 1)
        {
            g.setColour (juce::Colour (0x08ffffffu));
            g.fillRoundedRectangle (row.toFloat(), 3.0f);
        }
        g.setColour (juce::Colour (selected ? 0xffffffffu : 0xffe2e8f0u));
        // A custom row keeps 26 pixels free on the right for its delete cross, the same width
        // pressList tests for clicks.
        vt::widgets::drawFittedText (g, allTunings[static_cast<size_t> (entries[i])].name,
                                     juce::Rectangle<int> (row.getX() + 8, row.getY(), row.getWidth() - 8 - (custom ? 26 : 8), rowHeight),
                                     juce::Justification::centredLeft);
        if (custom)
        {
            // The middle of that 26 pixel square.
            const float cx = static_cast<float> (row.getRight() - 13), cy = static_cast<float> (row.getCentreY());
            g.setColour (juce::Colour (0xff64748bu));
            g.drawLine (cx - 4, cy - 4, cx + 4, cy + 4, 1.2f);
            g.drawLine (cx - 4, cy + 4, cx + 4, cy - 4, 1.2f);
        }
    }
}

void TuneDialog::paintRootRow (juce::Graphics& g)
{
    if (! autoBounds.isEmpty())
    {
        const auto b = autoBounds.toFloat();
        g.setColour (autoRoot ? withAlpha (look.accent, 0x40) : juce::Colour (0xff1e293bu));
        g.fillRoundedRectangle (b, 3.0f);
        g.setColour (autoRoot ? juce::Colour (look.accent) : juce::Colour (0xff475569u));
        g.drawRoundedRectangle (b, 3.0f, autoRoot ? 1.0f : 0.5f);
        g.setFont (look.regular (12));
        g.setColour (juce::Colour (autoRoot ? 0xffffffffu : 0xff94a3b8u));
        vt::widgets::drawFittedText (g, "Auto", autoBounds, juce::Justification::centred);
    }
    g.setColour (withAlpha (look.accent, 0x33));
    // Both separators are -1 until the first resized, and such a line is skipped. Each separator
    // is a pair of thin lines with one pixel between them.
    for (int y : { separator1, separator2 })
        if (y >= 1)
        {
            g.fillRect (12, y, getWidth() - 24, 1);
            g.fillRect (12, y + 2, getWidth() - 24, 1);
        }
}

// Paints the background first, then the parts that have no component of their own. Labels, combo,
// editors and buttons are children, which JUCE draws afterwards on top.
void TuneDialog::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xf0101828u));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (juce::Colour (0xff334155u));
    // The half pixel inset puts the 1 pixel stroke wholly inside the component, where its outer
    // half would otherwise be cut off.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1), std::max (0.0f, h - 1), 6.0f, 1.0f);
    g.setFont (look.semiBold (18));
    g.setColour (juce::Colours::white);
    vt::widgets::drawFittedText (g, "Tune Points", juce::Rectangle<int> (12, 8, getWidth() - 24, 22), juce::Justification::centredLeft);
    g.setColour (juce::Colour (0x40ffffffu));
    for (int x : { 36, 28, 20 })
        for (int y : { 12, 18 })
            g.fillEllipse (w - static_cast<float> (x), static_cast<float> (y), 3.0f, 3.0f);
    g.setFont (look.regular (12));
    g.setColour (juce::Colour (look.accent));
    vt::widgets::drawFittedText (g, "Apply microtonal tuning to selected notes", juce::Rectangle<int> (12, 30, getWidth() - 24, 16),
                                 juce::Justification::centredLeft);

    paintTabs (g);
    paintList (g);
    paintRootRow (g);

    const auto ib = importBounds.toFloat();
    g.setColour (juce::Colour (0xff1e293bu));
    g.fillRoundedRectangle (ib, 3.0f);
    g.setColour (withAlpha (look.accent, 0x99));
    g.drawRoundedRectangle (ib, 3.0f, 1.0f);
    g.setFont (look.semiBold (12));
    g.setColour (juce::Colour (look.accent));
    vt::widgets::drawFittedText (g, "Import .scl", importBounds, juce::Justification::centred);
}
