/*
 * Lays out, paints and runs the chord editor card over the roll, and stores or deletes the chords
 * it edits. Opening copies a chord into the roll's chordEditor fields; clicks, keys and the name
 * prompt change only those copies until saving hands them to CustomChordBook. Painting and
 * clicking both start from chordEditorLayoutFor and editorFit and then go back to 100 %
 * coordinates, so a key is hit where it is drawn. A drag works only after a click on the card's
 * top strip has set the dragging flag and the mouse position.
 */
#include "pianoroll/panels/CustomChordEditor.h"
#include "pianoroll/panels/StampPanelLayout.h"

#include "pianoroll/PianoRollEditor.h"

#include "services/SkinManager.h"
#include "pianoroll/panels/StampPanelStyle.h"
#include "pianoroll/tools/CustomChords.h"
#include "pianoroll/view/RollVeils.h"

#include <algorithm>
#include <array>

// The overlay that creates or edits one of the user's chords: a name, a two-octave keyboard
// of intervals to toggle, "Allow inversions", Cancel and Save; and the custom chips' menu.

namespace
{
using namespace vt::roll::stampstyle;
using Colour = juce::Colour;

// Semitones above the root. With blackIntervals these cover 0 to 24 once each; the position in the
// array is also the key's place from the left.
constexpr std::array<int, 15> whiteIntervals { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24 };
constexpr std::array<int, 10> blackIntervals { 1, 3, 6, 8, 10, 13, 15, 18, 20, 22 };
// Left edges of the black keys in steps of one white key (20), matched by index to blackIntervals.
// Interval 6 has 3.7, so its key starts 24 + 74 = 98 from the card's left, over the join of the
// white keys for 5 and 7.
constexpr std::array<float, 10> blackPositions { 0.7f, 1.7f, 3.7f, 4.7f, 5.7f, 7.7f, 8.7f, 10.7f, 11.7f, 12.7f };

// Keys are 19 wide in steps of 20, which leaves a gap of 1; the last one ends at 319 on a card 340
// wide. The corner and the point tested against a key must both be in 100 % coordinates.
juce::Rectangle<float> whiteKey (juce::Point<float> o, size_t i) { return { o.x + 20.0f + 20.0f * static_cast<float> (i), o.y + 112.0f, 19.0f, 60.0f }; }
juce::Rectangle<float> blackKey (juce::Point<float> o, size_t i) { return { o.x + 24.0f + 20.0f * blackPositions[i], o.y + 112.0f, 12.0f, 38.0f }; }

// A new chord starts with the root alone, so at least one more key has to be on. The painter and
// saveCustomChordEditor share this test, so the look of Save agrees with what it does.
bool canSave (const CustomChordEditorState& s) { return s.chordEditorName.isNotEmpty() && s.chordEditorIntervals.size() >= 2; }

/** The editor's card height, and the shorter one it takes where that does not fit the room: it
    ends 16 below its buttons, as nothing is drawn under them. */
constexpr float fullHeight = 360.0f, compactHeight = 272.0f;

/** Where the card's corner stands before the musician drags it: centred in the roll at its
    size grown by the interface scale. */
juce::Point<float> editorHome (int W, int H, float scale)
{
    // 170 and 180 are half of the full card, 340 by 360. The compact card uses the same corner, so
    // the drag offset is measured from a point that does not depend on which height was chosen. A
    // roll of 1000 by 600 at scale 1 gives (330, 120).
    return { static_cast<float> (W / 2 - juce::roundToInt (170.0f * scale)), static_cast<float> (H / 2 - juce::roundToInt (180.0f * scale)) };
}

/** Centred in the roll, moved by the musician's drag, kept in the room (CardRoom.h); grown by
    the interface scale. */
juce::Rectangle<float> editorBounds (const CustomChordEditorState& s, int W, int H, juce::Rectangle<int> room, float scale)
{
    // The room is compared with the grown height: at scale 1.5 the full card needs 540, so a room
    // 500 high gets the compact one, 408 high.
    const float height = static_cast<float> (room.getHeight()) < fullHeight * scale ? compactHeight : fullHeight;
    const auto natural = juce::Rectangle<float> (340.0f * scale, height * scale).withPosition (editorHome (W, H, scale) + s.chordEditorOffset);
    // The offset is added before the card is kept in the room, so the card may stand elsewhere
    // than home plus offset. dragCustomChordEditor reads the position back for that reason.
    return vt::roll::keepInRoom (natural, room);
}

vt::roll::CardFit editorFit (const PianoRollEditor& roll, const vt::roll::ChordEditorLayout& l)
{
    // The finishing row begins 8 above Cancel and Save.
    return roll.fitPaintedCard (RollLayer::customChordEditor, l.card.toNearestInt(),
                                static_cast<int> (l.cancel.getY() - 8.0f * l.zoom.scale));
}

/** After a change of the chord file: where an unreadable file was kept, and a failed write. */
void tellChordFileOutcome (RollEnvironment& environment, vt::roll::CustomChordBook& book, bool written)
{
    // Checked whether or not the write succeeded, so one change can lead to both warnings.
    if (const auto aside = book.takeSetAsideFile(); aside != juce::File())
        environment.showWarning ("Custom Chords", "The custom chords file could not be read.\nIt was kept as:\n"
                                                      + aside.getFullPathName());
    if (! written)
        environment.showWarning ("Custom Chords", "The custom chords could not be saved to\n" + book.getFile().getFullPathName());
}

/** The name prompt over the open editor; OK puts its text in the name row. */
void askChordName (PianoRollEditor& roll, const juce::String& initial, bool typingOn)
{
    // The answer may come after the roll has been deleted; the safe pointer is then null and the
    // text is dropped.
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    roll.promptForField (
        "Chord Name", "Enter a name for your custom chord:", "name", "Name", initial,
        [safe] (const juce::String& typed) {
            if (safe == nullptr)
                return;
            safe->chordEditorName = typed;
            safe->repaint();
        },
        typingOn);
}

/** Closes the editor without storing anything, as its Cancel button does. */
void cancelChordEditor (PianoRollEditor& roll)
{
    // The edited name and intervals stay in their fields until the next opening replaces them.
    // Callers repaint.
    roll.chordEditorOpen = false;
    roll.chordEditorIndex = -1;
}

/** A key that types a character into a text field: no Ctrl, Alt or Command, not a control code. */
bool typesCharacter (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto c = key.getTextCharacter();
    // Keys without text give character 0 and fail the first test; 127 is the delete code. Shift is
    // let through, so capitals can start a name.
    return c >= ' ' && c != 127 && ! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown();
}
/** The editor as its layout places it (the dimming of the roll is drawn apart). */
void paintEditorCard (juce::Graphics& g, const CustomChordEditorState& state, const vt::roll::ChordEditorLayout& l)
{
    const auto& b = l.card;
    const Colour accent (SkinManager::getInstance().getAccentColour());
    const auto light = brighten (accent, 0.15f);
    const auto o = b.getPosition();
    // Offsets here are in 100 % units from the card's corner, so the layout passed in must be the
    // unscaled one; the caller's transform does the growing.
    const auto at = [o] (float x, float y, float w, float h) { return juce::Rectangle<float> (o.x + x, o.y + y, w, h); };

    frame (g, b);
    text (g, state.chordEditorIndex >= 0 ? "Edit Custom Chord" : "Create Custom Chord", l.title, semibold (16.0f), juce::Colours::white);
    g.setColour (Colour (0x28ffffff));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (o.x + 310.0f + 8.0f * static_cast<float> (i), o.y + 10.0f + 6.0f * static_cast<float> (j), 2.5f, 2.5f);

    text (g, "Name", at (20, 44, 300, 14), regular (10.0f), mutedText);
    chip (g, l.name, unselectedFill, unselectedBorder, 1.0f);
    if (state.chordEditorName.isEmpty())
        text (g, "Enter chord name...", at (28, 60, 284, 26), regular (12.0f), hintText);
    else
        text (g, state.chordEditorName, at (28, 60, 284, 26), regular (12.0f), juce::Colours::white);

    text (g, "Intervals (click to toggle)", at (20, 94, 300, 14), regular (10.0f), mutedText);
    const auto has = [&state] (int t) { return std::find (state.chordEditorIntervals.begin(), state.chordEditorIntervals.end(), t) != state.chordEditorIntervals.end(); };
    for (size_t i = 0; i < whiteIntervals.size(); ++i)
    {
        const int t = whiteIntervals[i];
        const bool on = has (t);
        const auto r = whiteKey (o, i);
        // The root is tested first and keeps its own fainter tint, as it cannot be toggled. It
        // also shows its number whether or not it is in the list.
        g.setColour (t == 0 ? light.withAlpha (0.3f) : (on ? light.withAlpha (0.5f) : Colour (0xffe2e8f0)));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (on ? light : mutedText);
        g.drawRoundedRectangle (r, 2.0f, on ? 1.5f : 0.5f);
        if (t == 0 || on)
            text (g, juce::String (t), { r.getX(), o.y + 158.0f, 19.0f, 14.0f }, semibold (8.0f), t == 0 ? light : Colour (0xff1a2236),
                  juce::Justification::centred);
    }
    // Drawn after the white keys because they cover parts of them; the click handler tests them in
    // the opposite order, black first.
    for (size_t i = 0; i < blackIntervals.size(); ++i)
    {
        const int t = blackIntervals[i];
        const auto r = blackKey (o, i);
        if (has (t))
        {
            g.setColour (light);
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (brighten (light, 0.3f));
            g.drawRoundedRectangle (r, 2.0f, 1.0f);
            text (g, juce::String (t), { r.getX(), o.y + 138.0f, 12.0f, 12.0f }, semibold (7.0f), juce::Colours::white, juce::Justification::centred);
            continue;
        }
        g.setColour (Colour (0xff1a2236));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (Colour (0xff2d3a52));
        g.drawRoundedRectangle (r, 2.0f, 1.0f);
    }
    // A copy, since the state is read only here. Toggling keeps the list sorted, but a chord just
    // loaded from the book comes in the order it was stored.
    auto sorted = state.chordEditorIntervals;
    std::sort (sorted.begin(), sorted.end());
    juce::StringArray list;
    for (const int t : sorted)
        list.add (juce::String (t));
    text (g, "Intervals: " + list.joinIntoString (", "), at (20, 184, 300, 14), regular (10.0f), mutedText);

    // The layout's rectangle is 140 wide so that a click on the label toggles the option too; the
    // box is only its first 14.
    const auto box = l.inversions.withWidth (14.0f);
    g.setColour (Colour (0xff1a2236));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (state.chordEditorAllowInversions ? light : Colour (0xff2d3a52));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    if (state.chordEditorAllowInversions)
    {
        juce::Path tick;
        tick.startNewSubPath (o.x + 23.0f, o.y + 211.0f);
        tick.lineTo (o.x + 26.0f, o.y + 214.0f);
        tick.lineTo (o.x + 31.0f, o.y + 208.0f);
        g.setColour (light);
        g.strokePath (tick, juce::PathStrokeType (2.0f));
    }
    text (g, "Allow inversions", at (40, 204, 120, 14), regular (10.0f), Colour (0xffe2e8f0));

    chip (g, l.cancel, unselectedFill, unselectedBorder, 1.0f);
    text (g, "Cancel", l.cancel, regular (12.0f), mutedText, juce::Justification::centred);
    // The dimmed Save still takes clicks, but saveCustomChordEditor then returns at once and
    // leaves the editor open.
    if (canSave (state))
    {
        chip (g, l.save, light.withAlpha (76.0f / 255.0f), light, 1.5f);
        text (g, "Save", l.save, semibold (12.0f), light, juce::Justification::centred);
    }
    else
    {
        chip (g, l.save, unselectedFill, unselectedBorder, 0.5f);
        text (g, "Save", l.save, semibold (12.0f), hintText, juce::Justification::centred);
    }
}
} // namespace

