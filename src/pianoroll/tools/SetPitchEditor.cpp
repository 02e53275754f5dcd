/*
 * Runs the Set Pitch dialog from opening to applying. Opening stores the targets, takes the
 * starting pitch from the first of them and builds the text fields; a press or the Return key then
 * leads to the apply step, which reads the entry, edits the store under one undo snapshot, syncs
 * the roll and closes. Closing destroys the fields, so their key callbacks post their work to the
 * message loop instead of doing it directly. The panel's rectangles are kept in its own unfitted
 * coordinates, shared by layout, painting and press handling.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/Fonts.h"
#include "generators/PitchNames.h"
#include "pianoroll/tools/SetPitchMaths.h"
#include "pianoroll/view/CardFields.h"
#include "pianoroll/view/DialogRoom.h"

#include <algorithm>
#include <cmath>

// The Set Pitch editor sets the exact sounding pitch of points or notes, typed as a note
// name with cents or as a frequency against a reference for A4. Its three fields are real
// text editors, placed when it opens and when the roll is resized; the rest is painted.

namespace
{
using Roll = PianoRollEditor;

// A 340 by 340 square centred in the roll. Layout and fit both start from it, so they agree on
// where the unfitted panel lies.
juce::Rectangle<float> panelFor (const Roll& roll)
{
    return { (static_cast<float> (roll.getWidth()) - 340.0f) * 0.5f, (static_cast<float> (roll.getHeight()) - 340.0f) * 0.5f, 340.0f,
             340.0f };
}

// Builds a styled field and adds it to the roll as a visible child, while the caller owns it. The
// text is set without a change notification. The posted Escape action holds a safe pointer because
// the roll may be deleted before the message runs.
std::unique_ptr<juce::TextEditor> createSetPitchField (Roll& roll, const juce::String& text)
{
    auto f = std::make_unique<juce::TextEditor>();
    f->setFont (getRegularFont (14.0f));
    f->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0f172a));
    f->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    f->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff334155));
    f->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff00e5ff));
    f->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x4c00e5ff));
    f->setJustification (juce::Justification::centredLeft);
    f->setText (text, false);
    roll.addAndMakeVisible (*f);
    // The field may not be deleted inside its own key callback: act after it returns.
    juce::Component::SafePointer<Roll> safe (&roll);
    f->onEscapeKey = [safe] {
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr)
                safe->closeSetPitchEditor();
        });
    };
    return f;
}

// Does nothing while the editor is closed, so opening has to set the open flag before calling it.
// Offsets are relative to the panel's top left corner and must match those the painter uses for
// its labels. The note and frequency fields share one entry rectangle, and the input mode decides
// which of them is in use.
void layoutSetPitchEditor (Roll& roll)
{
    if (! roll.setPitchEditorOpen)
        return;
    const auto panel = panelFor (roll);
    const auto p = panel.getTopLeft();
    const auto at = [p] (float x, float y, float w, float h) { return juce::Rectangle<float> (p.x + x, p.y + y, w, h); };
    roll.setPitchPanelBounds = panel;
    roll.setPitchCloseBounds = at (298.0f, 14.0f, 26.0f, 26.0f);
    roll.setPitchNoteModeBounds = at (20.0f, 136.0f, 146.0f, 28.0f);
    roll.setPitchFrequencyModeBounds = at (174.0f, 136.0f, 146.0f, 28.0f);
    roll.setPitchCancelBounds = at (20.0f, 292.0f, 145.0f, 32.0f);
    roll.setPitchApplyBounds = at (175.0f, 292.0f, 145.0f, 32.0f);
    const auto fit = roll.setPitchEditorFit();
    const auto entry = at (20.0f, 188.0f, 300.0f, 28.0f);
    constexpr auto card = RollLayer::setPitchEditor;
    if (roll.setPitchNoteField != nullptr)
        vt::roll::placeCardField (*roll.setPitchNoteField, roll, card, fit, entry, roll.setPitchInputMode == 0);
    if (roll.setPitchFrequencyField != nullptr)
        vt::roll::placeCardField (*roll.setPitchFrequencyField, roll, card, fit, entry, roll.setPitchInputMode == 1);
    if (roll.setPitchReferenceField != nullptr)
        vt::roll::placeCardField (*roll.setPitchReferenceField, roll, card, fit, at (20.0f, 254.0f, 80.0f, 24.0f));
}

void focusEntry (Roll& roll)
{
    // JUCE expects a component to be showing before it takes the keyboard focus, hence the check.
    if (auto* field = roll.setPitchEntryField(); field != nullptr && field->isShowing())
        field->grabKeyboardFocus();
}

/** The pitch and note text the editor starts from. */
std::pair<double, juce::String> startingPitch (const Roll& roll)
{
    if (! roll.setPitchTargetPoints.empty())
    {
        // The first pair in the set's order stands for all target points. If its note or index no
        // longer exists, the fallback at the end is used, and the target notes are not consulted.
        const auto [id, i] = *roll.setPitchTargetPoints.begin();
        if (const auto* n = roll.findRollNote (id); n != nullptr && i >= 0 && i < static_cast<int> (n->PP.size()))
        {
            const double v = n->PP[static_cast<size_t> (i)].value;
            return { n->nn + v, noteNameWithCents (n->nn, v) };
        }
    }
    else if (! roll.setPitchTargetNotes.empty())
    {
        if (const auto* n = roll.findRollNote (*roll.setPitchTargetNotes.begin()))
        {
            if (n->PP.empty())
                return { static_cast<double> (n->nn), roll.getNoteName (n->nn) };
            return { n->nn + n->PP.front().value, noteNameWithCents (n->nn, n->PP.front().value) };
        }
    }
    return { 60.0, "C5" };
}

