/*
 * Turns presses and drags in the Stamp panel into chord, inversion and arpeggio settings and into
 * the panel's offset. The handlers take most of their rectangles from stampPanelLayout, which
 * packs editor state into a StampPanelInput and keeps the last two results. They also rely on
 * stampPanelBounds and gateSliderBounds, which painting refreshes, so a press counts against the
 * panel as last painted. A press sets a drag flag, dragStampPanel acts on it, and
 * releaseStampPanel clears it.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/commands/patterns/PatternLibrary.h"
#include "pianoroll/tools/ChordTables.h"
#include "pianoroll/view/PanelsApart.h"

#include <algorithm>

// The Stamp panel's presses, drags and the chord ghost's texts. Every press tests the same
// layout the painter drew.

vt::roll::StampPanelLayout PianoRollEditor::stampPanelLayout() const
{
    return stampPanelLayoutIn (vt::roll::sharePanelRoom (*this).stampRoom);
}

// The whole input is the cache key, so a new option that changes the layout has to become a field
// of StampPanelInput. If it doesn't, a layout computed for its old value comes back.
vt::roll::StampPanelLayout PianoRollEditor::stampPanelLayoutIn (juce::Rectangle<int> room) const
{
    vt::roll::StampPanelInput in;
    in.rollWidth = getWidth();
    in.gridTop = gridTop;
    in.room = room;
    in.offset = stampPanelOffset;
    const auto corners = currentSideBarLayout();
    in.keepClear = { corners.help, corners.link };
    if (const auto scroll = cardScroll.find (RollLayer::stampPanel); scroll != cardScroll.end())
        in.scroll = scroll->second;
    in.scale = globalOptions().uiScaleFactor();
    in.page = stampMode == 1 ? 1 : 0;
    // Left unset on the Chords page, where the layout doesn't read it, so it can't cause a
    // needless cache miss there.
    if (in.page == 1)
        in.patternsContentEnd = patternsPageContentEnd();
    in.family = chordFamily;
    in.chordIndex = chordIndex;
    in.inversion = chordInversion;
    for (const auto& c : getChordFamily (chordFamily))
        in.chordNames.push_back (juce::String (c.name));
    // Limits the inversion chips: three intervals give the values 0, 1 and 2, and four or more
    // give all four chips.
    in.chordSize = static_cast<int> (getCurrentChord().intervals.size());
    in.arpOn = stampArpOn;
    in.bassOn = stampBassOn;
    in.bassInArp = stampBassInArp;
    in.arpRate = stampArpRate;
    in.arpRhythm = stampArpFeel;
    in.arpDirection = stampArpPattern;
    // A hit doesn't reorder the two entries, so the one dropped later is the one computed first,
    // not the one used least recently.
    for (const auto& cached : stampLayoutCache)
        if (cached && cached->first == in)
            return cached->second;
    // The older of the two goes.
    stampLayoutCache[1] = std::move (stampLayoutCache[0]);
    stampLayoutCache[0].emplace (in, vt::roll::layoutStampPanel (in, vt::roll::interfaceTextWidth()));
    return stampLayoutCache[0]->second;
}

namespace
{
// Returns the chip's value, not its place in the row: the first rate chip answers 2. No chip has a
// negative value, so callers test for a hit with >= 0.
int chipAt (const std::vector<vt::roll::StampChip>& chips, juce::Point<float> p)
{
    for (const auto& c : chips)
        if (c.box.contains (p))
            return c.value;
    return -1;
}
} // namespace

// Handles what goes ahead of the panel's own controls: the menu on a custom chord, and the open
// chord editor. The editor gets left presses anywhere but right presses only inside the panel.
// False means the press was not used here.
bool PianoRollEditor::pressStampOverlay (const PointerEvent& e)
{
    if (currentTool != Tool::stamp)
        return false;
    const bool insidePanel = ! stampPanelBounds.isEmpty() && stampPanelBounds.contains (e.position);
    if (e.isRight() && insidePanel && stampMode == 0 && chordFamily == vt::roll::customChordFamily && ! chordEditorOpen)
    {
        // A right press that misses every chord chip falls through and returns false, because this
        // branch needs the editor closed.
        if (const int chord = chipAt (stampPanelLayout().chords, e.position); chord >= 0)
        {
            showCustomChordMenu (chord, e.position);
            return true;
        }
    }
    if (chordEditorOpen && stampMode == 0 && (e.isLeft() || (e.isRight() && insidePanel)))
        return handleCustomChordEditorClick (e.position.x, e.position.y);
    return false;
}

// Returns true for any press inside the panel, even one that hits no control. Create, the tabs and
// the drag strip answer every button; the chips and the slider below them answer only the left
// one.
bool PianoRollEditor::pressStampPanel (const PointerEvent& e)
{
    if (currentTool != Tool::stamp || stampPanelBounds.isEmpty() || ! stampPanelBounds.contains (e.position))
        return false;
    const auto l = stampPanelLayout();
    const auto p = e.position;
    // From the top of what the panel holds, which a scroll moves up past the panel's shown top.
    const float y = p.y - (l.chordsTab.getY() - 18.0f), x = p.x - l.panel.getX();
    if (stampMode == 0 && l.create.contains (p))
    {
        openCustomChordEditor (-1);
        return true;
    }
    // The tabs' row. A press in the 4 px gap between them, x 188 to 192, or beside them is taken
    // but leaves the page as it was.
    if (y >= 18.0f && y < 42.0f)
    {
        if (x >= 18.0f && x <= 188.0f)
            stampMode = 0;
        else if (x >= 192.0f && x <= 362.0f)
        {
            stampMode = 1;
            PatternLibrary::getInstance().reload();
        }
        // l still describes the page shown before the press, so the layout is asked again to limit
        // the scroll for the new one.
        cardScroll[RollLayer::stampPanel] = stampPanelLayout().fit.scroll; // no further than this page's end
        repaint();
        return true;
    }
    // The strip above the tabs, where the painter puts its dots, is the handle for moving the
    // panel.
    if (y < 18.0f)
    {
        stampPanelDragging = true;
        stampPanelDragLast = p;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return true;
    }
    if (stampMode == 1)
    {
        pressPatternBrowser (e);
        return true;
    }
    if (! e.isLeft())
        return true;
    // Keeps the inversion below the number of notes: inversion 3 becomes 2 when a three-note chord
    // is picked. The inner max gives 0 for a chord without intervals.
    const auto limitInversion = [this] {
        chordInversion = std::min (chordInversion, std::max (0, static_cast<int> (getCurrentChord().intervals.size()) - 1));
    };
    if (const int f = chipAt (l.families, p); f >= 0)
    {
        chordFamily = f;
        const int size = static_cast<int> (getChordFamily (f).size());
        // Keeps the chosen place where the new family is long enough: index 9 in a family of four
        // becomes 3. With an empty family size - 1 is -1, and so is the index.
        chordIndex = std::min (std::max (chordIndex, 0), size - 1);
        limitInversion();
    }
    else if (const int c = chipAt (l.chords, p); c >= 0)
    {
        chordIndex = c;
        limitInversion();
    }
    else if (const int k = chipAt (l.inversions, p); k >= 0)
        chordInversion = k;
    else if (l.arp.contains (p))
        stampArpOn = ! stampArpOn;
    else if (l.bass.contains (p))
        stampBassOn = ! stampBassOn;
    else if (stampArpOn && l.bassInArp.contains (p))
        stampBassInArp = ! stampBassInArp;
    else if (const int r = stampArpOn ? chipAt (l.rates, p) : -1; r >= 0)
        stampArpRate = r;
    else if (const int h = stampArpOn ? chipAt (l.rhythms, p) : -1; h >= 0)
        stampArpFeel = h;
    else if (const int d = stampArpOn ? chipAt (l.directions, p) : -1; d >= 0)
        stampArpPattern = d;
    else if (stampArpOn && l.gateSlider.contains (p))
    {
        // The value jumps to the pressed spot, and dragging goes on from there. On a slider 200 px
        // wide, 50 px from its left gives 0.25, while 4 px gives 0.02, which is raised to 0.05.
        gateDragging = true;
        stampArpGate = juce::jlimit (0.05, 1.0, static_cast<double> ((p.x - l.gateSlider.getX()) / l.gateSlider.getWidth()));
    }
    repaint();
    return true;
}

// An open drag in the chord editor comes first, then the panel, then the gate slider. False means
// that none of them is being dragged.
bool PianoRollEditor::dragStampPanel (const PointerEvent& e)
{
    if (currentTool != Tool::stamp)
        return false;
    if (dragCustomChordEditor (e.position.x, e.position.y))
        return true;
    if (stampPanelDragging)
    {
        // The panel moves from where it stands and stops at the room's edges; the offset keeps
        // only the part of the move it made, so a drag back moves it at once.
        const auto before = stampPanelLayout();
        // The home doesn't depend on the offset, so before.home serves both lines. With 10 px left
        // to the room's edge and a move of 30, this line adds 30 and the next cuts that to 10.
        stampPanelOffset = before.panel.getPosition() - before.home + (e.position - stampPanelDragLast);
        stampPanelOffset = stampPanelLayout().panel.getPosition() - before.home;
        stampPanelDragLast = e.position;
        // The chord ghost follows the pointer, not the spot where the drag began.
        stampMouseX = e.position.x;
        stampMouseY = e.position.y;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        repaint();
        return true;
    }
    // Uses the slider as last painted. The painter empties it when the slider isn't shown, which
    // ends the changes and also keeps the division from a zero width.
    if (gateDragging && ! gateSliderBounds.isEmpty())
    {
        stampArpGate = juce::jlimit (0.05, 1.0, static_cast<double> ((e.position.x - gateSliderBounds.getX()) / gateSliderBounds.getWidth()));
        repaint();
        return true;
    }
    return false;
}

// Clears all three drag flags whichever was set, but resets the cursor only after a panel drag,
// the one drag here that changed it.
void PianoRollEditor::releaseStampPanel()
{
    if (stampPanelDragging)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    stampPanelDragging = false;
    gateDragging = false;
    chordEditorDragging = false;
}

// Gives the family name with its separator, then the note, chord and length. The inversion is
// named only above 0, and a length of 1.5 beats reads "1.50b".
std::pair<juce::String, juce::String> PianoRollEditor::chordGhostTexts (int row, double lengthBeats) const
{
    juce::String chord = juce::String (vt::roll::getChordNoteName (row)) + " " + juce::String (getCurrentChord().name);
    if (chordInversion > 0)
        chord << " (" << vt::roll::getInversionName (chordInversion) << ")";
    chord << " | " << juce::String (lengthBeats, 2) << "b";
    return { juce::String (vt::roll::getChordFamilyName (chordFamily)) + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")), chord };
}