void PianoRollEditor::openCustomChordEditor (int index)
{
    const auto& chords = vt::roll::CustomChordBook::shared().chords();
    // An index outside the list, such as -1, opens the editor for a new chord instead of failing.
    const bool existing = index >= 0 && index < static_cast<int> (chords.size());
    chordEditorIndex = existing ? index : -1;
    chordEditorName = existing ? chords[static_cast<size_t> (index)].name : juce::String();
    // A new chord begins with its root, which the keyboard never removes. For an existing chord
    // the list is copied, so cancelling leaves the book as it was.
    chordEditorIntervals = existing ? chords[static_cast<size_t> (index)].intervals : std::vector<int> { 0 };
    chordEditorAllowInversions = existing ? chords[static_cast<size_t> (index)].allowInversions : true;
    chordEditorOffset = {};
    // Ends a drag still marked from an earlier opening, which would otherwise move this card from
    // an old mouse position.
    chordEditorDragging = false;
    chordEditorOpen = true;
    cardScroll.erase (RollLayer::customChordEditor); // it opens at its top
    repaint();
}

void PianoRollEditor::paintCustomChordEditor (juce::Graphics& g)
{
    if (! customChordEditorShown())
        return;
    const auto l = vt::roll::chordEditorLayoutFor (*this);
    const auto fit = editorFit (*this, l);
    // Holds the part of the card that is shown, in roll coordinates; the click handler refreshes
    // it the same way.
    chordEditorBounds = fit.shown.toFloat();
    g.setColour (vt::roll::veilColour (RollLayer::customChordEditor));
    g.fillRect (getLocalBounds());
    const CustomChordEditorState& state = *this;
    // The captured layout is the unscaled one and hides the outer l of the same name. Passing the
    // grown layout on would apply the interface scale twice.
    vt::roll::paintFitted (g, fit, [&state, l = vt::roll::unscaledChordEditor (l)] (juce::Graphics& card) {
        // Drawn at 100 % and grown by the interface scale.
        card.addTransform (l.zoom.transform());
        paintEditorCard (card, state, l);
    });
}

