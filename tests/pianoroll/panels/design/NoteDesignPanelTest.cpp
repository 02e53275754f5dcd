/*
 * Checks how Note Design is opened, edited, applied and closed, and how its layout adapts to the
 * space it has. Colours picked on the first tab stay in the roll's design fields until Apply
 * writes them to notes, whereas the Style tab writes to the stored note at once. That difference
 * decides what survives closing the panel or pressing Cancel. The tests go through the menus'
 * result handlers and presses at layout rectangles, then compare the store, the undo depth and the
 * roll's panel state.
 */
#include "pianoroll/panels/design/DesignTestSupport.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"

namespace
{
using namespace vt::test;
using namespace vt::roll;

/** A note design fixture with one note opened from its own menu. */
struct NoteDesignFixture : DesignFixture
{
    NoteDesignFixture()
    {
        note = addNote (60, 0.0, 1.0);
        // Goes through the note menu's result handler, with a context taken at beat 0.5, the
        // middle of the one-beat note.
        roll.onNoteContextMenuResult (noteMenuItem::changeDesign, roll.noteMenuContextAt (note, roll.beatToX (0.5)));
        paint();
    }
    int note = -1;
};
} // namespace

TEST (NoteDesignPanel, MenusOpenItForTheirNote)
{
    NoteDesignFixture f;
    EXPECT_TRUE (f.roll.noteDesignPanelOpen);
    EXPECT_EQ (f.roll.designNoteId, f.note);
    EXPECT_TRUE (f.roll.commandTable.isAvailable (CommandId::changeDesign, f.roll)) << "the menus no longer grey it out";

    // A note without colours of its own: the accent, and the accent darkened to 0.7692308.
    const auto accent = settings::accent();
    EXPECT_EQ (f.roll.designColourA, accent.getARGB());
    const juce::Colour b (f.roll.designColourB);
    // The cast drops the fraction: a channel of 100 gives 76.92 and is stored as 76.
    EXPECT_EQ (b.getRed(), static_cast<juce::uint8> (accent.getRed() * 0.7692308f));
    EXPECT_EQ (b.getGreen(), static_cast<juce::uint8> (accent.getGreen() * 0.7692308f));
    EXPECT_FALSE (f.roll.designGradient) << "\"Solid\"";

    // The selection menu takes the note's default flag and scrolls back to the top.
    const int other = f.addNote (64, 2.0, 1.0);
    // Two different colours make the panel open as a gradient, and the default flag set next must
    // switch autoColour back on after it is cleared below.
    f.store.setNoteColours (other, 0xff111111, 0xff222222);
    f.store.setDesignDefault (other, true);
    f.roll.syncFromStore();
    f.roll.autoColour = false;
    f.roll.noteDesignScroll = 30.0f;
    f.roll.selectedNoteIds = { f.note, other };
    // Both notes are selected, so the second argument decides which one the panel opens for.
    f.roll.onSelectionContextMenuResult (7, other);
    EXPECT_EQ (f.roll.designNoteId, other);
    EXPECT_TRUE (f.roll.autoColour);
    EXPECT_EQ (f.roll.noteDesignScroll, 0.0f);
    EXPECT_TRUE (f.roll.designGradient);
    EXPECT_EQ (f.roll.designColourB, 0xff222222u);
}

TEST (NoteDesignPanel, PickingThenClickingOutsideChangesNoNote)
{
    NoteDesignFixture f;
    const auto before = f.stored (f.note);
    const auto l = f.noteDesign();
    f.click (l.square.getX() + 10.0f, l.square.getY() + 10.0f);
    f.click (l.hueBar.getCentreX(), l.hueBar.getY() + 30.0f);
    EXPECT_NE (f.roll.designColourA, before.colA);
    // The fixture has the pencil picked, so a press on the grid could draw a note. The panel has
    // to use up the press that closes it, which the note count confirms.
    f.click (static_cast<float> (f.roll.keyboardWidth) + 10.0f, static_cast<float> (f.roll.gridTop) + 10.0f);
    EXPECT_FALSE (f.roll.noteDesignPanelOpen);
    EXPECT_EQ (f.roll.designNoteId, -1);
    // The picks changed only the roll's design colours; without Apply the stored note stays equal
    // to the copy taken at the start.
    EXPECT_EQ (f.stored (f.note), before);
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "the closing press draws nothing";
}

