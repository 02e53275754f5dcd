/*
 * Runs the modal panel that turns the selected notes into a saved pattern. Opening it copies the
 * selection into the pending pattern, clears name and tags and puts a real text field over the
 * painted panel. Painting and presses each build the layout afresh from the roll's size, the
 * interface scale, the library's tags and the chosen ones, so both work on the same rectangles.
 * Presses change the pending tags, and saving hands name and tags to the library and closes the
 * panel. The prompt for a new tag is a general one that calls back with the typed text.
 */
#include "pianoroll/panels/SaveAsPatternPanel.h"

#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/PopupClosing.h"
#include "services/SkinManager.h"
#include "pianoroll/commands/patterns/PatternLibrary.h"
#include "pianoroll/panels/StampPanelStyle.h"
#include "pianoroll/view/RollVeils.h"

#include <algorithm>
#include <cmath>

// The Save as Pattern panel: the selected notes as a pending pattern with its thumbnail and
// summary, a name field, the library's tags to pick and "+ Add" for new ones, Cancel and Save.
// While it is open it takes every press. It stands in the roll's room (CardRoom.h) with Cancel
// and Save as its finishing row.

namespace
{
using namespace vt::roll::stampstyle;
using Colour = juce::Colour;
using vt::roll::SavePanelLayout;

// Replaces each rectangle of the layout with what fn makes of it, for growing and for undoing
// that. A rectangle added to SavePanelLayout has to be listed here too, or it stays at its 100 %
// place while the others move.
template <typename Fn>
void eachRect (SavePanelLayout& l, Fn&& fn)
{
    for (auto* r : { &l.panel, &l.title, &l.thumbnail, &l.nameField, &l.cancel, &l.save, &l.add, &l.summary })
        *r = fn (*r);
    for (auto& tag : l.tags)
        tag.first = fn (tag.first);
    // chosenLine is only a height, so it travels as the top of a 1 by 1 rectangle. The panel has
    // already been converted by now, but its x has no bearing on the y that is kept.
    l.chosenLine = fn (juce::Rectangle<float> (l.panel.getX(), l.chosenLine, 1.0f, 1.0f)).getY();
}

// Places the parts from the panel's corner at 100 %, then grows them in one pass at the end. The
// tag chips flow in rows, and the chosen line and the summary follow the last row, while Cancel
// and Save keep their fixed distance from the top.
SavePanelLayout layoutSavePanel (int W, int H, float scale, const std::vector<juce::String>& allTags,
                                 const std::vector<juce::String>& chosen)
{
    // Laid out at 100 %, centred at its grown size, then grown about its corner.
    const float s = std::max (scale, 1.0f);
    SavePanelLayout l;
    // 160 and 185 are half the panel's size, multiplied by the scale so that the grown panel is
    // centred. With W 1200 and s 1.5, px is 360 and the 480 wide panel ends at 840.
    const float px = static_cast<float> (W / 2 - juce::roundToInt (160.0f * s));
    const float py = static_cast<float> (H / 2 - juce::roundToInt (185.0f * s)), L = px + 20.0f;
    l.panel = { px, py, 320.0f, 370.0f };
    l.title = { L, py + 16.0f, 280.0f, 18.0f };
    l.thumbnail = { L, py + 44.0f, 280.0f, 60.0f };
    l.nameField = { L, py + 128.0f, 280.0f, 24.0f };
    l.cancel = { L, py + 324.0f, 136.0f, 30.0f };
    l.save = { L + 144.0f, py + 324.0f, 136.0f, 30.0f };
    float x = L, rowTop = py + 176.0f;
    // Hands out the next chip's place and moves on. The check x > L keeps a chip that is wider
    // than the row from wrapping when it is already first, which would leave an empty row above
    // it.
    const auto place = [&] (float w) {
        if (x > L && x + w > L + 280.0f)
        {
            x = L;
            rowTop += 20.0f;
        }
        const juce::Rectangle<float> r (x, rowTop, w, 18.0f);
        x += w + 4.0f;
        return r;
    };
    for (const auto& tag : allTags)
    {
        // A chosen tag is measured in the semibold font the painter uses for it, so picking a tag
        // can widen its chip and push later ones to the next row.
        const bool on = std::any_of (chosen.begin(), chosen.end(), [&tag] (const juce::String& c) { return c.equalsIgnoreCase (tag); });
        l.tags.emplace_back (place ((on ? semibold (9.0f) : regular (9.0f)).getStringWidthFloat (tag) + 12.0f), tag);
    }
    l.add = place (regular (9.0f).getStringWidthFloat ("+ Add") + 12.0f);
    // With one row of chips rowTop is py + 176, so this line is at py + 202. The summary then
    // starts there, or at py + 218 once a tag is chosen. Each further row moves both down by 20.
    l.chosenLine = rowTop + 26.0f;
    l.summary = { L, l.chosenLine + (chosen.empty() ? 0.0f : 16.0f), 280.0f, 41.0f };
    // The zoom is stored before the rectangles are grown because the pass below reads it, and
    // unscaledSavePanel needs the same zoom to undo the growth.
    l.zoom = { s, { px, py } };
    eachRect (l, [&z = l.zoom] (juce::Rectangle<float> r) { return z.grown (r); });
    return l;
}

/** The name field over its place on the panel, hidden while that place is scrolled away or a
    card or dialog drawn over the panel covers it. */
void placeNameField (juce::TextEditor& field, const PianoRollEditor& roll, const vt::roll::CardFit& fit, const SavePanelLayout& l)
{
    const auto bounds = fit.fieldBounds (l.nameField);
    if (bounds.has_value())
        field.setBounds (*bounds);
    // The test for a value comes first, since bounds is dereferenced only when there is one.
    field.setVisible (bounds.has_value() && ! roll.coveredOver (RollLayer::saveAsPatternPanel, *bounds));
}

// Compares without regard to case, as the layout and the press handler do, so "Bass" and "bass"
// count as the same tag.
bool holdsTag (const std::vector<juce::String>& tags, const juce::String& tag)
{
    return std::any_of (tags.begin(), tags.end(), [&tagText = tag] (const juce::String& t) { return t.equalsIgnoreCase (tagText); });
}

/** A prompt whose field gets what is typed before it has the keyboard: until the system shows
    the new window and hands it the keyboard, the keys typed meanwhile come to the window. */
class FieldPromptWindow final : public juce::AlertWindow
{
public:
    FieldPromptWindow (const juce::String& title, const juce::String& message, const juce::String& field, juce::Component* over)
        : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, over), fieldName (field)
    {
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Applies only while the field lacks the keyboard; once it has it, keys reach the field
        // directly and are not inserted twice.
        if (auto* field = getTextEditor (fieldName); field != nullptr && ! field->hasKeyboardFocus (false))
        {
            // JUCE expects a component to be showing when it asks for the keyboard, but the key
            // itself is passed on either way.
            if (field->isShowing())
                field->grabKeyboardFocus();
            if (field->keyPressed (key))
                return true;
        }
        // A key the field does not use goes on to the window, which handles the shortcuts of its
        // buttons.
        return juce::AlertWindow::keyPressed (key);
    }

private:
    const juce::String fieldName;
};
} // namespace