// Gives the same fit that painting and clicking use, or nothing while the card is hidden.
std::optional<vt::roll::CardFit> vt::roll::customChordEditorCardFit (const PianoRollEditor& roll)
{
    if (! roll.customChordEditorShown())
        return std::nullopt;
    return editorFit (roll, chordEditorLayoutFor (roll));
}

namespace
{
// Applies fn to the layout's rectangles and leaves its zoom alone. A rectangle added to the layout
// must join this list, or it would keep its 100 % place while the others grow.
template <typename Fn>
void eachRect (vt::roll::ChordEditorLayout& l, Fn&& fn)
{
    for (auto* r : { &l.card, &l.title, &l.name, &l.inversions, &l.cancel, &l.save })
        *r = fn (*r);
}
} // namespace

// The card comes in already grown, so its size is divided by the scale before all the parts are
// grown together. At scale 1.5 Save, at (230, 228) and 90 by 28, ends up (345, 342) from the
// corner and 135 by 42. A scale below 1 counts as 1 here.
vt::roll::ChordEditorLayout vt::roll::chordEditorLayout (juce::Rectangle<float> card, float scale)
{
    // Laid out at 100 % from the card's corner, then grown about it.
    const float s = std::max (scale, 1.0f);
    const auto o = card.getPosition();
    const auto at = [o] (float x, float y, float w, float h) { return juce::Rectangle<float> (o.x + x, o.y + y, w, h); };
    ChordEditorLayout l { card.withSize (card.getWidth() / s, card.getHeight() / s), at (20, 16, 270, 20), at (20, 60, 300, 26),
                          at (20, 204, 140, 14), at (128, 228, 90, 28), at (230, 228, 90, 28), { s, o } };
    eachRect (l, [&z = l.zoom] (juce::Rectangle<float> r) { return z.grown (r); });
    // Puts back the exact card passed in, so that dividing and multiplying by the scale leaves no
    // rounding error in it.
    l.card = card;
    return l;
}

