// A generator dialog that opens over the roll asks for its own area to be painted, not the
// whole roll under it: the roll's paint is the dearest in the window, and its first drawing
// would come late.
#include "OpenEditor.h"
#include "RepaintRecorder.h"
#include "generators/dialogs/ArpDialog.h"
#include "generators/dialogs/RampDialog.h"
#include "generators/dialogs/StrumDialog.h"
#include "generators/dialogs/UnisonDialog.h"
#include "pianoroll/commands/RollCommands.h"
#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using vt::test::RepaintRecorder;

struct Launch
{
    const char* name;
    std::function<void (PianoRollEditor&)> open;
    std::function<juce::Component*(PianoRollEditor&)> dialog;
};
} // namespace

TEST (DialogOpenRepaint, AGeneratorDialogOpeningPaintsOnlyItsOwnArea)
{
    VT_SKIP_WITHOUT_DESKTOP()
    using Roll = PianoRollEditor;
    const Launch launches[] = {
        { "Strum", [] (Roll& r) { r.showStrumDialog(); }, [] (Roll& r) -> juce::Component* { return r.strumDialog.get(); } },
        { "Ramp", [] (Roll& r) { r.showRampDialog(); }, [] (Roll& r) -> juce::Component* { return r.rampDialog.get(); } },
        { "Arpeggiate", [] (Roll& r) { r.showArpDialog(); }, [] (Roll& r) -> juce::Component* { return r.arpDialog.get(); } },
        { "Unison", [] (Roll& r) { r.showUnisonDialog(); }, [] (Roll& r) -> juce::Component* { return r.unisonDialog.get(); } },
    };
    for (const auto& launch : launches)
    {
        SCOPED_TRACE (launch.name);
        VeltrancioAudioProcessor processor;
        processor.useBuiltInSynth = true; // no quick-start card
        vt::test::OpenEditor open (processor);
        open.e().setSize (1408, 884);
        ASSERT_TRUE (vt::test::showOnDesktop (open.e())); // a component off the screen asks nothing painted
        auto& roll = open.roll();
        for (int i = 0; i < 3; ++i)
            processor.sketchStore.addNote (60 + 4 * i, 1.0, 2.0);
        roll.syncFromStore();
        roll.commandTable.run (vt::roll::CommandId::selectAll, roll);
        open.e().tick();
        auto* recorder = new RepaintRecorder (roll);
        roll.setCachedComponentImage (recorder); // the roll owns it
        recorder->asked.clear();                  // (which repainted it)

        launch.open (roll);
        auto* dialog = launch.dialog (roll);
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (dialog->isShowing());
        // Where it lies now, and the column it came to it in: a dialog that settles its own
        // height after it was placed also has the part it left painted.
        const auto shown = roll.getLocalArea (dialog, dialog->getLocalBounds());
        const auto column = shown.withY (roll.cardRoom().getY()).withBottom (roll.cardRoom().getBottom());
        ASSERT_FALSE (recorder->asked.empty()) << "the dialog was never painted";
        juce::RectangleList<int> painted; // what the window would draw: overlaps count once
        for (const auto& area : recorder->asked)
        {
            EXPECT_TRUE (column.contains (area)) << "asked " << area.toString() << " of a roll " << roll.getLocalBounds().toString()
                                                 << ", the dialog at " << shown.toString();
            painted.add (area);
        }
        juce::int64 pixels = 0;
        for (const auto& r : painted)
            pixels += static_cast<juce::int64> (r.getWidth()) * r.getHeight();
        EXPECT_LE (pixels, static_cast<juce::int64> (shown.getWidth()) * shown.getHeight() * 3 / 2)
            << "far more than the dialog's own area would be drawn";
    }
}
