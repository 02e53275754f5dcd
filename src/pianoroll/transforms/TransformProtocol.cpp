#include "pianoroll/transforms/TransformProtocol.h"

#include "services/Fonts.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/transforms/PreviewSettle.h"
#include "pianoroll/view/DialogRoom.h"

#include <algorithm>
#include <vector>

namespace vt::transforms
{
namespace
{
using K = TransformKind;
using P = DialogPlacement;

template <auto Member>
GeneratorDialog* dialogOf (PianoRollEditor& roll)
{
    return (roll.*Member).get();
}

template <auto Member>
PreviewSteps previewOf (const PianoRollEditor& roll)
{
    const auto& dialog = roll.*Member;
    if (dialog == nullptr)
        return {};
    return { dialog->onApply, dialog->onCancel };
}

template <auto Member>
std::uint64_t tokenOf (const PianoRollEditor& roll)
{
    return roll.*Member;
}

/** Runs the dialog's cancel, when it has one. */
bool runCancel (GeneratorDialog& d)
{
    if (! d.onCancel)
        return false;
    // Copied: the cancel closes the dialog that holds it.
    const auto cancel = d.onCancel;
    cancel();
    return true;
}
} // namespace

const std::array<TransformRow, static_cast<size_t> (TransformKind::count)>& transformRows()
{
    // The dialogs that preview into the sketch give their Apply and Cancel, and the step their
    // launch pushes where they push one (PreviewSettle.h).
    using R = PianoRollEditor;
    //             w    h    scaled placement       help   focus  escape
    static const std::array<TransformRow, static_cast<size_t> (K::count)> rows { {
        { K::arp,      440, 360, false, P::bottomRight,  false, false,  6, &dialogOf<&R::arpDialog>,
          &previewOf<&R::arpDialog>, &tokenOf<&R::arpUndoToken> },
        { K::unison,   440, 370, true,  P::bottomRight,  false, true,   4, &dialogOf<&R::unisonDialog>,
          &previewOf<&R::unisonDialog>, &tokenOf<&R::unisonUndoToken> },
        { K::ramp,     480, 490, true,  P::bottomRight,  true,  false,  1, &dialogOf<&R::rampDialog>,
          &previewOf<&R::rampDialog>, nullptr },
        { K::strum,    480, 400, false, P::bottomRight,  true,  true,   2, &dialogOf<&R::strumDialog>,
          &previewOf<&R::strumDialog>, nullptr },
        { K::chop,     520, 680, true,  P::bottomRight,  true,  true,   3, &dialogOf<&R::chopDialog>,
          &previewOf<&R::chopDialog>, &tokenOf<&R::chopUndoToken> },
        { K::join,     420, 300, true,  P::bottomRight,  false, false, -1, &dialogOf<&R::joinSettingsDialog> },
        { K::simplify, 340, 196, false, P::centred,      false, false, -1, nullptr,
          &previewOf<&R::simplifyDialog>, &tokenOf<&R::simplifyUndoToken> },
        { K::lfo,      480, 570, true,  P::bottomRight,  true,  false,  0, &dialogOf<&R::lfoDialog>,
          &previewOf<&R::lfoDialog>, &tokenOf<&R::pitchLfoDragToken> },
        { K::tune,     460, 480, false, P::rightCentred, false, false,  5, &dialogOf<&R::tuneDialog> },
    } };
    return rows;
}

const TransformRow& transformRow (TransformKind kind)
{
    return transformRows()[static_cast<size_t> (std::clamp (static_cast<int> (kind), 0, static_cast<int> (K::count) - 1))];
}

float dialogScale (int uiScalePercent) noexcept
{
    return static_cast<float> (std::clamp (uiScalePercent, 100, 150)) / 100.0f;
}

juce::Rectangle<int> placeBottomRight (int W, int H, int w, int h) noexcept
{
    return { std::max (10, W - w - 20), std::max (30, H - h - 70), w, h };
}

juce::Rectangle<int> placeTransformDialog (TransformKind kind, int W, int H, float scale) noexcept
{
    const auto& row = transformRow (kind);
    const float s = row.scaled ? std::clamp (scale, 1.0f, 1.5f) : 1.0f;
    const int w = static_cast<int> (s * static_cast<float> (row.baseWidth));
    const int h = static_cast<int> (s * static_cast<float> (row.baseHeight));
    switch (row.placement)
    {
        case P::centred: return { (W - w) / 2, (H - h) / 2, w, h };
        case P::rightCentred: return { std::max (10, W - w - 20), std::max (30, (H - h) / 2), w, h };
        case P::bottomRight: break;
    }
    return placeBottomRight (W, H, w, h);
}

GeneratorLook transformLook (const PianoRollEditor& roll)
{
    auto look = currentGeneratorLook();
    look.uiScale = roll.globalOptions().uiScaleFactor();
    if (! look.primaryKey)
        look.primaryKey = [] (int actionId) { return ShortcutRegistry::getInstance().getBinding (actionId).key; };
    // The dialogs write in the interface faces (the look grows them with the scale).
    if (! look.regularFace)
        look.regularFace = [] (float height) { return vt::fonts::make (vt::fonts::Weight::regular, height); };
    if (! look.semiBoldFace)
        look.semiBoldFace = [] (float height) { return vt::fonts::make (vt::fonts::Weight::semiBold, height); };
    return look;
}

void showTransformDialog (PianoRollEditor& roll, TransformKind kind, juce::Component& dialog)
{
    const auto& row = transformRow (kind);
    const auto placeFor = [&roll, kind] (int W, int H) {
        return placeTransformDialog (kind, W, H, roll.globalOptions().uiScaleFactor());
    };
    // Sized by its kind's row first (the dialog may settle its own height), then placed by the
    // row's rule in the roll's room, and only then shown.
    roll.addChildComponent (dialog);
    dialog.setBounds (placeFor (roll.getWidth(), roll.getHeight()));
    vt::roll::showInRoom (roll, dialog, [placeFor] (int W, int H) { return placeFor (W, H).getPosition(); });
    if (row.takesFocus)
    {
        vt::roll::raiseInRoom (dialog, true);
        dialog.setWantsKeyboardFocus (true);
        if (dialog.isShowing())
            dialog.grabKeyboardFocus();
    }
    vt::roll::drawOpeningFrame (dialog); // before its opening preview moves the notes
}

void retireDialog (PianoRollEditor& roll, std::unique_ptr<juce::Component> dialog)
{
    if (dialog == nullptr)
        return;
    dialog->setVisible (false);
    vt::roll::takeOffRoll (*dialog);
    roll.retiredDialogs.push_back (std::move (dialog));
    previewClosed (roll);
    // Destroyed from the message loop, never inside the callback that closed it.
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    juce::MessageManager::callAsync ([safe] {
        if (safe != nullptr)
            safe->retiredDialogs.clear();
    });
}

std::function<void()>& onReplace (PianoRollEditor& roll, TransformKind kind)
{
    return roll.replaceSteps[static_cast<size_t> (kind) % roll.replaceSteps.size()];
}

bool cancelTopTransformDialog (PianoRollEditor& roll)
{
    std::vector<const TransformRow*> order;
    for (const auto& row : transformRows())
        if (row.escapeOrder >= 0 && row.openDialog != nullptr)
            order.push_back (&row);
    std::sort (order.begin(), order.end(), [] (const auto* a, const auto* b) { return a->escapeOrder < b->escapeOrder; });
    for (const auto* row : order)
        if (auto* d = row->openDialog (roll); d != nullptr && runCancel (*d))
            return true;
    return false;
}

bool cancelForQuickApply (PianoRollEditor& roll, TransformKind kind)
{
    // Another kind's preview is what the quick action works on: it is applied first, so the
    // notes read next are what the sketch keeps.
    applyOtherPreviews (roll, kind);
    const auto& row = transformRow (kind);
    auto* d = row.openDialog != nullptr ? row.openDialog (roll) : nullptr;
    if (d == nullptr || ! runCancel (*d))
        return false;
    onReplace (roll, kind) = {}; // nothing of the cancelled transform is kept
    return true;
}
} // namespace vt::transforms
