/*
 * Keeps what a dialog and its parent tell each other in the dialog's own property set, so a plain
 * component can take part without a special base class. Setters write or remove a key, and readers
 * fall back to the unmarked case when it is absent. Wheel gating walks the dialog's children and
 * notes each slider's setting on the slider itself. Dragging ends in moveDialogBy, which asks the
 * mover first.
 */
#include "generators/widgets/DialogPlacing.h"

#include <algorithm>
#include <functional>

namespace vt::frame
{
namespace
{
const juce::Identifier finishingRowKey ("vtFinishingRowTop");
const juce::Identifier moverKey ("vtDialogMover");
const juce::Identifier wheelScrollsKey ("vtWheelScrollsDialog");
const juce::Identifier ownWheelKey ("vtOwnWheel");
const juce::Identifier pinnedRowKey ("vtPinnedRowTop");
} // namespace

void gateControlWheel (juce::Component& control, bool scrolls)
{
    auto* slider = dynamic_cast<juce::Slider*> (&control);
    if (slider == nullptr)
        return;
    auto& properties = slider->getProperties();
    // Stored only once: a second call while scrolling would otherwise record the wheel as already
    // off, and the slider would never get it back.
    if (! properties.contains (ownWheelKey))
        properties.set (ownWheelKey, slider->isScrollWheelEnabled());
    const bool own = properties[ownWheelKey];
    // The slider's own wheel handling passes the wheel on to its parent when it is off.
    slider->setScrollWheelEnabled (own && ! scrolls);
    // Forgotten once given back, so the next gating reads the slider's setting afresh.
    if (! scrolls)
        properties.remove (ownWheelKey);
}

void setWheelScrollsDialog (juce::Component& dialog, bool scrolls)
{
    if (scrolls)
        dialog.getProperties().set (wheelScrollsKey, true);
    else
        dialog.getProperties().remove (wheelScrollsKey);
    // A std::function, because the lambda calls itself to reach controls nested at any depth.
    std::function<void (juce::Component&)> gateAll = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            gateControlWheel (*child, scrolls);
            gateAll (*child);
        }
    };
    gateAll (dialog);
}

bool wheelScrollsDialog (const juce::Component& c)
{
    // The search starts at the component itself and climbs to the top. The key's presence is the
    // mark, whatever its value.
    for (auto* at = &c; at != nullptr; at = at->getParentComponent())
        if (at->getProperties().contains (wheelScrollsKey))
            return true;
    return false;
}

void setFinishingRowTop (juce::Component& dialog, int y) { dialog.getProperties().set (finishingRowKey, y); }

int finishingRowTop (const juce::Component& dialog)
{
    const int h = dialog.getHeight();
    // In a dialog 300 high, a stored 340 gives 300 and -5 gives 0. The inner max keeps the upper
    // limit from falling below the lower, which std::clamp requires.
    return std::clamp (static_cast<int> (dialog.getProperties().getWithDefault (finishingRowKey, h)), 0, std::max (0, h));
}

void setPinnedRowTop (juce::Component& dialog, std::optional<int> y)
{
    if (y.has_value())
        dialog.getProperties().set (pinnedRowKey, *y);
    else
        dialog.getProperties().remove (pinnedRowKey);
}

juce::Rectangle<int> unpinnedArea (const juce::Component& dialog)
{
    const auto all = dialog.getLocalBounds();
    const auto& properties = dialog.getProperties();
    if (! properties.contains (pinnedRowKey))
        return all;
    return all.withBottom (std::clamp (static_cast<int> (properties[pinnedRowKey]), 0, all.getBottom()));
}

void clipToUnpinnedArea (juce::Graphics& g, const juce::Component& dialog) { g.reduceClipRegion (unpinnedArea (dialog)); }

void setDialogMover (juce::Component& dialog, DialogMover* mover)
{
    if (mover == nullptr)
        dialog.getProperties().remove (moverKey);
    else
        dialog.getProperties().set (moverKey, juce::var (mover));
}

DialogMover* dialogMover (const juce::Component& dialog)
{
    // Without a mover the property is void and its object null, so the cast gives null too.
    return dynamic_cast<DialogMover*> (dialog.getProperties()[moverKey].getObject());
}

void moveDialogBy (juce::Component& dialog, juce::Point<int> delta, int band)
{
    if (auto* mover = dialogMover (dialog))
    {
        // Held while it works: the move may replace the dialog's mover.
        const juce::ReferenceCountedObjectPtr<DialogMover> keep (mover);
        keep->moveDialogBy (dialog, delta);
        return;
    }
    auto p = dialog.getPosition() + delta;
    if (const auto* parent = dialog.getParentComponent())
    {
        // Keep the whole title band on the parent so the dialog can be grabbed again.
        p.x = juce::jlimit (0, std::max (0, parent->getWidth() - dialog.getWidth()), p.x);
        // With a parent 400 high and a band of 38, y stops at 362, so the dialog's lower part may
        // hang off the parent.
        p.y = juce::jlimit (0, std::max (0, parent->getHeight() - band), p.y);
    }
    dialog.setTopLeftPosition (p);
}
} // namespace vt::frame
