/*
 * Turns presses and drags on the Style and Expression tabs into edits of the design note and the
 * selected notes. The press functions return true when they used the press, and test the controls
 * in a fixed order in which the first hit wins. Note edits go through editDesignNotes, mostly by
 * way of small setters that take no undo snapshot themselves, so a caller that wants an undo step
 * pushes it before the edit. A press may also set a dragging flag or a selected stop in the roll,
 * which dragNoteDesignTabs then reads on each move. Saved gradients belong to the roll and are
 * passed on by mirrorSavedDesigns after a change.
 */
#include "model/SketchStore.h"
#include "services/Fonts.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/design/NoteDesignSupport.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"

#include <algorithm>

// The Style tab (line thickness, point colour) and the Expression tab (colouring a note by an
// expression through a gradient) of the Note Design panel. Their changes reach the design
// note and the selection at once.

namespace vt::roll
{
namespace
{
using settings::hits;

// Where rectangles overlap, the one with the lowest index wins; -1 means that none was hit.
template <typename Rects>
int indexHit (const Rects& rects, juce::Point<float> p)
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (hits (rects[i], p))
            return static_cast<int> (i);
    return -1;
}

// Positions beyond the track are held at its ends, so the result stays within 0.15 to 2.0. The
// middle of the track gives 0.5 * 1.85 + 0.15 = 1.075.
float lineWidthAt (const NoteDesignLayout& l, float x)
{
    return juce::jlimit (0.0f, 1.0f, (x - l.x0) / l.W) * 1.85f + 0.15f;
}

// A negative width hands the notes back to the roll's global factor. No snapshot is taken here,
// because drags call this on every move.
void setLineWidth (PianoRollEditor& roll, float width)
{
    editDesignNotes (roll, [width] (NoteData& n) {
        n.lineW = width;
        return true;
    });
}

// Gives the notes their own copy of the stops; -1 records that they no longer refer to a preset.
// The expression mode is left as it is.
void setStops (PianoRollEditor& roll, const std::vector<GradientStop>& stops)
{
    editDesignNotes (roll, [&stops] (NoteData& n) {
        n.ExprGS = stops;
        n.exprGrad = -1;
        return true;
    });
}

void setExpression (PianoRollEditor& roll, int mode, int gradient)
{
    editDesignNotes (roll, [mode, gradient] (NoteData& n) {
        n.exprCol = mode;
        n.exprGrad = gradient;
        return true;
    });
}

// The stable sort keeps stops at equal positions in their previous order, so they don't swap
// places from one drag step to the next.
void sortStops (std::vector<GradientStop>& stops)
{
    std::stable_sort (stops.begin(), stops.end(), [] (const GradientStop& a, const GradientStop& b) { return a.p < b.p; });
}

void showLaneMenu (PianoRollEditor& roll, juce::Point<float> at, int currentLane)
{
    juce::PopupMenu menu;
    const auto lanes = roll.sketchStore->getLanes();
    // Item ids are shifted up by one because a popup menu reports 0 when it is dismissed. Lane 0
    // becomes item 1, and the callback subtracts the one again.
    for (const auto& lane : lanes)
        menu.addItem (lane.id + 1, lane.getDisplayName(), true, lane.id == currentLane);
    if (lanes.empty())
        menu.addItem (1, "(No CC lanes)", false, false);
    // The answer can arrive after the roll has been destroyed, hence the SafePointer and the check
    // before anything is touched.
    roll.getEnvironment().showMenu (roll, menu, at, [safe = juce::Component::SafePointer<PianoRollEditor> (&roll)] (int id) {
        if (safe == nullptr || id <= 0)
            return;
        safe->sketchStore->pushUndoSnapshot();
        editDesignNotes (*safe, [id] (NoteData& n) {
            n.exprCCLane = id - 1;
            return true;
        });
        safe->autoColour = false;
    });
}
} // namespace

