#include "generators/widgets/DialogPlacing.h"

#include <algorithm>

namespace vt::frame
{
namespace
{
const juce::Identifier finishingRowKey ("vtFinishingRowTop");
const juce::Identifier moverKey ("vtDialogMover");
} // namespace

void setFinishingRowTop (juce::Component& dialog, int y) { dialog.getProperties().set (finishingRowKey, y); }

int finishingRowTop (const juce::Component& dialog)
{
    const int h = dialog.getHeight();
    return std::clamp (static_cast<int> (dialog.getProperties().getWithDefault (finishingRowKey, h)), 0, std::max (0, h));
}

void setDialogMover (juce::Component& dialog, DialogMover* mover)
{
    if (mover == nullptr)
        dialog.getProperties().remove (moverKey);
    else
        dialog.getProperties().set (moverKey, juce::var (mover));
}

DialogMover* dialogMover (const juce::Component& dialog)
{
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
        p.y = juce::jlimit (0, std::max (0, parent->getHeight() - band), p.y);
    }
    dialog.setTopLeftPosition (p);
}
} // namespace vt::frame
