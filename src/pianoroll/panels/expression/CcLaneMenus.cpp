/*
 * Builds the popup menus for CC lanes and turns the chosen item ids into lane edits. A choice
 * travels from the menu callback through onCcLaneMenuResult or pickerValue to a controller value,
 * where -1 is pitch bend, -2 is aftertouch and -99 asks for learning. Edits go to the sketch store
 * first, then syncFromStore runs and the editor repaints. The learn state is one lane id and one
 * marker on the editor, so one lane learns at a time.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"

#include <algorithm>
#include <array>
#include <tuple>

// The CC tabs' lane menu, the controller picker of the "+" tab and of "Change CC Number...",
// and the learn cycle's start and cancel (the editor's timer completes it). Lane edits here
// push no undo step.

namespace vt::roll::expr
{
namespace
{
using Roll = PianoRollEditor;

/** A Learn item with its target drawn beside it: the menu's font has no glyph for one. */
juce::PopupMenu::Item learnItem (const juce::String& text)
{
    juce::Image target (juce::Image::ARGB, 32, 32, true);
    {
        // The inner scope destroys the Graphics before the image is handed to the drawable, so the
        // drawing is finished by then.
        juce::Graphics g (target);
        g.setColour (juce::Colour (0xffef4444));
        g.drawEllipse (3.0f, 3.0f, 26.0f, 26.0f, 3.5f);
        g.fillEllipse (11.0f, 11.0f, 10.0f, 10.0f);
    }
    auto icon = std::make_unique<juce::DrawableImage>();
    icon->setImage (target);
    juce::PopupMenu::Item item (text);
    // Both menus use id 3 for learning: onCcLaneMenuResult toggles on it and pickerValue maps it
    // to -99.
    item.itemID = 3;
    item.image = std::move (icon);
    return item;
}

/** The controller's display name: the naming rule of lanes. */
juce::String controllerName (int cc)
{
    return cc == -1 ? juce::String ("Pitch Bend") : (cc == -2 ? juce::String ("Aftertouch") : getCcName (cc));
}

juce::String pickerItem (int n)
{
    // A controller without a table name still gets an entry, shown with a dash, so the range
    // submenus have no gaps in their numbering.
    const char* name = ccNameTableEntry (n);
    return juce::String (n) + ": " + (name != nullptr && *name != 0 ? juce::String (name) : juce::String ("-"));
}

void addRange (juce::PopupMenu& menu, int first, int last)
{
    // The offset of 100 keeps controller 0 away from id 0, which JUCE returns for a dismissed
    // menu, and from the fixed ids 1 to 3. Controller 7 gets id 107.
    for (int n = first; n <= last; ++n)
        menu.addItem (n + 100, pickerItem (n));
}
} // namespace

// Channel ids 101 to 116 overlap the picker's controller ids. That works because each menu has its
// own result handler, so don't route both through one.
juce::PopupMenu buildCcLaneMenu (bool learning, int channel)
{
    juce::PopupMenu menu;
    if (learning)
        menu.addItem (3, "Cancel Learn");
    else
        menu.addItem (learnItem ("Learn"));
    menu.addSeparator();
    menu.addItem (1, "Change CC Number...");
    juce::PopupMenu channels;
    for (int c = 1; c <= 16; ++c)
        channels.addItem (100 + c, "Channel " + juce::String (c), true, c == channel);
    menu.addSubMenu ("MIDI Channel", channels);
    menu.addSeparator();
    menu.addItem (2, "Delete Lane");
    return menu;
}

juce::PopupMenu buildControllerPicker()
{
    juce::PopupMenu menu;
    menu.addItem (learnItem ("Learn..."));
    menu.addSeparator();
    // Named controllers from 0 to 19 are offered at the top level and again in the first submenu.
    // Both entries carry the same id, so either gives the same result.
    for (int n = 0; n <= 19; ++n)
        if (const char* name = ccNameTableEntry (n); name != nullptr && *name != 0)
            menu.addItem (n + 100, pickerItem (n));
    menu.addSeparator();
    juce::PopupMenu all;
    addRange (all, 0, 31);
    menu.addSubMenu ("0-31 (All Controllers)", all);
    menu.addSeparator();
    const std::array<std::tuple<const char*, int, int>, 3> groups { { { "32-63 (LSB Controllers)", 32, 63 },
                                                                       { "64-95 (Switches & Effects)", 64, 95 },
                                                                       { "96-127 (Data/Misc)", 96, 127 } } };
    for (const auto& [title, first, last] : groups)
    {
        juce::PopupMenu sub;
        addRange (sub, first, last);
        menu.addSubMenu (title, sub);
    }
    menu.addSeparator();
    menu.addItem (1, "Pitch Bend");
    menu.addItem (2, "Channel Pressure (Aftertouch)");
    return menu;
}

// Inverse of the picker's id scheme: 100 gives controller 0 and 227 gives 127. Other ids,
// including 0 for a dismissed menu, give no value, so the caller's callback is not run.
std::optional<int> pickerValue (int id) noexcept
{
    if (id >= 100 && id <= 227)
        return id - 100;
    if (id == 1)
        return -1;
    if (id == 2)
        return -2;
    if (id == 3)
        return -99;
    return std::nullopt;
}