vt::roll::SavePanelLayout vt::roll::savePanelLayout (const PianoRollEditor& roll)
{
    return layoutSavePanel (roll.getWidth(), roll.getHeight(), roll.globalOptions().uiScaleFactor(),
                            PatternLibrary::getInstance().allTags, roll.pendingPatternTags);
}

vt::roll::SavePanelLayout vt::roll::unscaledSavePanel (const SavePanelLayout& grown)
{
    // Works on a copy that keeps its zoom, because the painter still needs the zoom's transform to
    // draw these rectangles at their grown size.
    auto l = grown;
    eachRect (l, [&z = grown.zoom] (juce::Rectangle<float> r) { return z.unscaled (r); });
    return l;
}

vt::roll::CardFit vt::roll::savePanelFit (const PianoRollEditor& roll, const SavePanelLayout& l)
{
    // The finishing row begins 10 above Cancel and Save; what lies above scrolls no further
    // than the summary's last note.
    const float s = l.zoom.scale;
    const int footTop = static_cast<int> (l.cancel.getY() - 10.0f * s);
    // The smaller value wins: with one row of chips and a chosen tag at 100 %, the foot is at 314
    // from the top and the content ends at 271. With many rows the content end is held at the
    // foot.
    return roll.fitPaintedCard (RollLayer::saveAsPatternPanel, l.panel.toNearestInt(), footTop,
                                std::min (footTop, static_cast<int> (std::ceil (l.summary.getBottom() + 12.0f * s))));
}