bool pressStyleTab (PianoRollEditor& roll, const NoteDesignLayout& l, juce::Point<float> p)
{
    const auto* n = findDesignNote (roll);
    auto& store = *roll.sketchStore;
    if (hits (l.lineBand, p))
    {
        store.pushUndoSnapshot();
        setLineWidth (roll, lineWidthAt (l, p.x));
        // Later moves set the width without another snapshot, so the press and its whole drag undo
        // as one step.
        roll.lineWidthDragging = true;
    }
    else if (hits (l.thicknessToggle, p))
    {
        store.pushUndoSnapshot();
        // Switching to a custom width starts from the roll's current factor, so the line keeps its
        // thickness until the slider is moved. Switching back stores -1.
        setLineWidth (roll, n == nullptr || n->lineW < 0.0f ? roll.noteWidthFactor : -1.0f);
    }
    else if (hits (l.pointAuto, p) || hits (l.pointCustom, p))
    {
        store.pushUndoSnapshot();
        const bool custom = hits (l.pointCustom, p);
        editDesignNotes (roll, [custom] (NoteData& note) {
            note.customPointColour = custom;
            // Pressing Custom selects the first swatch, even if the note already had another
            // custom colour.
            if (custom)
                note.ptCol = pointSwatchColours[0];
            return true;
        });
    }
    else if (const int i = n != nullptr && n->customPointColour ? indexHit (l.pointSwatches, p) : -1; i >= 0)
    {
        store.pushUndoSnapshot();
        const auto c = pointSwatchColours[static_cast<size_t> (i)];
        editDesignNotes (roll, [c] (NoteData& note) {
            note.customPointColour = true;
            note.ptCol = c;
            return true;
        });
    }
    else
        return false;
    return true;
}

bool pressExpressionTab (PianoRollEditor& roll, const NoteDesignLayout& l, const PointerEvent& e, juce::Point<float> p)
{
    // The note's values are copied out here because n points into the roll's copy, which is synced
    // by every edit. Without a note the defaults describe an expression that is switched off.
    const auto* n = findDesignNote (roll);
    const int m = n != nullptr ? n->exprCol : 0;
    const int g = n != nullptr ? n->exprGrad : 0;
    const int lane = n != nullptr ? n->exprCCLane : -1;
    auto& store = *roll.sketchStore;
    const auto stops = displayedStops (n, roll);
    const auto& presets = roll.notePaint.gradientPresets;

    if (hits (l.exprOff, p) || hits (l.exprOn, p))
    {
        store.pushUndoSnapshot();
        // On begins with mode 1 and keeps the gradient index, while Off sets both to 0. Neither
        // touches the note's own stops, so these survive switching off and on.
        setExpression (roll, hits (l.exprOn, p) ? 1 : 0, hits (l.exprOn, p) ? g : 0);
        roll.autoColour = false;
        return true;
    }
    // The controls below are not drawn while the expression is off, so a press on their place must
    // not be used.
    if (m == 0)
        return false;
    if (const int i = indexHit (l.modeButtons, p); i >= 0)
    {
        store.pushUndoSnapshot();
        setExpression (roll, expressionModes[static_cast<size_t> (i)], g);
        roll.autoColour = false;
    }
    else if (m == 3 && (hits (l.relative, p) || hits (l.global, p)))
        roll.gradientMappingGlobal = hits (l.global, p);
    else if (m == 7 && hits (l.ccRow, p))
        showLaneMenu (roll, e.position, lane);
    else if (const int tile = indexHit (l.presetTiles, p); tile >= 0 && tile < static_cast<int> (presets.size()))
    {
        store.pushUndoSnapshot();
        const auto presetStops = presets[static_cast<size_t> (tile)].stops;
        editDesignNotes (roll, [m, &presetStops] (NoteData& note) {
            note.exprCol = m;
            note.ExprGS = presetStops;
            // The preset's stops are copied into the note, which makes them editable without
            // changing the preset; the index therefore becomes -1.
            note.exprGrad = -1;
            return true;
        });
        roll.selectedGradientStop = -1;
        roll.autoColour = false;
    }
    else if (hits (l.reset, p))
    {
        store.pushUndoSnapshot();
        editDesignNotes (roll, [m] (NoteData& note) {
            note.ExprGS.clear();
            note.exprCol = m;
            note.exprGrad = 0;
            return true;
        });
        roll.selectedGradientStop = -1;
        roll.autoColour = false;
    }
    else if (const int stop = indexHit (l.stopHits, p); stop >= 0 && stop < static_cast<int> (stops.size()))
    {
        if (e.isRight())
        {
            // Two stops must remain, since a gradient with fewer cannot be drawn.
            if (stops.size() > 2)
            {
                store.pushUndoSnapshot();
                auto rest = stops;
                rest.erase (rest.begin() + stop);
                setStops (roll, rest);
                roll.selectedGradientStop = -1;
                roll.autoColour = false;
            }
        }
        else
        {
            // A left press selects the stop, allows it to be dragged and loads its colour into the
            // picker. The note itself is not changed yet.
            roll.selectedGradientStop = stop;
            roll.gradientStopDragging = true;
            pickerFrom (roll, stops[static_cast<size_t> (stop)].c);
            roll.autoColour = false;
        }
    }
    else if (hits (l.gradientBar, p))
    {
        // A new stop stays one percent away from the ends and takes the colour the gradient
        // already has there. A press 50 pixels into a 200 pixel bar adds a stop at 0.25.
        const float pos = juce::jlimit (0.01f, 0.99f, (p.x - l.x0) / l.W);
        auto next = stops;
        next.push_back ({ pos, gradientColourAt (stops, pos) });
        sortStops (next);
        store.pushUndoSnapshot();
        setStops (roll, next);
        // Sorting may have put the new stop at any index, so it is found again by its position and
        // selected. If another stop lies within 0.001 of it, the first of them is selected.
        roll.selectedGradientStop = -1;
        for (size_t j = 0; j < next.size(); ++j)
            if (std::abs (next[j].p - pos) <= 0.001f)
            {
                roll.selectedGradientStop = static_cast<int> (j);
                break;
            }
        roll.autoColour = false;
    }
    else if (hits (l.gradientSave, p))
    {
        roll.gradientNameEntryOpen = ! roll.gradientNameEntryOpen;
        roll.gradientNameText.clear();
    }
    else if (roll.gradientNameEntryOpen && hits (l.gradientOk, p))
        saveGradientFromEntry (roll);
    else if (const int del = indexHit (l.gradientDeletes, p); del >= 0)
    {
        // Deletes are tested before rows, so that a press where the two overlap doesn't apply the
        // gradient instead. Notes that used this gradient keep their look, as they hold copies of
        // its stops.
        roll.savedExprGradients.erase (roll.savedExprGradients.begin() + del);
        mirrorSavedDesigns (roll);
    }
    else if (const int row = indexHit (l.gradientRows, p); row >= 0)
    {
        store.pushUndoSnapshot();
        setStops (roll, roll.savedExprGradients[static_cast<size_t> (row)].stops);
        roll.selectedGradientStop = -1;
    }
    else
        return false;
    return true;
}