/** Reads the entry; an error text when it is refused. */
juce::String readEntry (const Roll& roll, double& target, double& reference)
{
    // A blank reference field keeps the reference the editor already has; text that is present
    // must parse and lie in range, even in note mode.
    reference = roll.setPitchReferenceHz;
    if (roll.setPitchReferenceField != nullptr && roll.setPitchReferenceField->getText().trim().isNotEmpty())
    {
        const auto r = vt::roll::parseFiniteNumber (roll.setPitchReferenceField->getText());
        if (! r || *r < vt::roll::minReferenceHz || *r > vt::roll::maxReferenceHz)
            return "Reference must be between 1 and 20,000 Hz";
        reference = *r;
    }
    if (roll.setPitchInputMode == 0 && roll.setPitchNoteField != nullptr)
    {
        // Pitches below 0 are refused here, while those above 127 pass and are clamped to 127 at
        // the end.
        const auto t = vt::roll::parseNoteName (roll.setPitchNoteField->getText());
        if (! t || *t < 0.0)
            return "Enter a note name, e.g. G#5, C4 +40, Eb3 -20";
        target = *t;
    }
    else if (roll.setPitchInputMode == 1 && roll.setPitchFrequencyField != nullptr)
    {
        const auto f = vt::roll::parseFiniteNumber (roll.setPitchFrequencyField->getText());
        if (! f || *f <= 0.0)
            return "Enter a frequency above 0 Hz, e.g. 440.0";
        // The reference read above decides the pitch, so it has to be settled before the frequency
        // is converted. The result is checked as well, since an extreme but finite frequency could
        // still give a pitch that is not finite.
        target = vt::roll::pitchOfFrequency (*f, reference);
        if (! std::isfinite (target))
            return "Enter a frequency above 0 Hz, e.g. 440.0";
    }
    else
        return "Nothing to apply";
    target = std::clamp (target, 0.0, 127.0);
    return {};
}
} // namespace

void PianoRollEditor::resized()
{
    placeCardFields();
    updateKeyboardWidth(); // its bound follows the roll's width
    fitVisualizerToRoom();
    vt::roll::placeDialogsInRoom (*this);
}

void PianoRollEditor::placeCardFields()
{
    layoutSetPitchEditor (*this);
    placePlaybackSettingsFields();
}

vt::roll::CardFit PianoRollEditor::setPitchEditorFit() const
{
    // Cancel and Apply, 292 down the panel, are the finishing row.
    const auto panel = panelFor (*this);
    return fitPaintedCard (RollLayer::setPitchEditor, panel, panel.getY() + 284.0f);
}

void PianoRollEditor::openSetPitchEditor (const std::set<std::pair<int, int>>& points, const std::set<int>& noteIds)
{
    setPitchTargetPoints = points;
    setPitchTargetNotes = noteIds;
    // An out-of-range tuning reference falls back to 440, so the editor opens with a value that
    // its own check accepts.
    setPitchReferenceHz = tuningReferenceHz >= vt::roll::minReferenceHz && tuningReferenceHz <= vt::roll::maxReferenceHz
                              ? tuningReferenceHz
                              : 440.0;
    setPitchInputMode = 0;
    setPitchError = {};
    const auto [pitch, text] = startingPitch (*this);
    setPitchCurrentPitch = pitch;
    setPitchNoteField = createSetPitchField (*this, text);
    setPitchFrequencyField = createSetPitchField (*this, juce::String (vt::roll::frequencyOfPitch (pitch, setPitchReferenceHz), 2));
    setPitchReferenceField = createSetPitchField (*this, juce::String (setPitchReferenceHz, 1));
    juce::Component::SafePointer<Roll> safe (this);
    // Return applies from either entry field; the reference field gets no such handler. The open
    // flag is tested again when the message runs, because the editor may have closed in between.
    for (auto* f : { setPitchNoteField.get(), setPitchFrequencyField.get() })
        f->onReturnKey = [safe] {
            juce::MessageManager::callAsync ([safe] {
                if (safe != nullptr && safe->setPitchEditorOpen)
                    safe->applySetPitch();
            });
        };
    // The fields exist by now, and the flag must be set before the layout call, which otherwise
    // returns at once and leaves them unplaced.
    setPitchEditorOpen = true;
    layoutSetPitchEditor (*this);
    repaint();
    // Focus is taken a little later, once the new field has had time to show. By then the roll may
    // be gone or the editor closed, so both are checked.
    juce::Timer::callAfterDelay (50, [safe] {
        if (safe != nullptr && safe->setPitchEditorOpen)
            focusEntry (*safe);
    });
}

