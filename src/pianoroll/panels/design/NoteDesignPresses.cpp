/*
 * Turns input on the Note Design panel into changes to the working colours, the saved designs and
 * the notes. Presses, drags and hovers rebuild the layout and fit from the editor's current state,
 * take the pointer back to layout coordinates and test it against the same rectangles the painter
 * uses. The colours picked here stay in the editor until applyNoteDesign writes them to the notes;
 * the Default toggle and gradient stop edits reach the store at once through editDesignNotes.
 * After a store edit the editor's notes are refreshed with syncFromStore, and later lookups depend
 * on that.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "services/SkinManager.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/design/NoteDesignPanel.h"
#include "pianoroll/panels/design/NoteDesignSupport.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"

#include <cmath>

// Opening the Note Design panel on a note, its header, picker and Color tab, "Apply" and
// "Cancel", the drags of the picker and the keys of its name entries.

namespace vt::roll
{
// The pointer leads into roll.notes, so do not hold it across anything that changes that list,
// such as syncFromStore. Null means that no note has the id, and callers have to allow for it.
const NoteData* findDesignNote (const PianoRollEditor& roll)
{
    for (const auto& n : roll.notes)
        if (n.id == roll.designNoteId)
            return &n;
    return nullptr;
}

// Runs fn on the design note and on the selected notes; fn returns true when it changed the note.
// The store is edited first, then the editor's copy is refreshed and repainted. No undo snapshot
// is taken here, so a caller that wants one pushes it beforehand, as toggleDefault does.
int editDesignNotes (PianoRollEditor& roll, const std::function<bool (NoteData&)>& fn)
{
    const int id = roll.designNoteId;
    const auto& selected = roll.selectedNoteIds;
    const int changed = roll.sketchStore->editEveryNote ([&] (NoteData& n) {
        return (n.id == id || selected.count (n.id) != 0) && fn (n);
    });
    roll.syncFromStore();
    roll.repaint();
    return changed;
}

// Only moves the picker's markers and writes no colour. Alpha is dropped, and a grey has no hue of
// its own, so it sets the hue to 0.
void pickerFrom (PianoRollEditor& roll, std::uint32_t argb)
{
    const juce::Colour c (argb);
    roll.pickerHue = c.getHue();
    roll.pickerSaturation = c.getSaturation();
    roll.pickerBrightness = c.getBrightness();
}

// Returns a copy, so changing the result does not change the note or the preset. No note, a
// negative index, or an index past the presets gives an empty list.
std::vector<GradientStop> displayedStops (const NoteData* n, const PianoRollEditor& roll)
{
    if (n == nullptr)
        return {};
    if (! n->ExprGS.empty())
        return n->ExprGS;
    const auto& presets = roll.notePaint.gradientPresets;
    if (n->exprGrad >= 0 && n->exprGrad < static_cast<int> (presets.size()))
        return presets[static_cast<size_t> (n->exprGrad)].stops;
    return {};
}

// Collects the state that the layout depends on. The result is a snapshot: after a change of tab,
// scroll, entry or list size it has to be asked for again, as the tab press does through
// noteDesignCardFit.
NoteDesignLayout noteDesignLayoutFor (const PianoRollEditor& roll)
{
    NoteDesignLayoutInput in;
    in.rollWidth = static_cast<float> (roll.getWidth());
    in.rollHeight = static_cast<float> (roll.getHeight());
    in.scale = roll.globalOptions().uiScaleFactor();
    in.scroll = roll.noteDesignScroll;
    in.roomHeight = static_cast<float> (roll.cardRoom().getHeight());
    in.tab = roll.noteDesignTab;
    in.gradient = roll.designGradient;
    in.numSavedDesigns = static_cast<int> (roll.savedDesigns.size());
    in.designEntryOpen = roll.designNameEntryOpen;
    // The design note may be missing; mode 0, no custom point colour and no stops then stand in
    // for its values.
    const auto* n = findDesignNote (roll);
    in.mode = n != nullptr ? n->exprCol : 0;
    in.customPointColour = n != nullptr && n->customPointColour;
    in.numPresets = static_cast<int> (roll.notePaint.gradientPresets.size());
    for (const auto& s : displayedStops (n, roll))
        in.stopPositions.push_back (s.p);
    in.gradientEntryOpen = roll.gradientNameEntryOpen;
    in.numSavedGradients = static_cast<int> (roll.savedExprGradients.size());
    return layoutNoteDesignPanel (in);
}

CardFit noteDesignFit (const PianoRollEditor& roll, const NoteDesignLayout& l)
{
    // The part above the buttons scrolls no further than the shown tab's own content.
    const float contentEnd = l.ys + l.contentHeight + 12.0f * l.s;
    // The first limit is the top of the button row, the second the end of the content above it.
    // With ys 200, content 150 and scale 1 the content ends at 362; if footTop is 400, 362 is
    // passed, and a longer tab is held to 400.
    return roll.fitPaintedCard (RollLayer::noteDesignPanel, l.panel.toNearestInt(), static_cast<int> (std::floor (l.footTop)),
                                static_cast<int> (std::ceil (std::min (l.footTop, contentEnd))));
}

std::optional<CardFit> noteDesignCardFit (const PianoRollEditor& roll)
{
    if (! roll.noteDesignPanelOpen)
        return std::nullopt;
    return noteDesignFit (roll, noteDesignLayoutFor (roll));
}

// Replaces both lists in the processor as a whole and then reports the change. Call it after each
// edit of either list, or the processor keeps the old one.
void mirrorSavedDesigns (PianoRollEditor& roll)
{
    if (roll.processor == nullptr)
        return;
    roll.processor->savedDesigns = roll.savedDesigns;
    roll.processor->savedExprGrads = roll.savedExprGradients;
    roll.processor->keptSettingChanged();
}

// Leaves the notes and the working colours alone, so it serves Cancel, a press outside and the end
// of Apply. Clearing the drag flags stops a drag from carrying on when the panel is next opened.
void closeNoteDesign (PianoRollEditor& roll)
{
    roll.noteDesignPanelOpen = false;
    roll.designNoteId = -1;
    roll.svDragging = roll.hueDragging = roll.lineWidthDragging = roll.gradientStopDragging = false;
    roll.repaint();
}

// Called for each step of a picker drag as well as for the first press. A selected stop on the
// Expression tab goes straight to the notes; otherwise only working colour A or B changes.
void applyPickedColour (PianoRollEditor& roll)
{
    roll.autoColour = false;
    const auto colour = juce::Colour::fromHSV (roll.pickerHue, roll.pickerSaturation, roll.pickerBrightness, 1.0f).getARGB();
    if (roll.noteDesignTab == 2 && roll.selectedGradientStop >= 0)
    {
        const auto* n = findDesignNote (roll);
        // Stops that come from a preset are not in ExprGS, so the index is out of range and
        // nothing is written until the note has stops of its own.
        if (n == nullptr || roll.selectedGradientStop >= static_cast<int> (n->ExprGS.size()))
            return;
        // The edit works on a copy because n points into the editor's notes, which editDesignNotes
        // refreshes. It also gives each target note the same full list, with exprGrad at -1 since
        // the stops no longer belong to a preset.
        auto stops = n->ExprGS;
        stops[static_cast<size_t> (roll.selectedGradientStop)].c = colour;
        editDesignNotes (roll, [&stops] (NoteData& note) {
            note.ExprGS = stops;
            note.exprGrad = -1;
            return true;
        });
        return;
    }
    (roll.designEditingBottom ? roll.designColourB : roll.designColourA) = colour;
}

// Writes the working colours to the notes, then brings the current design into line and closes. A
// negative id means there is no design note, so it only closes.
void applyNoteDesign (PianoRollEditor& roll)
{
    const int id = roll.designNoteId;
    if (id < 0)
    {
        closeNoteDesign (roll);
        return;
    }
    // A solid design is stored as two equal colours. openNoteDesign relies on this when it reads
    // colA != colB as "gradient".
    const std::uint32_t a = roll.designColourA, b = roll.designGradient ? roll.designColourB : a;
    const auto& selected = roll.selectedNoteIds;
    roll.sketchStore->editEveryNote ([&] (NoteData& n) {
        const bool chosen = n.id == id || selected.count (n.id) != 0;
        // Chosen notes take the colours as their own and lose desDef; the others are touched only
        // if they follow the default, and they keep following it. With note 5 open, 6 selected and
        // 7 on the default, all three get the colours, but only 7 still has desDef.
        if (! chosen && ! n.desDef)
            return false;
        n.customColours = true;
        n.colA = a;
        n.colB = b;
        n.desDef = ! chosen;
        return true;
    });
    // The colours are set here because loadNoteDesign leaves them alone for a note with its own
    // colours, which the design note now is. The sync has to come before that call, since it reads
    // the editor's notes.
    auto& d = roll.currentNoteDesign;
    d.colourA = a;
    d.colourB = b;
    d.active = true;
    roll.syncFromStore();
    roll.loadNoteDesign (id);
    closeNoteDesign (roll);
}

namespace
{
// Limits let a drag leave the square and stick to its edge: with q = 100, a point 25 right of and
// 130 below the corner gives saturation 0.25 and brightness 0.
void setSquare (PianoRollEditor& roll, const NoteDesignLayout& l, juce::Point<float> p)
{
    roll.pickerSaturation = juce::jlimit (0.0f, 1.0f, (p.x - l.square.getX()) / l.q);
    roll.pickerBrightness = juce::jlimit (0.0f, 1.0f, 1.0f - (p.y - l.square.getY()) / l.q);
    applyPickedColour (roll);
}

// Uses the same length q as the square for the bar's height. The lower end gives hue 1, the same
// red as hue 0.
void setHue (PianoRollEditor& roll, const NoteDesignLayout& l, juce::Point<float> p)
{
    roll.pickerHue = juce::jlimit (0.0f, 1.0f, (p.y - l.hueBar.getY()) / l.q);
    applyPickedColour (roll);
}

// Flips the flag first, and the rest acts on the new value. Off only detaches the notes from the
// default and keeps their colours; on gives them the default pair and clears their expression
// colouring.
void toggleDefault (PianoRollEditor& roll)
{
    roll.autoColour = ! roll.autoColour;
    // Taken before either branch edits the notes, so that the snapshot holds their state from
    // before the toggle.
    roll.sketchStore->pushUndoSnapshot();
    if (! roll.autoColour)
    {
        editDesignNotes (roll, [] (NoteData& n) {
            n.desDef = false;
            return true;
        });
        return;
    }
    // Until a design is active, the default pair is the accent and a darker accent, the same
    // fallback openNoteDesign uses for a note without custom colours.
    const auto& d = roll.currentNoteDesign;
    const auto accent = settings::accent();
    const std::uint32_t a = d.active ? d.colourA : accent.getARGB();
    const std::uint32_t b = d.active ? d.colourB : settings::darker (accent, 0.3f).getARGB();
    editDesignNotes (roll, [a, b] (NoteData& n) {
        n.customColours = true;
        n.colA = a;
        n.colB = b;
        n.desDef = true;
        n.exprCol = 0;
        n.ExprGS.clear();
        n.exprGrad = -1;
        return true;
    });
    // The panel's own colours follow the notes. takePair would not do here, because it turns
    // autoColour off again.
    roll.designColourA = a;
    roll.designColourB = b;
    roll.designGradient = a != b;
    pickerFrom (roll, a);
}

// Changes working colours only; the notes wait for Apply. The picker moves to whichever end is
// being edited, so the next drag starts from the colour shown.
void takePair (PianoRollEditor& roll, std::uint32_t a, std::uint32_t b)
{
    roll.designColourA = a;
    roll.designColourB = b;
    pickerFrom (roll, roll.designEditingBottom ? b : a);
    roll.autoColour = false;
}

// Works for the layout's fixed arrays and its vectors. The first hit wins where rectangles
// overlap, and -1 means none was hit.
template <typename Rects>
int indexHit (const Rects& rects, juce::Point<float> p)
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (settings::hits (rects[i], p))
            return static_cast<int> (i);
    return -1;
}

// Returns false when no control was hit, which lets pressNoteDesignPanel go on to test Cancel and
// Apply.
bool pressColorTab (PianoRollEditor& roll, const NoteDesignLayout& l, juce::Point<float> p)
{
    if (const int i = indexHit (l.presets, p); i >= 0)
        takePair (roll, namedColourPairs[static_cast<size_t> (i)].a, namedColourPairs[static_cast<size_t> (i)].b);
    else if (settings::hits (l.saveButton, p))
    {
        // The text is cleared on opening and on closing, so a half-typed name does not come back.
        roll.designNameEntryOpen = ! roll.designNameEntryOpen;
        roll.designNameText.clear();
    }
    else if (roll.designNameEntryOpen && settings::hits (l.nameOk, p))
        saveDesignFromEntry (roll);
    else if (const int del = indexHit (l.designDeletes, p); del >= 0)
    {
        // Delete boxes are tested before rows, so a press that hits both erases the design instead
        // of loading it. The index is good because the layout was made from this list during the
        // same press.
        roll.savedDesigns.erase (roll.savedDesigns.begin() + del);
        mirrorSavedDesigns (roll);
    }
    else if (const int row = indexHit (l.designRows, p); row >= 0)
    {
        const auto d = roll.savedDesigns[static_cast<size_t> (row)];
        roll.designGradient = d.grad;
        takePair (roll, d.colA, d.colB);
    }
    else
        return false;
    return true;
}
} // namespace

// Reached from the OK button and the Return key. Colour B is stored even for a solid design, with
// the flag beside it, so the second colour is not lost.
void saveDesignFromEntry (PianoRollEditor& roll)
{
    const auto name = roll.designNameText.isEmpty() ? "Design " + juce::String (roll.savedDesigns.size() + 1) : roll.designNameText;
    roll.savedDesigns.push_back ({ name, roll.designColourA, roll.designColourB, roll.designGradient });
    mirrorSavedDesigns (roll);
    roll.designNameEntryOpen = false;
    roll.designNameText.clear();
    roll.repaint();
}

// Tests the controls in a fixed order and acts on the first hit. While the panel is open it
// returns true even if nothing was hit, so the press goes no further.
bool pressNoteDesignPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.noteDesignPanelOpen)
        return false;
    const auto l = noteDesignLayoutFor (roll);
    // The panel's controls are where its layout puts them; the fit says where that is shown.
    const auto onPanel = noteDesignFit (roll, l).toNatural (e.position);
    if (! onPanel.has_value())
    {
        closeNoteDesign (roll);
        return true;
    }
    const auto p = *onPanel;
    // Scrolled rows keep rectangles outside the visible area, and this test stops them from taking
    // presses there. The tab functions do their work inside the condition below, which is why its
    // body is empty.
    const bool inTabArea = settings::hits (l.tabArea, p);
    if (settings::hits (l.defaultToggle, p))
        toggleDefault (roll);
    else if (const int tab = indexHit (l.tabs, p); tab >= 0)
    {
        roll.noteDesignTab = tab;
        // Dropping the stop selection sends the picker's colour back to A or B. The fit is asked
        // for again below because l still describes the previous tab and scroll.
        roll.selectedGradientStop = -1;
        roll.noteDesignScroll = 0.0f;
        if (const auto fit = noteDesignCardFit (roll))
            roll.cardScroll[RollLayer::noteDesignPanel] = fit->scroll; // no further than this tab's end
    }
    else if (settings::hits (l.square, p))
    {
        // The press already sets the colour, so a click without a drag is enough; the flag then
        // lets dragNoteDesignPanel carry on.
        setSquare (roll, l, p);
        roll.svDragging = true;
    }
    else if (settings::hits (l.hueBar, p))
    {
        setHue (roll, l, p);
        roll.hueDragging = true;
    }
    else if (settings::hits (l.solid, p) || settings::hits (l.gradient, p))
    {
        roll.designGradient = settings::hits (l.gradient, p);
        roll.autoColour = false;
    }
    else if (roll.designGradient && (settings::hits (l.top, p) || settings::hits (l.bottom, p)))
    {
        roll.designEditingBottom = settings::hits (l.bottom, p);
        pickerFrom (roll, roll.designEditingBottom ? roll.designColourB : roll.designColourA);
    }
    else if (const int swatch = l.swatchesShown ? indexHit (l.quickSwatches, p) : -1; swatch >= 0)
        takePair (roll, namedColourPairs[static_cast<size_t> (swatch)].a, namedColourPairs[static_cast<size_t> (swatch)].b);
    else if (inTabArea
             && (roll.noteDesignTab == 1   ? pressStyleTab (roll, l, p)
                 : roll.noteDesignTab == 2 ? pressExpressionTab (roll, l, e, p)
                                           : pressColorTab (roll, l, p)))
    {
    }
    else if (settings::hits (l.cancel, p))
        closeNoteDesign (roll);
    else if (settings::hits (l.apply, p))
        applyNoteDesign (roll);
    roll.repaint();
    return true;
}

// Moves count only after a press has set one of the drag flags; otherwise the event is left to
// others.
bool dragNoteDesignPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.noteDesignPanelOpen || ! (roll.svDragging || roll.hueDragging || roll.lineWidthDragging || roll.gradientStopDragging))
        return false;
    const auto l = noteDesignLayoutFor (roll);
    // Every drag runs on the part above the buttons: the pointer is taken back to the layout's
    // place by that part's shift, wherever it has gone.
    const auto fit = noteDesignFit (roll, l);
    // Subtracts the shift directly because toNatural has no answer for a point off the panel, and
    // the drag must go on there. With bodyShift -40, a pointer at y 300 becomes 340 in the layout.
    auto natural = e;
    natural.position -= juce::Point<float> (static_cast<float> (fit.shiftX), static_cast<float> (fit.bodyShift));
    if (roll.svDragging)
        setSquare (roll, l, natural.position);
    else if (roll.hueDragging)
        setHue (roll, l, natural.position);
    else
        dragNoteDesignTabs (roll, l, natural);
    roll.repaint();
    return true;
}

// The Design panel gets the move first. A pointer outside the shown Note Design panel returns
// false, so what lies there can still hover.
bool hoverDesignPanels (PianoRollEditor& roll, const PointerEvent& e)
{
    if (hoverDesignPanel (roll, e))
        return true;
    if (! roll.noteDesignPanelOpen)
        return false;
    const auto l = noteDesignLayoutFor (roll);
    const auto fit = noteDesignFit (roll, l);
    if (! fit.toNatural (e.position).has_value())
        return false;
    roll.hoverHintText = {};
    // Only the area of the two buttons is repainted, with 2 extra around it for their outlines.
    // The painter reads the pointer position itself, so no hover state is kept.
    roll.repaint (fit.toShown (l.cancel.getUnion (l.apply).expanded (2.0f)).toNearestInt());
    return true;
}

// Clears the flags whether or not the panel is open and reports whether a drag was running.
bool releaseNoteDesignPanel (PianoRollEditor& roll)
{
    const bool any = roll.svDragging || roll.hueDragging || roll.lineWidthDragging || roll.gradientStopDragging;
    roll.svDragging = roll.hueDragging = roll.lineWidthDragging = roll.gradientStopDragging = false;
    return any;
}

// An entry takes keys only while its own tab is shown; one left open on another tab stays open but
// gets none.
bool noteDesignPanelKey (PianoRollEditor& roll, const juce::KeyPress& key)
{
    if (! roll.noteDesignPanelOpen)
        return false;
    const bool gradientEntry = roll.noteDesignTab == 2 && roll.gradientNameEntryOpen;
    const bool designEntry = roll.noteDesignTab == 0 && roll.designNameEntryOpen;
    if (! gradientEntry && ! designEntry)
        return false;
    // References let one set of key rules serve both entries. Characters 32 to 126 are added while
    // the text has at most 19, so a name can reach 20. Other keys change nothing but are still
    // taken.
    bool& open = gradientEntry ? roll.gradientNameEntryOpen : roll.designNameEntryOpen;
    juce::String& text = gradientEntry ? roll.gradientNameText : roll.designNameText;
    if (key == juce::KeyPress::escapeKey)
    {
        open = false;
        text.clear();
    }
    else if (key == juce::KeyPress::returnKey)
        gradientEntry ? saveGradientFromEntry (roll) : saveDesignFromEntry (roll);
    else if (key == juce::KeyPress::backspaceKey)
        text = text.dropLastCharacters (1);
    else if (const auto c = key.getTextCharacter(); c >= 32 && c <= 126 && text.length() <= 19)
        text += juce::String::charToString (c);
    roll.repaint();
    return true;
}
} // namespace vt::roll

// Loads the note's colours as working colours and opens the panel. If the id names no note, the
// panel still opens with the colours it had.
void PianoRollEditor::openNoteDesign (int noteId, bool fromSelectionMenu)
{
    designNoteId = noteId;
    const auto* n = vt::roll::findDesignNote (*this);
    if (n != nullptr)
    {
        const auto accent = vt::roll::settings::accent();
        designColourA = n->customColours ? n->colA : accent.getARGB();
        designColourB = n->customColours ? n->colB : vt::roll::settings::darker (accent, 0.3f).getARGB();
        designGradient = n->customColours && n->colA != n->colB;
        // The Default state and the scroll are taken afresh only when the call comes from the
        // selection menu; otherwise both stay as they were.
        if (fromSelectionMenu)
        {
            autoColour = n->desDef;
            noteDesignScroll = 0.0f;
        }
    }
    // Colour A goes into the picker because editing starts at the top end, as the next line sets.
    vt::roll::pickerFrom (*this, designColourA);
    designEditingBottom = false;
    noteDesignPanelOpen = true;
    repaint();
}

// Makes the note's look the current design. Colours are taken over only from a note that has none
// of its own; if that changes the pair, the other notes on the default follow. The line, point and
// expression settings are copied in every case.
void PianoRollEditor::loadNoteDesign (int noteId)
{
    const NoteData* n = nullptr;
    for (const auto& note : notes)
        if (note.id == noteId)
            n = &note;
    if (n == nullptr)
        return;
    auto& d = currentNoteDesign;
    bool coloursChanged = false;
    if (! (n->customColours && ! n->desDef))
    {
        std::uint32_t a = n->colA, b = n->colB;
        // Neither its own nor default colours: the skin's note colour is used, with a darker
        // second one. Each channel is scaled and cut to a whole number, so 200 becomes 173, and
        // alpha is kept.
        if (! (n->desDef && n->customColours))
        {
            a = SkinManager::getInstance().getNoteColour();
            const auto c = juce::Colour (a);
            const auto scale = [] (juce::uint8 v) { return static_cast<juce::uint8> (static_cast<float> (v) * 0.86956525f); };
            b = juce::Colour (scale (c.getRed()), scale (c.getGreen()), scale (c.getBlue()), c.getAlpha()).getARGB();
        }
        coloursChanged = a != d.colourA || b != d.colourB;
        d.colourA = a;
        d.colourB = b;
    }
    d.lineWidth = n->lineW;
    d.pointColourSet = n->customPointColour;
    d.pointColour = n->ptCol;
    d.expressionColourMode = n->exprCol;
    d.expressionGradientIndex = n->exprGrad;
    d.gradientStops = n->ExprGS;
    d.ccLaneLink = n->exprCCLane;
    d.active = true;
    // With the same pair as before there is nothing to pass on, so the store is not edited.
    if (! coloursChanged)
        return;
    const std::uint32_t a = d.colourA, b = d.colourB;
    // The loaded note is skipped, as it is the source of the look. The sync comes last, and n must
    // not be used after it because it points into the notes being refreshed.
    sketchStore->editEveryNote ([noteId, a, b] (NoteData& note) {
        if (note.id == noteId || ! note.desDef)
            return false;
        note.customColours = true;
        note.colA = a;
        note.colB = b;
        return true;
    });
    syncFromStore();
}
