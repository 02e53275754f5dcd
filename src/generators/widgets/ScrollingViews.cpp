#include "generators/widgets/ScrollingViews.h"

#include "generators/widgets/DialogPlacing.h"

namespace
{
/** A scroll bar that treats the wheel as the viewport under it does. */
class ListScrollBar final : public juce::ScrollBar
{
public:
    ListScrollBar (juce::Viewport& v, bool isVertical) : juce::ScrollBar (isVertical), viewport (v) {}

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        viewport.mouseWheelMove (e.getEventRelativeTo (&viewport), wheel);
    }

private:
    juce::Viewport& viewport;
};
} // namespace

ListViewport::ListViewport()
{
    recreateScrollbars(); // the base class made its own before this one could
}

bool ListViewport::viewTakesWheel (juce::Viewport& view, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const bool canScroll = view.canScrollVertically() || view.canScrollHorizontally();
    const auto before = view.getViewPosition();
    // The framework's handling answers true at the list's end too, where nothing moves.
    if (view.useMouseWheelMoveIfNeeded (e.getEventRelativeTo (&view), wheel) && view.getViewPosition() != before)
        return true;
    return canScroll && ! vt::frame::wheelScrollsDialog (view);
}

void ListViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! viewTakesWheel (*this, e, wheel))
        juce::Component::mouseWheelMove (e, wheel);
}

juce::ScrollBar* ListViewport::createScrollBarComponent (bool isVertical) { return new ListScrollBar (*this, isVertical); }

ScrollingTextEditor::ScrollingTextEditor()
{
    if (auto* v = view())
        v->getVerticalScrollBar().addMouseListener (&barWheel, false);
}

ScrollingTextEditor::~ScrollingTextEditor()
{
    if (auto* v = view())
        v->getVerticalScrollBar().removeMouseListener (&barWheel);
}

juce::Viewport* ScrollingTextEditor::view() const
{
    // The editor's own viewport is its first child.
    return dynamic_cast<juce::Viewport*> (getChildComponent (0));
}

void ScrollingTextEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* v = view();
    if (v == nullptr || ! ListViewport::viewTakesWheel (*v, e, wheel))
        juce::Component::mouseWheelMove (e, wheel);
}

void ScrollingTextEditor::BarWheel::note()
{
    if (auto* v = editor.view())
        start = v->getVerticalScrollBar().getCurrentRangeStart();
}

void ScrollingTextEditor::BarWheel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Called after the bar has had the turn.
    auto* v = editor.view();
    if (v == nullptr)
        return;
    const bool moved = v->getVerticalScrollBar().getCurrentRangeStart() != start;
    note();
    if (! moved && vt::frame::wheelScrollsDialog (editor))
        editor.juce::Component::mouseWheelMove (e.getEventRelativeTo (&editor), wheel);
}
