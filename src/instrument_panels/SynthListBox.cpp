/*
 * Draws one tier's instruments as rows in a scrolling panel and turns clicks into callbacks.
 * Painting records where each "?" badge landed in guideAreas and mouseUp looks the click up there,
 * so a badge answers only once it has been painted. The mouse handlers get their row from
 * synthListRowAt, which must follow the row spacing used in paint. The panel copies entries and
 * colour into the list and sizes it by the number of entries, and the viewport scrolls it.
 */
#include "instrument_panels/SynthListBox.h"

#include "services/Fonts.h"
#include "instruments/hosting/SynthGuideNotes.h"
#include "instrument_panels/SynthBrowserLayout.h"

void SynthListBox::paint (juce::Graphics& g)
{
    // Emptied first, so that rows gone since the last paint leave no badge behind to be clicked.
    guideAreas.clear();
    const float W = (float) getWidth();
    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries.getReference (i);
        const bool hover = i == hoverIndex;
        // Rows start 2 px down and step by rowHeight + 2: at 28 px they begin at 2, 32, 62 and so
        // on.
        const float y = 2.0f + (float) i * (rowHeight + 2.0f);
        if (hover)
        {
            g.setColour (juce::Colour (0xff18283d));
            g.fillRoundedRectangle (2.0f, y, W - 4.0f, rowHeight, 4.0f);
        }
        g.setColour (tierColour.withAlpha (hover ? 0.9f : 0.4f));
        g.fillRoundedRectangle (4.0f, y + 4.0f, 3.0f, rowHeight - 8.0f, 1.5f);

        const auto nameFont = getSemiBoldFont (nameFontSize);
        g.setColour (juce::Colour (0xffe2e8f0));
        g.setFont (nameFont);
        g.drawText (e.name, juce::Rectangle<float> (14.0f, y, W - 18.0f, rowHeight), juce::Justification::centredLeft, true);
        // x is the right end of what the row holds so far: the name, then the "AU" badge if there
        // is one. The "?" badge follows whichever came last.
        float x = nameFont.getStringWidthFloat (e.name) + 14.0f;

        if (e.format == 1)
        {
            const juce::Rectangle<float> badge (x + 4.0f, y + (rowHeight - 14.0f) / 2.0f, 26.0f, 14.0f);
            g.setColour (juce::Colour (0x336366f1));
            g.fillRoundedRectangle (badge, 3.0f);
            g.setColour (juce::Colour (0xff818cf8));
            g.setFont (getSemiBoldFont (8.0f));
            g.drawText ("AU", badge, juce::Justification::centred);
            x = badge.getRight();
        }

        const juce::Rectangle<float> badge (x + 6.0f, y + (rowHeight - 18.0f) / 2.0f, 18.0f, 18.0f);
        const auto c = vt::panels::guideBadgeColour (e.note);
        g.setColour (c.withAlpha (hover ? 0.7f : 0.25f));
        g.fillEllipse (badge);
        g.setColour (c.withAlpha (hover ? 1.0f : 0.6f));
        g.drawEllipse (badge, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (hover ? 1.0f : 0.7f));
        g.setFont (getSemiBoldFont (12.0f));
        g.drawText ("?", badge.toNearestInt(), juce::Justification::centred);
        guideAreas[i] = badge;

        if (e.name.contains ("Veltrancio"))
        {
            g.setColour (juce::Colour (0xfff59e0b));
            g.setFont (getSemiBoldFont (9.0f));
            g.drawText ("WORK IN PROGRESS", juce::Rectangle<float> (x + 30.0f, y, 100.0f, rowHeight), juce::Justification::centredLeft);
        }
    }
}

void SynthListBox::mouseMove (const juce::MouseEvent& e)
{
    const int row = vt::panels::synthListRowAt (e.position.y, rowHeight, entries.size());
    // Mouse moves arrive far more often than the row changes, so only a change repaints.
    if (row != hoverIndex)
    {
        hoverIndex = row;
        repaint();
    }
    setMouseCursor (row >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Only the entry's own note becomes a tooltip. A row without one still opens a guide, since
    // mouseUp falls back to fallbackGuideNote.
    const auto note = row >= 0 ? entries.getReference (row).note : juce::String();
    setTooltip (note.isNotEmpty() ? "MPE Guide: " + note : juce::String());
}

void SynthListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex >= 0)
    {
        hoverIndex = -1;
        repaint();
    }
    setTooltip ({});
}

void SynthListBox::mouseUp (const juce::MouseEvent& e)
{
    const int row = vt::panels::synthListRowAt (e.position.y, rowHeight, entries.size());
    if (row < 0)
        return;
    // A copy, because the callbacks take non-const references to its fields and could also replace
    // the list while they run.
    auto entry = entries[row];
    // The badge is tested before the row and returns, so opening a guide does not also choose the
    // instrument. The 4 px margin makes the 18 px badge answer over a 26 px square.
    if (const auto it = guideAreas.find (row); it != guideAreas.end() && it->second.expanded (4.0f).contains (e.position))
    {
        auto note = entry.note.isNotEmpty() ? entry.note : vt::synths::fallbackGuideNote (entry.name);
        if (onGuideClicked)
            onGuideClicked (entry.name, note);
        return;
    }
    if (onRowClicked)
        onRowClicked (entry.path);
}

TierPanel::TierPanel()
{
    // The false leaves ownership with the panel: list is a member, so the viewport must not delete
    // it.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (6);
    addAndMakeVisible (viewport);
}

void TierPanel::setEntries (const SynthEntryList& newEntries)
{
    list.entries = newEntries;
    list.tierColour = colour;
    // The old index may point past the end of a shorter list.
    list.hoverIndex = -1;
    // The list's height depends on the number of entries, so the layout is redone although the
    // panel's own size is unchanged.
    resized();
    list.repaint();
}

void TierPanel::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<float> box (0.0f, 26.0f, W, juce::jmax (0.0f, H - 26.0f));
    g.setColour (juce::Colour (0xff0a1018));
    g.fillRoundedRectangle (box, 6.0f);
    // The cast picks the overload that takes alpha as 0..255 (0x1f is about 12 %) rather than the
    // one that takes 0..1.
    g.setColour (colour.withAlpha ((juce::uint8) 0x1f));
    g.drawRoundedRectangle (box, 6.0f, 1.0f);

    const auto titleFont = getSemiBoldFont (16.0f);
    const float tw = titleFont.getStringWidthFloat (title) + 12.0f;
    g.setColour (colour);
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<float> (4.0f, 0.0f, tw, 24.0f), juce::Justification::centredLeft);
    if (warning.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffef4444));
        g.setFont (getRegularFont (10.0f));
        // Ends 56 px from the right edge, which leaves 6 px before the entry count drawn below.
        g.drawText (warning, juce::Rectangle<int> ((int) (tw + 4.0f), 0, getWidth() - (int) tw - 60, 24), juce::Justification::centredLeft);
    }
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (getRegularFont (11.0f));
    g.drawText (juce::String (list.entries.size()), juce::Rectangle<int> (getWidth() - 50, 0, 44, 24), juce::Justification::centredRight);
}

void TierPanel::resized()
{
    viewport.setBounds (0, 28, getWidth(), juce::jmax (0, getHeight() - 28));
    // Keeps the position the viewport has scrolled the list to. Ten rows of 28 px give 10 x 30 + 4
    // = 304 px, and an empty list still gets 20. The 8 px off the width leave room for the 6 px
    // scroll bar.
    list.setBounds (list.getX(), list.getY(), getWidth() - 8,
                    juce::jmax (20, (int) (list.rowHeight + 2.0f) * list.entries.size() + 4));
}
