/*
 * Turns clicks, moves and the wheel into changes of the selection, Auto and the scroll position.
 * It tests the rectangles that resized stored, so these must be up to date. A click goes to the
 * first part that claims it: dragger, tabs, list, Auto toggle, import.
 */
#include "generators/dialogs/TuneDialog.h"

bool TuneDialog::pressTab (juce::Point<int> at)
{
    for (size_t i = 0; i < tabBounds.size(); ++i)
        if (tabBounds[i].contains (at))
        {
            selectedCategory = static_cast<int> (i);
            listScroll = 0.0f;
            const auto entries = categoryEntries();
            // An empty category keeps the previous tuning selected, so the preview still shows it
            // though no row is lit.
            if (! entries.empty())
                selectedTuning = entries.front();
            updatePreview();
            relayout();
            return true;
        }
    return false;
}

bool TuneDialog::pressList (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    if (! listBounds.contains (at))
        return false;
    const auto entries = categoryEntries();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto row = rowBounds (static_cast<int> (i));
        if (! row.contains (at))
            continue;
        const bool custom = categories[selectedCategory] == "Custom";
        // The cross is 26 pixels high in a row of 24, but the row test above has already limited
        // the click to this row.
        const juce::Rectangle<int> cross (row.getRight() - 26, row.getCentreY() - 13, 26, 26);
        if (custom && (cross.contains (at) || e.mods.isRightButtonDown()))
        {
            deleteTuning (entries[i]);
            return true;
        }
        selectedTuning = entries[i];
        updatePreview();
        relayout();
        return true;
    }
    // A click on the empty part of the list is used up here as well.
    return true;
}

void TuneDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    if (dragger.press (*this, e, 34, false))
        return;
    if (pressTab (at) || pressList (e))
        return;
    if (! autoBounds.isEmpty() && autoBounds.contains (at))
    {
        autoRoot = ! autoRoot;
        // The root combo shows only with Auto off, and the reference field moves with it.
        resized();
        updatePreview();
        repaint();
        return;
    }
    if (importBounds.contains (at))
        importScala();
}


void TuneDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    const bool overTab = std::any_of (tabBounds.begin(), tabBounds.end(), [at] (const auto& b) { return b.contains (at); });
    if (at.y < 34)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (overTab || listBounds.contains (at) || (! autoBounds.isEmpty() && autoBounds.contains (at))
             || importBounds.contains (at))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void TuneDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Off the list the wheel is the parent's (a frame that scrolls the dialog).
    if (! listBounds.contains (e.getPosition()))
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    const auto entries = static_cast<float> (categoryEntries().size());
    // The 4 is the 2 pixel inset at top and bottom. Ten rows in a list 90 high give 240 - 90 + 4 =
    // 154; a list that fits gives 0.
    const float limit = std::max (0.0f, entries * rowHeight - static_cast<float> (listBounds.getHeight()) + 4.0f);
    const float before = listScroll;
    listScroll = std::clamp (listScroll - 60.0f * wheel.deltaY, 0.0f, limit);
    if (listScroll != before)
        repaint();
    else if (vt::frame::wheelScrollsDialog (*this))
        juce::Component::mouseWheelMove (e, wheel); // at the list's end a dialog shown scrolled moves

}