// The callback may run after this function has returned, so whatever it captures must guard its
// own lifetime, as the SafePointer in onCcLaneMenuResult does.
void showControllerPicker (Roll& r, juce::Point<float> at, std::function<void (int)> chosen)
{
    r.getEnvironment().showMenu (r, buildControllerPicker(), at, [chosen = std::move (chosen)] (int id) {
        if (const auto v = pickerValue (id))
            chosen (*v);
    });
}

void showCcLaneMenu (Roll& r, int laneId, juce::Point<float> at)
{
    const auto lane = r.sketchStore->findLane (laneId);
    if (! lane)
        return;
    // The result can arrive after the editor is gone, so the callback holds a SafePointer and
    // passes the lane by id rather than by pointer.
    juce::Component::SafePointer<Roll> safe (&r);
    r.getEnvironment().showMenu (r, buildCcLaneMenu (r.ccLearnLaneId == laneId, lane->ch), at, [safe, laneId] (int id) {
        if (safe != nullptr)
            onCcLaneMenuResult (*safe, laneId, id);
    });
}

void onCcLaneMenuResult (Roll& r, int laneId, int id)
{
    if (id == 3)
    {
        if (r.ccLearnLaneId == laneId)
            cancelCcLearn (r);
        else
            startCcLearn (r, laneId);
    }
    else if (id == 1)
    {
        juce::Component::SafePointer<Roll> safe (&r);
        showControllerPicker (r, r.getEnvironment().mousePosition (r), [safe, laneId] (int v) {
            if (safe != nullptr)
                setCcLaneNumber (*safe, laneId, v);
        });
        // Nothing has changed yet at this point; setCcLaneNumber does the sync and repaint once a
        // controller is picked.
        return;
    }
    else if (id == 2)
    {
        r.sketchStore->removeLane (laneId);
        r.syncFromStore();
        // With its lane deleted, the CC tab has nothing to show, so the panel falls back to mode
        // 0. Deleting a lane that isn't the active one leaves the tab alone.
        if (r.exprLaneMode == 4 && r.activeCcLaneId == laneId)
        {
            r.exprLaneMode = 0;
            r.activeCcLaneId = -1;
        }
        if (r.ccLearnLaneId == laneId)
            cancelCcLearn (r);
    }
    else if (id >= 101 && id <= 116)
    {
        // Undoes the menu's offset: id 101 is channel 1 and id 116 is channel 16.
        r.sketchStore->editLane (laneId, [id] (CCLane& l) { l.ch = id - 100; });
        r.syncFromStore();
    }
    else
        return;
    r.repaint();
}

// For -99 only the name changes and the lane keeps its present controller number while learning.
// Any other value sets number and name together, so the two stay in step.
void setCcLaneNumber (Roll& r, int laneId, int value)
{
    if (value == -99)
    {
        startCcLearn (r, laneId);
        r.sketchStore->editLane (laneId, [] (CCLane& l) { l.name = "Learning..."; });
    }
    else
        r.sketchStore->editLane (laneId, [value] (CCLane& l) {
            l.cc = value;
            l.name = controllerName (value);
        });
    r.syncFromStore();
    r.repaint();
}

void addCcLane (Roll& r, int value)
{
    const bool learn = value == -99;
    // A learning lane needs some controller number meanwhile, so it starts with 1.
    const int id = r.sketchStore->addLane (learn ? 1 : value, learn ? juce::String ("Learning...") : controllerName (value));
    r.syncFromStore();
    if (! r.ccLanes.empty())
    {
        r.exprLaneMode = 4;
        // Takes the last entry of ccLanes after the sync, so it relies on a new lane being
        // appended at the end.
        r.activeCcLaneId = r.ccLanes.back().id;
    }
    if (learn)
        startCcLearn (r, id);
    r.repaint();
}

// Starting on a second lane simply replaces the first as the target. The marker keeps what arm()
// returned, or 0 when there is no processor.
void startCcLearn (Roll& r, int laneId)
{
    r.ccLearnLaneId = laneId;
    r.ccLearnMarker = r.processor != nullptr ? static_cast<int> (r.processor->controllerLearn.arm()) : 0;
}

void cancelCcLearn (Roll& r)
{
    r.ccLearnLaneId = -1;
    if (r.processor != nullptr)
        r.processor->controllerLearn.disarm();
}

// Clears editor state that refers to lanes no longer in ccLanes. Ids below zero mean "none" and
// are skipped. The active id is reset in any mode, but the mode itself changes only if a CC tab is
// showing.
void dropVanishedLanes (Roll& r)
{
    const auto has = [&r] (int id) {
        return std::any_of (r.ccLanes.begin(), r.ccLanes.end(), [id] (const CCLane& l) { return l.id == id; });
    };
    if (r.activeCcLaneId >= 0 && ! has (r.activeCcLaneId))
    {
        if (r.exprLaneMode == 4)
            r.exprLaneMode = 0;
        r.activeCcLaneId = -1;
    }
    if (r.ccLearnLaneId >= 0 && ! has (r.ccLearnLaneId))
        cancelCcLearn (r);
    if (r.ccSelectionLaneId >= 0 && ! has (r.ccSelectionLaneId))
    {
        // Selected points are indices into one lane's point list, so they mean nothing without
        // that lane and go together with its id.
        r.ccSelectedPoints.clear();
        r.ccSelectionLaneId = -1;
    }
}
} // namespace vt::roll::expr