// Gives the field of the current mode, or null when the editor is closed. The pointer is valid
// only until the editor closes.
juce::TextEditor* PianoRollEditor::setPitchEntryField() const noexcept
{
    if (! setPitchEditorOpen)
        return nullptr;
    return setPitchInputMode == 0 && setPitchNoteField != nullptr ? setPitchNoteField.get() : setPitchFrequencyField.get();
}

bool PianoRollEditor::applySetPitch()
{
    double target = 0.0, reference = 440.0;
    // The entry is checked before the undo snapshot, so a refused one changes no note, adds no
    // undo step and leaves the editor open with its message.
    setPitchError = readEntry (*this, target, reference);
    if (setPitchError.isNotEmpty())
    {
        repaint();
        return false;
    }
    setPitchReferenceHz = reference;
    const double range = outputBendRangeForCurves();
    // Curve values are offsets from the note's own pitch, limited to the output's bend range. For
    // a note at 60 and a target of 64.5 the offset is 4.5; with a range of 2 it becomes 2.
    const auto bend = [range] (double v) { return std::clamp (v, -range, range); };
    sketchStore->pushUndoSnapshot();
    // Points keep their time and only change value. The offset is worked out per note, so points
    // on different notes aim at the same sounding pitch.
    for (const auto& [id, i] : setPitchTargetPoints)
        if (const auto n = sketchStore->findNote (id); n && i >= 0 && i < static_cast<int> (n->PP.size()))
            sketchStore->movePitchPoint (id, i, n->PP[static_cast<size_t> (i)].t, bend (target - n->nn));
    for (const int id : setPitchTargetNotes)
        if (const auto n = sketchStore->findNote (id))
        {
            // A note without points moves to the nearest whole pitch, so 61.4 gives 61. A note
            // with a curve keeps its own pitch and has the curve's level set instead.
            if (n->PP.empty())
                sketchStore->moveNote (id, juce::jlimit (0, 127, static_cast<int> (std::round (target))), std::max (0.0, n->start));
            else
                sketchStore->setPitchCurveLevel (id, bend (target - n->nn));
        }
    // The accepted reference becomes the roll's tuning reference, which the next opening starts
    // from.
    tuningReferenceHz = setPitchReferenceHz;
    syncFromStore();
    closeSetPitchEditor();
    return true;
}

// Also the way out after a successful apply. It deletes the fields, so it must not run inside one
// of their callbacks.
void PianoRollEditor::closeSetPitchEditor()
{
    setPitchEditorOpen = false;
    for (auto* f : { &setPitchNoteField, &setPitchFrequencyField, &setPitchReferenceField })
        if (*f != nullptr)
        {
            removeChildComponent (f->get());
            f->reset();
        }
    setPitchTargetPoints.clear();
    setPitchTargetNotes.clear();
    setPitchError = {};
    repaint();
}

bool PianoRollEditor::setPitchEditorPress (const PointerEvent& e)
{
    // The press is mapped back into the panel's own coordinates, where the rectangles below were
    // laid out.
    const auto at = setPitchEditorFit().toNaturalOrOff (e.position);
    if (setPitchCloseBounds.contains (at) || setPitchCancelBounds.contains (at))
        closeSetPitchEditor();
    else if (setPitchApplyBounds.contains (at))
        applySetPitch();
    else if (setPitchNoteModeBounds.contains (at) || setPitchFrequencyModeBounds.contains (at))
    {
        // The layout call swaps the entry fields before the focus moves, because only a showing
        // field can take it.
        setPitchInputMode = setPitchNoteModeBounds.contains (at) ? 0 : 1;
        layoutSetPitchEditor (*this);
        focusEntry (*this);
        repaint();
    }
    else if (! setPitchPanelBounds.contains (at))
        closeSetPitchEditor();
    // Every press is consumed, even one on an empty part of the panel, so it does not reach the
    // notes beneath.
    return true;
}