TEST (NoteDesignPanel, TheFirstSquareDragStepKeepsTheColour)
{
    NoteDesignFixture f;
    const auto l = f.noteDesign();
    // Saturation runs left to right and brightness bottom to top, so 0.25 across and 0.6 down give
    // saturation 0.25 and brightness 1 - 0.6 = 0.4.
    const juce::Point<float> at { l.square.getX() + l.q * 0.25f, l.square.getY() + l.q * 0.6f };
    f.press (at.x, at.y);
    const auto pressed = f.roll.designColourA;
    EXPECT_NEAR (f.roll.pickerSaturation, 0.25f, 1e-4f);
    EXPECT_NEAR (f.roll.pickerBrightness, 0.4f, 1e-4f);
    // A drag step at the press point must not shift the colour through rounding or a different
    // offset.
    f.drag (at.x, at.y);
    EXPECT_EQ (f.roll.designColourA, pressed);
    // One full side further would be 1.25, which is held at 1.
    f.drag (at.x + l.q, at.y);
    EXPECT_NEAR (f.roll.pickerSaturation, 1.0f, 1e-4f) << "clamped to the square";
    f.release (at.x, at.y);
    EXPECT_FALSE (f.roll.svDragging);
}

TEST (NoteDesignPanel, ApplyWritesTheSelectionAndFollowingNotesInOneStep)
{
    NoteDesignFixture f;
    const int selected = f.addNote (62, 1.0, 1.0);
    const int follows = f.addNote (64, 2.0, 1.0);
    const int own = f.addNote (65, 3.0, 1.0);
    // Both unselected notes have stored colours of their own; only the default flag tells them
    // apart. Apply must therefore go by the flag and not by whether colours are present.
    f.store.setNoteColours (follows, 0xff010101, 0xff020202);
    f.store.setDesignDefault (follows, true);
    f.store.setNoteColours (own, 0xff030303, 0xff040404);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { f.note, selected };
    f.paint();
    f.pressAt (f.noteDesign().presets[1]); // Blue
    EXPECT_EQ (f.roll.designColourA, 0xff60a5fau);
    f.pressAt (f.noteDesign().solid);
    // Taken after the preset and Solid presses, so the comparison below measures Apply alone.
    const auto depth = f.store.getUndoDepth();
    f.pressAt (f.noteDesign().apply);

    EXPECT_FALSE (f.roll.noteDesignPanelOpen);
    for (const int id : { f.note, selected })
    {
        EXPECT_EQ (f.stored (id).colA, 0xff60a5fau);
        EXPECT_EQ (f.stored (id).colB, 0xff60a5fau) << "solid writes colour A twice";
        // Notes written through the selection lose the default flag, while the following note
        // keeps it and so goes on following later changes.
        EXPECT_FALSE (f.stored (id).desDef);
    }
    EXPECT_EQ (f.stored (follows).colA, 0xff60a5fau);
    EXPECT_TRUE (f.stored (follows).desDef);
    EXPECT_EQ (f.stored (own).colA, 0xff030303u);
    EXPECT_EQ (f.store.getUndoDepth(), depth) << "Apply pushes no undo step";
    // Apply also leaves its colours behind as the roll's current design, with B equal to A because
    // Solid was chosen.
    EXPECT_TRUE (f.roll.currentNoteDesign.active);
    EXPECT_EQ (f.roll.currentNoteDesign.colourA, 0xff60a5fau);
    EXPECT_EQ (f.roll.currentNoteDesign.colourB, 0xff60a5fau);
}

TEST (NoteDesignPanel, SavedDesignsAreNamedAndReachTheProcessorAtOnce)
{
    // Declared before the fixture so that it outlives the roll attached to it.
    VeltrancioAudioProcessor processor;
    NoteDesignFixture f;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    for (int i = 0; i < 2; ++i)
    {
        // Save opens the name field and OK takes the suggested name, so two rounds show the number
        // counting up.
        f.pressAt (f.noteDesign().saveButton);
        f.paint();
        f.pressAt (f.noteDesign().nameOk);
        f.paint();
    }
    ASSERT_EQ (processor.savedDesigns.size(), 2u);
    EXPECT_EQ (processor.savedDesigns[0].name, "Design 1");
    EXPECT_EQ (processor.savedDesigns[1].name, "Design 2");

    f.pressAt (f.noteDesign().saveButton);
    f.type (juce::String::repeatedString ("n", 25));
    EXPECT_EQ (f.roll.designNameText.length(), 20) << "the 21st character is refused";
    f.key (juce::KeyPress::returnKey);
    ASSERT_EQ (processor.savedDesigns.size(), 3u);
    EXPECT_EQ (processor.savedDesigns[2].name.length(), 20);
    f.paint();
    // Deleting a row takes effect in the processor's list straight away, from three designs to
    // two, and leaves the panel open.
    f.pressAt (f.noteDesign().designDeletes[0]);
    EXPECT_EQ (processor.savedDesigns.size(), 2u);
    EXPECT_TRUE (f.roll.noteDesignPanelOpen);
    f.key (juce::KeyPress::escapeKey);
    EXPECT_TRUE (f.roll.noteDesignPanelOpen) << "Escape does not close Note Design";
}