// Undoes the growth but keeps the zoom in the result: the painter still needs its transform, and
// the click handler uses it to convert the mouse point.
vt::roll::ChordEditorLayout vt::roll::unscaledChordEditor (const ChordEditorLayout& grown)
{
    auto l = grown;
    eachRect (l, [&z = grown.zoom] (juce::Rectangle<float> r) { return z.unscaled (r); });
    return l;
}

vt::roll::ChordEditorLayout vt::roll::chordEditorLayoutFor (const PianoRollEditor& roll)
{
    // It stays right of the keyboard strip, in the Stamp panel's room.
    const float s = roll.globalOptions().uiScaleFactor();
    // Worked out anew at each call from the roll's size, the room and the drag offset, so a card
    // that no longer fits after a resize is moved back in without changing the stored offset.
    return chordEditorLayout (editorBounds (roll, roll.getWidth(), roll.getHeight(),
                                            vt::roll::stampPanelRoom (roll.cardRoom(), roll.keyboardWidth), s),
                              s);
}

// Claims each click while the editor is open, also those that hit nothing on the card, and returns
// false only when it is closed. The point goes from the roll to the natural card and then to 100
// %, and the parts are tested in turn: drag strip, name, black keys, white keys, option and
// buttons.
bool PianoRollEditor::handleCustomChordEditorClick (float x, float y)
{
    if (! chordEditorOpen)
        return false;
    const auto grown = vt::roll::chordEditorLayoutFor (*this);
    const auto fit = editorFit (*this, grown);
    chordEditorBounds = fit.shown.toFloat();
    const auto onCard = fit.toNatural ({ x, y });
    // No point on the card means the click fell outside it: the editor closes and nothing is
    // stored.
    if (! onCard.has_value())
    {
        chordEditorOpen = false;
        repaint();
        return true;
    }
    // Tested at 100 %, where the painter draws the keys.
    const auto l = vt::roll::unscaledChordEditor (grown);
    // At scale 1.5 a point 345 right of the corner becomes 230, the left edge of Save.
    const auto p = l.zoom.unscaled (*onCard);
    const auto o = l.card.getPosition();
    // The top 28 units start a drag across the card's whole width. The mouse position is kept in
    // roll coordinates, not card ones, because dragCustomChordEditor moves the card in the roll.
    if (p.y - o.y < 28.0f)
    {
        chordEditorDragging = true;
        chordEditorLastMouse = { x, y };
        return true;
    }
    if (l.name.contains (p))
    {
        askChordName (*this, chordEditorName, false);
        return true;
    }
    // Adds the interval or takes it out, then sorts: with 0, 4, 7 a click on 3 gives 0, 3, 4, 7.
    // The root is ignored, so it stays in the chord.
    const auto toggle = [this] (int t) {
        if (t == 0)
            return;
        if (const auto it = std::find (chordEditorIntervals.begin(), chordEditorIntervals.end(), t); it != chordEditorIntervals.end())
            chordEditorIntervals.erase (it);
        else
            chordEditorIntervals.push_back (t);
        std::sort (chordEditorIntervals.begin(), chordEditorIntervals.end());
        repaint();
    };
    // Black keys come first because they lie over the white ones. The point (44, 120) from the
    // corner is inside both the key for 1 and the key for 2, and must count as 1.
    for (size_t i = 0; i < blackIntervals.size(); ++i)
        if (blackKey (o, i).contains (p))
        {
            toggle (blackIntervals[i]);
            return true;
        }
    for (size_t i = 0; i < whiteIntervals.size(); ++i)
        if (whiteKey (o, i).contains (p))
        {
            toggle (whiteIntervals[i]);
            return true;
        }
    // The buttons leave repainting to the shared call below, which also covers a click on an empty
    // spot.
    if (l.inversions.contains (p))
        chordEditorAllowInversions = ! chordEditorAllowInversions;
    else if (l.cancel.contains (p))
        cancelChordEditor (*this);
    else if (l.save.contains (p))
        saveCustomChordEditor();
    repaint();
    return true;
}

