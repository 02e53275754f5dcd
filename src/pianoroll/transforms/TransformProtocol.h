#pragma once
#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/GeneratorLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class PianoRollEditor;

namespace vt::roll
{
class RollCommandTable;
}

/* How a transform runs in the roll
   ---------------------------------
   Every transform opens its generator dialog as a child of the roll, writes its previews into
   the store without undo, and ends with Apply (one undo step) or Cancel (the originals back).
   What the transforms share lives here; what each kind does differently is one row of data
   (`TransformRow`: dialog size, whether the UI scale applies, where it sits, whether it closes
   the help overlay, takes keyboard focus, and where Escape reaches it).

   Adding a transform kind:
   1. Keep its dialog in an owning pointer of its own state struct (the roll inherits it), as
      `RampState::rampDialog` does.
   2. Fill its row in `transformRows()` (TransformProtocol.cpp): sizes, placement, flags, and
      `openDialog`, which returns the open dialog (or null) so Escape and the close steps find it;
      a kind whose dialog previews into the sketch also fills `previewSteps` (and `launchStep`
      when its launch pushes an undo step), which is all PreviewSettle.h needs to know of it.
   3. Launch it through `vt::transforms::launchTransformDialog` (TransformLaunch.h) with its three
      steps: `check` (is there something to work on; false leaves an open dialog alone),
      `collect` (take the originals, push a launch snapshot where the kind does; false opens
      nothing) and `setUp` (hand the dialog its inputs and wire its callbacks).
   4. Close it from its own callbacks with `closeTransformDialog` (hidden at once, destroyed
      after the callback has returned). A callback copies what it needs before closing.
   5. A same-row relaunch cancels the open transform before the new one collects, so the new
      one starts from the notes as they were and Cancel gives them back. A kind that keeps the
      old preview instead sets `onReplace (roll, kind)`, which the launcher runs in place of the
      cancel: it leaves the preview as one undo step of its own (Ramp and the LFO kinds push
      it; for Arp and Unison the launch snapshot already is it) and never an empty one. Apply
      and Cancel clear it.
   6. Give its launcher name a command row action in its own `install...Actions (table)` and
      call that from `installTransformActions` (TransformCommands.cpp); keys, menus and the
      side bar then reach it through `vt::roll::launchTransform`.
   7. A quick action (the last saved settings applied at once, without the dialog) of a kind
      whose dialog previews calls `cancelForQuickApply (roll, kind)` once it has a selection
      and saved settings to work with, before it reads the notes. An open dialog of the kind is cancelled, for every kind
      alike (also those whose relaunch keeps the preview through `onReplace`): the notes are
      back as before that dialog's launch with no step of it left, and the quick action works
      from them as its one undo step, so Undo gives them back. The Join and Tune dialogs write
      nothing before Apply; their quick actions leave an open one as it is. Every other kind's
      previewing dialog is applied first (PreviewSettle.h): the quick action works on what the
      roll shows.
   8. Any other edit of the sketch while the dialog previews applies it first, so does the
      launch of another kind's dialog, and Undo and Redo cancel it first (PreviewSettle.h); the
      launch and the dialog's own callbacks take their steps untouched by that. */

namespace vt::transforms
{
enum class TransformKind : int
{
    arp,
    unison,
    ramp,
    strum,
    chop,
    join,
    simplify,
    lfo,
    tune,
    count
};

enum class DialogPlacement
{
    bottomRight,  ///< x = max(10, W - w - 20), y = max(30, H - h - 70)
    rightCentred, ///< x as bottom right, y = max(30, (H - h) / 2)
    centred       ///< ((W - w) / 2, (H - h) / 2), no limits
};

/** An open dialog's Apply and Cancel, as copies that outlive its closing (both empty: none is
    open). */
struct PreviewSteps
{
    std::function<void()> apply, cancel;
    bool isOpen() const noexcept { return apply != nullptr || cancel != nullptr; }
};

struct TransformRow
{
    TransformKind kind {};
    int baseWidth = 0, baseHeight = 0;
    bool scaled = false; ///< the size grows with the UI scale
    DialogPlacement placement = DialogPlacement::bottomRight;
    bool closesHelpOverlay = false;
    bool takesFocus = false; ///< brought to the front with keyboard focus
    int escapeOrder = -1;    ///< Escape cancels open dialogs lowest first; -1: Escape leaves it
    /** The kind's open dialog, null when none (or when the kind is not built). */
    GeneratorDialog* (*openDialog) (PianoRollEditor&) = nullptr;
    /** For a kind whose dialog previews into the sketch: its open dialog's Apply and Cancel.
        Null for a kind that writes nothing before Apply (see PreviewSettle.h). */
    PreviewSteps (*previewSteps) (const PianoRollEditor&) = nullptr;
    /** The undo step the kind took at its launch (0: none), which its Apply keeps; null for a
        kind that takes none. */
    std::uint64_t (*launchStep) (const PianoRollEditor&) = nullptr;
};

/** All kinds, in the order of TransformKind. */
const std::array<TransformRow, static_cast<size_t> (TransformKind::count)>& transformRows();
const TransformRow& transformRow (TransformKind);

/** clamp(percent, 100, 150) / 100. */
float dialogScale (int uiScalePercent) noexcept;

/** Where a kind's dialog sits in a roll of W x H at UI scale s (sizes truncated). */
juce::Rectangle<int> placeTransformDialog (TransformKind, int rollWidth, int rollHeight, float scale) noexcept;
/** The bottom-right rule for a dialog of w x h. */
juce::Rectangle<int> placeBottomRight (int rollWidth, int rollHeight, int w, int h) noexcept;

/** The look new dialogs take: the shared one at the roll's UI scale. */
GeneratorLook transformLook (const PianoRollEditor&);

/** Adds the dialog to the roll, visible, at its kind's place brought into the roll's room
    (DialogRoom.h), and gives it the focus where the row says. */
void showTransformDialog (PianoRollEditor&, TransformKind, juce::Component& dialog);

/** Hides a dialog and takes it off the roll; it is destroyed once the callback that closed it
    has returned (a call posted to the message thread, or the roll's end), so nothing of it,
    nor its callbacks' captures, is used after its destruction. */
void retireDialog (PianoRollEditor&, std::unique_ptr<juce::Component>);

template <typename Dialog>
void closeTransformDialog (PianoRollEditor& roll, std::unique_ptr<Dialog>& slot)
{
    if (slot != nullptr)
        retireDialog (roll, std::unique_ptr<juce::Component> (slot.release()));
}

/** What a same-row relaunch runs instead of the old dialog's cancel (see step 5 above). */
std::function<void()>& onReplace (PianoRollEditor&, TransformKind);

/** A quick action of the kind is about to run: cancels the kind's open dialog through its own
    cancel (see step 7 above). True when one was cancelled. */
bool cancelForQuickApply (PianoRollEditor&, TransformKind);

/** Escape's dialog step: cancels the first open dialog, by escape order, whose cancel is set.
    True when one was cancelled. */
bool cancelTopTransformDialog (PianoRollEditor&);

/** Gives the transform rows of the command table their actions. */
void installTransformActions (vt::roll::RollCommandTable&);
} // namespace vt::transforms