// Without a selection nothing changes and the panel stays closed. Otherwise the pending pattern is
// built from copies of the notes, so later edits in the roll do not alter it.
void PianoRollEditor::openPatternNameEditor()
{
    std::vector<NoteData> chosen;
    for (const auto& n : sketchStore->getNotes())
        if (isNoteSelected (n.id))
            chosen.push_back (n);
    if (chosen.empty())
        return;
    pendingPattern = vt::roll::makePatternFromNotes (chosen);
    pendingPatternName.clear();
    pendingPatternTags.clear();
    savePatternPanelOpen = true;

    // The panel may be opened again while an earlier field exists, so the old field leaves the
    // roll before the new one takes its place.
    if (patternNameEditor != nullptr)
        removeChildComponent (patternNameEditor.get());
    patternNameEditor = std::make_unique<juce::TextEditor> ("stampName");
    auto& field = *patternNameEditor;
    field.setMultiLine (false);
    field.setTextToShowWhenEmpty ("Enter pattern name...", hintText);
    field.setColour (juce::TextEditor::backgroundColourId, Colour (0xff0d1117));
    field.setColour (juce::TextEditor::outlineColourId, Colour (0xff3d4a62));
    field.setColour (juce::TextEditor::focusedOutlineColourId, Colour (0xff3d4a62));
    field.setColour (juce::TextEditor::textColourId, Colour (0xffe2e8f0));
    field.setColour (juce::CaretComponent::caretColourId, Colour (0xffe2e8f0));
    // The field is a component of its own and is not drawn through the panel's zoom, so its font
    // has to be scaled here.
    field.setFont (regular (12.0f * globalOptions().uiScaleFactor()));
    field.setIndents (6, 0);
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    field.onTextChange = [safe] {
        if (safe != nullptr && safe->patternNameEditor != nullptr)
            safe->pendingPatternName = safe->patternNameEditor->getText();
    };
    // Saving deletes the field, so it happens after the field's own key handling has returned.
    field.onReturnKey = [safe] {
        juce::MessageManager::callAsync ([safe] {
            // Checked again when the queued call runs: the roll may be gone or the panel cancelled
            // by then, and a second Return finds the panel closed and saves nothing more.
            if (safe != nullptr && safe->savePatternPanelOpen)
                safe->savePendingPattern();
        });
    };
    // Laid out only after the pending tags were cleared, since chosen tags change chip widths and
    // the summary's place.
    const auto l = vt::roll::savePanelLayout (*this);
    addAndMakeVisible (field);
    placeNameField (field, *this, vt::roll::savePanelFit (*this, l), l);
    repaint();
}

// The pending pattern, name and tags stay as they are; the next opening overwrites them. Calling
// this with no field only clears the flag and repaints.
void PianoRollEditor::closePatternNameEditor()
{
    savePatternPanelOpen = false;
    if (patternNameEditor != nullptr)
    {
        removeChildComponent (patternNameEditor.get());
        patternNameEditor.reset();
    }
    repaint();
}

void PianoRollEditor::savePendingPattern()
{
    auto& library = PatternLibrary::getInstance();
    // The field has the last word on the name, whatever pendingPatternName held before.
    if (patternNameEditor != nullptr)
        pendingPatternName = patternNameEditor->getText();
    // An empty name becomes a numbered one: a library of 4 patterns gives "Pattern 5". A name made
    // only of spaces is not empty and is kept.
    if (pendingPatternName.isEmpty())
        pendingPatternName = "Pattern " + juce::String (library.size() + 1);
    pendingPattern.name = pendingPatternName;
    pendingPattern.tags = pendingPatternTags;
    if (! library.savePattern (pendingPattern))
        environment->showWarning ("Save as Pattern", "The pattern could not be written to\n" + pendingPattern.file.getFullPathName());
    else if (currentTool == Tool::stamp)
    {
        // On success with the stamp tool in hand, the library's last entry becomes the selected
        // pattern. Mode and index are set before the layout is asked for, so that the scroll is
        // limited for the page now showing.
        stampMode = 1;
        selectedPatternIndex = library.size() - 1;
        cardScroll[RollLayer::stampPanel] = stampPanelLayout().fit.scroll; // no further than this page's end
    }
    closePatternNameEditor();
}