bool PianoRollEditor::customChordEditorShown() const noexcept
{
    // Open and shown differ: with another tool or stamp mode this is false, though the test itself
    // leaves chordEditorOpen and the edited chord untouched.
    return chordEditorOpen && currentTool == Tool::stamp && stampMode == 0;
}

// Claims all keys while the card is shown, also those it has no use for, so the caller can keep
// them from acting on the roll beneath.
bool PianoRollEditor::customChordEditorKey (const juce::KeyPress& key)
{
    if (! customChordEditorShown())
        return false;
    if (key == juce::KeyPress::escapeKey)
    {
        cancelChordEditor (*this);
        repaint();
    }
    else if (key == juce::KeyPress::returnKey)
        saveCustomChordEditor();
    else if (typesCharacter (key))
        askChordName (*this, chordEditorName + juce::String::charToString (key.getTextCharacter()), true);
    return true;
}

bool PianoRollEditor::dragCustomChordEditor (float x, float y)
{
    if (! chordEditorOpen || ! chordEditorDragging)
        return false;
    // Moved from where it stands and stopped at the room's edges: the offset keeps only the
    // move it made, so a drag back moves it at once.
    const auto home = editorHome (getWidth(), getHeight(), globalOptions().uiScaleFactor());
    // The first line adds the mouse's move to where the card really stands; the second lays it out
    // again and stores the position that the room allowed. If the edge stops the card at offset
    // 50, a move of 30 further gives 80 and is read back as 50, so a move of 10 back gives 40 at
    // once.
    chordEditorOffset = vt::roll::chordEditorLayoutFor (*this).card.getPosition() - home + (juce::Point<float> (x, y) - chordEditorLastMouse);
    chordEditorOffset = vt::roll::chordEditorLayoutFor (*this).card.getPosition() - home;
    chordEditorLastMouse = { x, y };
    repaint();
    return true;
}

