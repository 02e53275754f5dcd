/*
 * Turns the editor's switches and the modifier keys into status chips, measures them for the
 * bottom bar layout, and draws them where that layout puts them. Layout and painting both build
 * the chip list through currentChips, and a chip finds its place by its index in that list.
 * Painting also records the hit areas of the two snap chips.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/view/BottomBarLayout.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/StatusChips.h"

namespace
{
/** The interface face for plain chips; the system face for the tuning chip, whose note sign
    the interface face lacks. */
juce::Font chipFont (const vt::roll::StatusChip& chip)
{
    // The sign tested here is the one statusChips puts before the tuning name; the two must stay
    // the same.
    return chip.text.containsChar (0x266b) ? juce::Font (11.0f) : vt::fonts::make (vt::fonts::Weight::semiBold, 11.0f);
}

std::vector<vt::roll::StatusChip> currentChips (const PianoRollEditor& r, juce::ModifierKeys mods)
{
    vt::roll::StatusChipInputs in;
    in.pitchDivision = r.pitchDivision;
    in.timeSnapOn = r.timeSnapOn;
    in.pitchSnapOn = r.pitchSnapOn;
    in.altHeld = mods.isAltDown();
    in.ctrlHeld = mods.isCtrlDown();
    in.tuningSnapOn = r.tuningSnapOn;
    in.tuningLoaded = r.tuningLoaded;
    in.tuningName = r.currentTuning.name;
    in.scaleHighlightOn = r.scaleHighlightOn;
    in.scaleLock = r.scaleLock;
    in.accent = vt::roll::chrome::accent();
    return vt::roll::statusChips (in);
}

/** The widest text a chip can show: a snap chip may read "... OFF" while a modifier is held. */
juce::String widestChipText (const vt::roll::StatusChip& chip)
{
    // The ids and the OFF texts repeat those of statusChips; a label changed there must change
    // here too, or the room is measured for the wrong words.
    switch (chip.id)
    {
        case 1: return "Time Snap OFF";
        case 2: return "Pitch Snap OFF";
        default: return chip.text;
    }
}
} // namespace

vt::roll::BottomBarLayout PianoRollEditor::currentBottomBarLayout() const
{
    const auto header = vt::roll::expr::layoutOf (*this);
    vt::roll::BottomBarInputs in;
    in.width = static_cast<float> (getWidth());
    in.height = static_cast<float> (getHeight());
    in.rowTop = header.header.getY();
    in.rowHeight = static_cast<float> (exprPanelCollapsedHeight);
    in.titleRight = header.arrow.getRight();
    in.keyboardWidth = keyboardWidth;
    in.scale = globalOptions().uiScaleFactor();
    in.drawerExpanded = exprPanelExpanded;
    in.playbackExpanded = playbackPanelExpanded;
    // With the drawer expanded both lists stay empty, which matches paintStatusChips drawing no
    // chips then.
    if (! exprPanelExpanded)
        for (const auto& chip : currentChips (*this, environment->modifiers()))
        {
            in.chipWidths.push_back (chipFont (chip).getStringWidthFloat (chip.text));
            in.chipRoom.push_back (chipFont (chip).getStringWidthFloat (widestChipText (chip)));
        }
    return vt::roll::bottomBarLayout (in);
}

void PianoRollEditor::paintStatusChips (juce::Graphics& g)
{
    // Cleared before the early return, so hidden chips leave no hit area behind from an earlier
    // paint.
    timeSnapButtonBounds = {};
    pitchSnapButtonBounds = {};
    if (helpOverlayOpen || designPanelOpen || preferencesPanelOpen || cameraPanelOpen || shortcutOverlayOpen || exportPanelOpen
        || currentTool == Tool::perform || exprPanelExpanded)
        return;

    const auto chips = currentChips (*this, environment->modifiers());
    const auto places = currentBottomBarLayout().chips;
    // Stops at the shorter list: three places for five chips would draw the first three.
    for (size_t i = 0; i < places.size() && i < chips.size(); ++i)
    {
        const auto& chip = chips[i];
        const auto& place = places[i];
        if (chip.id == 1)
            timeSnapButtonBounds = place.hit;
        else if (chip.id == 2)
            pitchSnapButtonBounds = place.hit;
        g.setFont (chipFont (chip));
        g.setColour (chip.colour.withAlpha (chip.dimmed ? 0.5f : 1.0f));
        g.drawText (chip.text, place.text, juce::Justification::centredLeft, true);
        if (! place.dot.isEmpty())
        {
            g.setColour (juce::Colour (0x8064748b));
            g.fillEllipse (place.dot);
        }
    }
}