// Returns false only while the panel is closed; otherwise each press is taken, even one that hits
// nothing, so none reaches the roll beneath.
bool PianoRollEditor::pressSaveAsPatternPanel (const PointerEvent& e)
{
    if (! savePatternPanelOpen)
        return false;
    const auto l = vt::roll::savePanelLayout (*this);
    // The press is converted to the unscrolled panel's coordinates, those of the layout's
    // rectangles. A press with no such place closes the panel just as Cancel does.
    const auto onPanel = vt::roll::savePanelFit (*this, l).toNatural (e.position);
    if (! onPanel.has_value() || l.cancel.contains (*onPanel))
    {
        closePatternNameEditor();
        return true;
    }
    const auto p = *onPanel;
    if (l.nameField.contains (p))
    {
        if (patternNameEditor != nullptr && patternNameEditor->isShowing())
            patternNameEditor->grabKeyboardFocus();
        return true;
    }
    for (const auto& [box, tag] : l.tags)
        if (box.contains (p))
        {
            // Picking toggles: a tag already chosen, in whatever case, is removed, otherwise it
            // goes to the end, which sets the order of the "Selected:" line. The loop runs over
            // the layout's own list, so changing the pending tags does not disturb it.
            const auto it = std::find_if (pendingPatternTags.begin(), pendingPatternTags.end(),
                                          [&tagText = tag] (const juce::String& t) { return t.equalsIgnoreCase (tagText); });
            if (it != pendingPatternTags.end())
                pendingPatternTags.erase (it);
            else
                pendingPatternTags.push_back (tag);
            repaint();
            return true;
        }
    if (l.add.contains (p))
    {
        juce::Component::SafePointer<PianoRollEditor> safe (this);
        // The answer arrives later, when the roll may no longer exist. A typed tag is trimmed and
        // ignored when blank. The chips come from the library's tags, so a new one shows first in
        // the "Selected:" line.
        promptForField ("Add Tag", "Enter a new tag:", "tag", "Tag", {}, [safe] (const juce::String& typed) {
            if (safe == nullptr)
                return;
            if (const auto tag = typed.trim(); tag.isNotEmpty())
                safe->pendingPatternTags.push_back (tag);
            safe->repaint();
        });
        return true;
    }
    if (l.save.contains (p))
        savePendingPattern();
    return true;
}

namespace
{
/** The panel as its layout places it (the dimming of the roll is drawn apart). */
void paintSavePanelFace (juce::Graphics& g, PianoRollEditor& roll, const SavePanelLayout& l)
{
    // Expects the layout at 100 %, since the fixed offsets and sizes below are not scaled; the
    // caller's transform does the growing.
    const Colour accent (SkinManager::getInstance().getAccentColour());
    const float L = l.panel.getX() + 20.0f, py = l.panel.getY();

    frame (g, l.panel);
    text (g, "Save as Pattern", l.title, semibold (16.0f), juce::Colours::white);

    g.setColour (Colour (0xff0d1117));
    g.fillRoundedRectangle (l.thumbnail, 3.0f);
    // Rendered only when marked as out of date, at 280 by 60, the size of the thumbnail's
    // rectangle at 100 %, because drawImageAt does not resize.
    if (roll.pendingPattern.thumbnailDirty)
        roll.pendingPattern.renderThumbnail (280, 60, accent);
    if (roll.pendingPattern.thumbnail.isValid())
        g.drawImageAt (roll.pendingPattern.thumbnail, static_cast<int> (l.thumbnail.getX()), static_cast<int> (l.thumbnail.getY()));
    g.setColour (unselectedBorder);
    g.drawRoundedRectangle (l.thumbnail, 3.0f, 0.5f);

    // Both captions stand 16 above what they name: the field at 128 and the first row of chips at
    // 176.
    text (g, "Name", { L, py + 112.0f, 280.0f, 14.0f }, regular (10.0f), mutedText);
    text (g, "Tags", { L, py + 160.0f, 280.0f, 14.0f }, regular (10.0f), mutedText);
    for (const auto& [box, tag] : l.tags)
    {
        const bool on = holdsTag (roll.pendingPatternTags, tag);
        if (on)
            chip (g, box, accent.withAlpha (static_cast<juce::uint8> (0x40)), accent, 1.0f);
        else
            chip (g, box, unselectedFill, unselectedBorder, 0.5f);
        text (g, tag, box, on ? semibold (9.0f) : regular (9.0f), on ? accent : mutedText, juce::Justification::centred);
    }
    chip (g, l.add, unselectedFill, accent.withAlpha (0.5f), 0.5f);
    text (g, "+ Add", l.add, regular (9.0f), accent.withAlpha (0.7f), juce::Justification::centred);

    const float summaryTop = l.summary.getY();
    // The same condition moved the summary down by 16 in the layout, so this line has room exactly
    // when it is drawn.
    if (! roll.pendingPatternTags.empty())
    {
        juce::StringArray chosen;
        for (const auto& t : roll.pendingPatternTags)
            chosen.add (t);
        text (g, "Selected: " + chosen.joinIntoString (", "), { L, l.chosenLine, 280.0f, 12.0f }, regular (9.0f),
              accent.withAlpha (static_cast<juce::uint8> (0x99)));
    }
    const auto& pp = roll.pendingPattern;
    // Reads like "8 notes | 4.0 beats | 12st span".
    text (g, juce::String (pp.noteCount) + " notes | " + juce::String (pp.totalBeats, 1) + " beats | " + juce::String (pp.pitchSpan) + "st span",
          { L, summaryTop, 280.0f, 14.0f }, regular (9.5f), Colour (0x9994a3b8));
    text (g, "> Pitch curves, MPE (Pressure/Slide/Pan) & velocity saved", { L, summaryTop + 18.0f, 280.0f, 11.0f }, regular (8.5f),
          accent.withAlpha (static_cast<juce::uint8> (0x73)));
    text (g, "Tip: Bake LFOs | Chops | Ramps before saving to preserve them", { L, summaryTop + 30.0f, 280.0f, 11.0f }, regular (8.5f),
          Colour (0x6694a3b8));

    chip (g, l.cancel, unselectedFill, unselectedBorder, 0.5f);
    text (g, "Cancel", l.cancel, regular (12.0f), mutedText, juce::Justification::centred);
    chip (g, l.save, accent.withAlpha (static_cast<juce::uint8> (0x40)), accent, 1.5f);
    text (g, "Save", l.save, semibold (12.0f), lighten (accent, 0.7692308f), juce::Justification::centred);
}
} // namespace