void PianoRollEditor::saveCustomChordEditor()
{
    if (! canSave (*this))
        return;
    // Built before the change, so the callback stores this one finished value whether it replaces
    // a chord or adds one.
    const vt::roll::CustomChord chord { chordEditorName, chordEditorIntervals, "Custom", chordEditorAllowInversions };
    const int editing = chordEditorIndex;
    int stored = -1;
    // The index is checked again against the list handed over here, which may differ from the one
    // seen at opening. An index that no longer fits adds the chord at the end instead, as for a
    // new one, while there is room below maxCustomChords. Otherwise stored stays -1.
    const bool written = vt::roll::CustomChordBook::shared().change ([&] (std::vector<vt::roll::CustomChord>& list) {
        if (editing >= 0 && editing < static_cast<int> (list.size()))
        {
            list[static_cast<size_t> (editing)] = chord;
            stored = editing;
        }
        else if (static_cast<int> (list.size()) < vt::roll::maxCustomChords)
        {
            list.push_back (chord);
            stored = static_cast<int> (list.size()) - 1;
        }
    });
    tellChordFileOutcome (*environment, vt::roll::CustomChordBook::shared(), written);
    // Selects the stored chord in the custom family. The inversion goes back to 0, so one chosen
    // for the previous chord does not carry over to this one.
    if (stored >= 0)
    {
        chordIndex = stored;
        chordFamily = vt::roll::customChordFamily;
        chordInversion = 0;
    }
    chordEditorIndex = -1;
    chordEditorOpen = false;
    repaint();
}

void PianoRollEditor::deleteCustomChord (int index)
{
    auto& book = vt::roll::CustomChordBook::shared();
    if (index < 0 || index >= static_cast<int> (book.chords().size()))
        return;
    // A copy, because the change below alters the list this name lives in, and the callback still
    // compares against it.
    const auto name = book.chords()[static_cast<size_t> (index)].name;
    const bool written = book.change ([index, &name] (std::vector<vt::roll::CustomChord>& list) {
        // The file may have changed under us: remove the chord of that name, at that index when it is still there.
        if (index < static_cast<int> (list.size()) && list[static_cast<size_t> (index)].name == name)
            list.erase (list.begin() + index);
        else if (const auto it = std::find_if (list.begin(), list.end(), [&name] (const auto& c) { return c.name == name; }); it != list.end())
            list.erase (it);
    });
    tellChordFileOutcome (*environment, book, written);
    // Keeps the selection within the shortened list: with the last of three chords selected, index
    // 2 becomes 1. The inner max holds the upper limit at 0 for an empty list, as std::clamp needs
    // a limit not below the lower one.
    if (chordFamily == vt::roll::customChordFamily)
        chordIndex = std::clamp (chordIndex, 0, std::max (0, static_cast<int> (book.chords().size()) - 1));
    repaint();
}

void PianoRollEditor::showCustomChordMenu (int index, juce::Point<float> at)
{
    const auto& chords = vt::roll::CustomChordBook::shared().chords();
    if (index < 0 || index >= static_cast<int> (chords.size()))
        return;
    const auto name = chords[static_cast<size_t> (index)].name;
    juce::PopupMenu menu;
    menu.addItem (1, "Edit \"" + name + "\"");
    menu.addItem (2, "Delete \"" + name + "\"");
    // The menu may answer after the roll is gone; the callback then does nothing.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    // Only the index is kept, not the chord, as the list may change while the menu is open. Both
    // openCustomChordEditor and deleteCustomChord check it against the list again. An id other
    // than 1 or 2 only repaints.
    environment->showMenu (*this, menu, at, [safe, index] (int id) {
        if (safe == nullptr)
            return;
        if (id == 1)
            safe->openCustomChordEditor (index);
        else if (id == 2)
            safe->deleteCustomChord (index);
        safe->repaint();
    });
}