TEST (NoteDesignPanelLayout, SwatchRowHidesWhenLessThan22PixelsRemain)
{
    // The layout is worked out from plain numbers here, without a roll, so the size limits can be
    // tested exactly. The swatch row needs its start to be at most 130 - 22 = 108: 92 passes and
    // 124 does not.
    NoteDesignLayoutInput in;
    in.rollWidth = 1000.0f;
    in.rollHeight = 900.0f;
    in.scale = 1.0f;
    const auto solid = layoutNoteDesignPanel (in);
    EXPECT_TRUE (solid.swatchesShown) << "130 high square: the row at 92 fits";
    in.gradient = true;
    const auto gradient = layoutNoteDesignPanel (in);
    EXPECT_FALSE (gradient.swatchesShown) << "with Top/Bottom the row would start at 124 > 130 - 22";
    // The panel is centred and halves are dropped: (1001 - 420) / 2 = 290.5 gives 290, and (900 -
    // 480) / 2 gives 210.
    EXPECT_EQ (getDesignPanelBounds (1001, 900, 1.0f), juce::Rectangle<int> (290, 210, 420, 480));
}

TEST (NoteDesignPanel, StyleTabThicknessAndPointColour)
{
    NoteDesignFixture f;
    f.pressAt (f.noteDesign().tabs[1]);
    f.paint();
    auto l = f.noteDesign();
    const auto depth = f.store.getUndoDepth();
    // The band's left edge is the thinnest line, 0.15. Dragging 40 pixels past the right edge is
    // held at the thickest, 2.0.
    f.press (l.lineBand.getX(), l.lineBand.getCentreY());
    EXPECT_FLOAT_EQ (f.stored (f.note).lineW, 0.15f);
    f.drag (l.lineBand.getRight() + 40.0f, l.lineBand.getCentreY());
    EXPECT_FLOAT_EQ (f.stored (f.note).lineW, 2.0f);
    f.release (l.lineBand.getRight(), l.lineBand.getCentreY());
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1) << "one step for the whole drag";

    // A stored width of -1 means the note uses the global thickness. Switching back to Custom
    // copies the global value at that moment, here 0.6, so the line does not jump.
    f.roll.noteWidthFactor = 0.6f;
    f.pressAt (l.thicknessToggle);
    EXPECT_FLOAT_EQ (f.stored (f.note).lineW, -1.0f) << "Custom -> Global";
    f.pressAt (l.thicknessToggle);
    EXPECT_FLOAT_EQ (f.stored (f.note).lineW, 0.6f) << "Global -> the global thickness";

    f.pressAt (l.pointCustom);
    EXPECT_TRUE (f.stored (f.note).customPointColour);
    f.paint();
    // The swatches come from a layout fetched after Custom was switched on and painted, not from
    // the older one in l.
    f.pressAt (f.noteDesign().pointSwatches[3]);
    EXPECT_EQ (f.stored (f.note).ptCol, pointSwatchColours[3]);
    f.pressAt (l.pointAuto);
    EXPECT_FALSE (f.stored (f.note).customPointColour);

    const auto kept = f.stored (f.note);
    f.pressAt (f.noteDesign().cancel);
    EXPECT_EQ (f.stored (f.note), kept) << "Cancel keeps what the tab wrote";
}

TEST (NoteDesignPanel, MovesOverThePanelReachNothingBelow)
{
    NoteDesignFixture f;
    const auto p = f.noteDesign().tabArea.getCentre();
    // The note starts half a beat before the pointer and lasts one beat, so the pointer is over
    // its middle. An empty hint can then only mean that the panel kept the move to itself.
    f.addNote (f.roll.yToPitch (p.y), f.roll.xToBeat (p.x) - 0.5, 1.0);
    f.roll.onMove (PointerFixture::hover (p.x, p.y));
    EXPECT_TRUE (f.roll.hoverHintText.isEmpty());
    f.roll.noteDesignPanelOpen = false;
    f.roll.onMove (PointerFixture::hover (p.x, p.y));
    EXPECT_TRUE (f.roll.hoverHintText.isNotEmpty()) << "the note under the panel hovers once it is closed";
}