void dragNoteDesignTabs (PianoRollEditor& roll, const NoteDesignLayout& l, const PointerEvent& e)
{
    if (roll.lineWidthDragging)
    {
        setLineWidth (roll, lineWidthAt (l, e.position.x));
        return;
    }
    const auto* n = findDesignNote (roll);
    const int index = roll.selectedGradientStop;
    // Only stops stored in the note itself can be dragged. While it has none of its own, the list
    // is empty and the drag ends here.
    if (n == nullptr || index < 0 || index >= static_cast<int> (n->ExprGS.size()))
        return;
    const float pos = juce::jlimit (0.0f, 1.0f, (e.position.x - l.x0) / l.W);
    auto stops = n->ExprGS;
    const auto colour = stops[static_cast<size_t> (index)].c;
    stops[static_cast<size_t> (index)].p = pos;
    sortStops (stops);
    // A stop dragged past its neighbour changes index, so the selection must follow or the next
    // move would grab the other stop. With stops at 0.2 and 0.5, dragging the first to 0.7 changes
    // its index from 0 to 1. The colour is compared too, to tell it from a stop at the same
    // position.
    for (size_t i = 0; i < stops.size(); ++i)
        if (std::abs (stops[i].p - pos) <= 0.001f && stops[i].c == colour)
        {
            roll.selectedGradientStop = static_cast<int> (i);
            break;
        }
    setStops (roll, stops);
}

// Saves the stops as displayed, whether or not they are the note's own. An empty entry gets a
// numbered name, "Gradient 4" when three are saved.
void saveGradientFromEntry (PianoRollEditor& roll)
{
    const auto name = roll.gradientNameText.isEmpty() ? "Gradient " + juce::String (roll.savedExprGradients.size() + 1)
                                                      : roll.gradientNameText;
    roll.savedExprGradients.push_back ({ name, displayedStops (findDesignNote (roll), roll) });
    mirrorSavedDesigns (roll);
    roll.gradientNameEntryOpen = false;
    roll.gradientNameText.clear();
    roll.repaint();
}
} // namespace vt::roll