std::optional<vt::roll::CardFit> vt::roll::saveAsPatternCardFit (const PianoRollEditor& roll)
{
    if (! roll.savePatternPanelOpen)
        return std::nullopt;
    return savePanelFit (roll, savePanelLayout (roll));
}

// The veil goes over the whole roll first, then the panel on top of it. The captured l is the 100
// % copy, while the l outside stays grown, as placeNameField needs it in the roll's pixels.
void PianoRollEditor::paintSaveAsPatternPanel (juce::Graphics& g)
{
    if (! savePatternPanelOpen)
        return;
    const auto l = vt::roll::savePanelLayout (*this);
    const auto fit = vt::roll::savePanelFit (*this, l);
    g.setColour (vt::roll::veilColour (RollLayer::saveAsPatternPanel));
    g.fillRect (getLocalBounds());
    vt::roll::paintFitted (g, fit, [this, l = vt::roll::unscaledSavePanel (l)] (juce::Graphics& panel) {
        // Drawn at 100 % and grown by the interface scale.
        panel.addTransform (l.zoom.transform());
        paintSavePanelFace (panel, *this, l);
    });
    if (patternNameEditor != nullptr)
    {
        // Scrolling, resizing or a changed tag row can move the field's place, so it is set again
        // with each paint. Bringing it to the front leaves the keyboard where it is.
        placeNameField (*patternNameEditor, *this, fit, l);
        patternNameEditor->toFront (false);
        // The field takes the keyboard back only while the name is empty; after something is
        // typed, painting leaves the focus alone.
        if (! patternNameEditor->hasKeyboardFocus (false) && pendingPatternName.isEmpty() && patternNameEditor->isShowing())
            patternNameEditor->grabKeyboardFocus();
    }
}

// Asks for one line of text and returns at once; done runs later, and only if the prompt is
// confirmed in the window. When textPrompter is set it takes over completely and no window is
// made.
void PianoRollEditor::promptForField (const juce::String& title, const juce::String& message, const juce::String& fieldName,
                                      const juce::String& label, const juce::String& initial, std::function<void (const juce::String&)> done,
                                      bool typingOn)
{
    if (textPrompter)
    {
        textPrompter (title, message, initial, std::move (done));
        return;
    }
    auto* window = new FieldPromptWindow (title, message, fieldName, this);
    window->addTextEditor (fieldName, typingOn ? juce::String() : initial, label);
    if (auto* field = window->getTextEditor (fieldName); field != nullptr && typingOn)
    {
        // Typed in as the keys that follow will be: a text set on the field would come back
        // from its value a moment later, over what was typed meanwhile.
        field->setSelectAllWhenFocused (false);
        field->insertTextAtCaret (initial);
    }
    // The numbers are the results the callback receives: OK or Return gives 1, Cancel or Escape
    // gives 0, and done is skipped for anything but 1.
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The window deletes itself when it closes; the answer is read before that.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, fieldName, done = std::move (done)] (int result) {
                                 if (result == 1)
                                     done (window->getTextEditorContents (fieldName));
                             }),
                             true);
    vt::ui::keyboardGoesToWhenShown (*window, window->getTextEditor (fieldName));
}
