/*
 * Shows and edits the trigger cues, with a loop switch, a Mono/Poly switch and the matrix panel
 * below the list. Painting lays everything out at 100 %, records the controls' rectangles as it
 * goes and finally grows them by the zoom, so the mouse handlers can test real positions against
 * the last paint. Edits go to the dialog's own cue list and then through changed, which notifies
 * the owner; the Mono/Poly switch writes to the processor directly. Menus and prompts answer
 * through callbacks that may run later, and a timer fetches keys learned in the meantime.
 */
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/panels/trigger/ModCurveEditor.h"
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"

#include <algorithm>
#include <set>

namespace td = vt::trigger::dialog;

namespace
{
juce::Colour accentColour() { return juce::Colour (SkinManager::getInstance().getAccentColour()); }
juce::Font regular (float h) { return vt::fonts::make (vt::fonts::Weight::regular, h); }
juce::Font semiBold (float h) { return vt::fonts::make (vt::fonts::Weight::semiBold, h); }
const juce::String crossGlyph (juce::CharPointer_UTF8 ("\xe2\x9c\x95"));
const juce::String tickGlyph (juce::CharPointer_UTF8 ("\xe2\x9c\x93"));
// A pitch of 77 for rows 74 high leaves a gap of 3 between cues.
constexpr float rowPitch = 77.0f, rowHeight = 74.0f, listTop = 92.0f;

void push (std::vector<juce::Rectangle<float>>& list, juce::Rectangle<float> r) { list.push_back (r); }
} // namespace

MidiTriggerDialog::MidiTriggerDialog()
{
    setWantsKeyboardFocus (true);
    setSize (600, 580);
    // A tick every 66 ms, about 15 a second, drives both the learn check and the repaint that
    // shows playing cues.
    startTimer (66);
}

MidiTriggerDialog::~MidiTriggerDialog()
{
    // Stopped before anything else is torn down, so no tick meets a half-closed dialog.
    stopTimer();
    closeCurveEditor();
}

void MidiTriggerDialog::setInterfaceScale (float scale)
{
    // Scales outside 1..1.5 are pulled in: a request for 2 gives a 900 × 870 window. The recorded
    // rectangles keep the old scale until the next paint.
    zoom = std::clamp (scale, 1.0f, 1.5f);
    setSize (juce::roundToInt (600.0f * zoom), juce::roundToInt (580.0f * zoom));
    repaint();
}

// Must run once per paint, after the rectangles have been set anew at 100 %. A second run would
// apply the zoom twice. At 1.5 a row painted at y = 92 ends up at 138, where the mouse finds it.
void MidiTriggerDialog::growPaintedBounds()
{
    if (zoom == 1.0f)
        return;
    const auto grow = [z = zoom] (juce::Rectangle<float>& r) { r = r.transformedBy (juce::AffineTransform::scale (z)); };
    for (auto* r : { &closeBounds, &loopWhileHeldBounds, &modeSwitchBounds, &addTriggerBounds, &cueListBounds, &matrixHeaderBounds,
                     &addRouteBounds })
        grow (*r);
    for (auto* list : { &cueRowBounds, &cueBadgeBounds, &cueOctaveBounds, &cueDeleteBounds, &cueKeyBounds, &cueStartBounds,
                        &cueEnableBounds, &cueEndBounds, &cueBackBounds, &cueNameBounds, &routeSourceBounds, &routeTargetBounds,
                        &routeCurveBounds, &routeModeBounds, &routeAnchorBounds, &routeDeleteBounds })
        for (auto& r : *list)
            grow (r);
}

void MidiTriggerDialog::changed()
{
    // The callback may be unset; the dialog then only repaints.
    if (onChange)
        onChange();
    repaint();
}

// ---- Painting ----

void MidiTriggerDialog::paint (juce::Graphics& g)
{
    // Laid out and drawn at 100 %, grown by the interface scale.
    g.addTransform (juce::AffineTransform::scale (zoom));
    const float w = designWidth(), h = designHeight();
    const auto accent = accentColour();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, 0.0f, juce::Colour (0xf2060a12), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (5.0f, 0.0f, w - 10.0f, 1.0f);
    paintHeader (g);

    g.setColour (accent);
    g.setFont (semiBold (11.0f));
    g.drawText ("TRIGGERS", juce::Rectangle<float> (20.0f, 72.0f, w - 40.0f, 16.0f), juce::Justification::centredLeft, false);

    // Each painted row appends one entry to each of these lists, so entry i belongs to cue i.
    // Entries left from the last paint would break that match.
    for (auto* list : { &cueRowBounds, &cueBadgeBounds, &cueOctaveBounds, &cueDeleteBounds, &cueKeyBounds, &cueStartBounds,
                        &cueEnableBounds, &cueEndBounds, &cueBackBounds, &cueNameBounds })
        list->clear();
    // L is the bottom of the cue list, 24 above the matrix panel. When the panel leaves no room
    // the list gets height 0, not a negative one.
    const float L = h - matrixPanelHeight() - 24.0f;
    cueListBounds = { 20.0f, listTop, w - 40.0f, std::max (L - listTop, 0.0f) };
    const int n = static_cast<int> (cues.size());
    // The 36 beyond the rows holds the add button: 4 above it, its 28 and 4 below. Eight cues need
    // 77 × 8 + 36 = 652, so a list 364 high can scroll by 288.
    const float largest = std::max (rowPitch * static_cast<float> (n) + 36.0f - cueListBounds.getHeight(), 0.0f);
    // Clamped on each paint, so after a delete or a change of the matrix panel's height the list
    // does not stay scrolled past its end.
    cueScroll = std::clamp (cueScroll, 0.0f, largest);

    // Gathers the cues that have an active voice. Several voices may play one cue, and the set
    // keeps it once.
    std::set<int> playing;
    if (processor != nullptr)
        for (const auto& v : processor->triggerVoiceViews)
            if (v.active.load())
                playing.insert (v.cueIndex);

    {
        // Rows that are scrolled out are still laid out and recorded; this clip hides them, and
        // pressAt tests the list's area before it looks at rows.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (cueListBounds.toNearestInt());
        for (int i = 0; i < n; ++i)
            paintCueRow (g, i, listTop + rowPitch * static_cast<float> (i) - cueScroll, playing.count (i) > 0);
        if (n < TriggerCue::maxCues)
        {
            // The two offsets together centre the button: at a width of 600 it runs from 235 to
            // 365. It follows the last row and scrolls with it.
            addTriggerBounds = { (w - 170.0f) / 2.0f + 20.0f, listTop + rowPitch * static_cast<float> (n) + 4.0f - cueScroll, 130.0f, 28.0f };
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.12f), 0.0f, addTriggerBounds.getY(), accent.withAlpha (0.06f), 0.0f,
                                                     addTriggerBounds.getBottom(), false));
            g.fillRoundedRectangle (addTriggerBounds, 4.0f);
            g.setColour (accent.withAlpha (0.5f));
            g.drawRoundedRectangle (addTriggerBounds, 4.0f, 0.8f);
            g.setColour (accent);
            g.setFont (semiBold (11.0f));
            g.drawText ("+ Add Trigger", addTriggerBounds, juce::Justification::centred, false);
        }
        else
            addTriggerBounds = {};
    }
    // The fade hints at rows hidden below and goes away within a pixel of the end.
    if (largest > 0.0f && cueScroll < largest - 1.0f)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, L - 16.0f, juce::Colour (0xff0a0e18), 0.0f, L, false));
        g.fillRect (20.0f, L - 16.0f, w - 40.0f, 16.0f);
    }
    paintMatrix (g, L);
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (regular (9.0f));
    g.drawText ("Note-On = Start  |  Note-Off = Stop  |  Drag markers to set range", juce::Rectangle<float> (20.0f, h - 18.0f, w - 40.0f, 14.0f),
                juce::Justification::centred, false);
    // Comes last because everything painted above places and compares its rectangles at 100 %.
    growPaintedBounds();
}

void MidiTriggerDialog::paintHeader (juce::Graphics& g)
{
    const float w = designWidth();
    const auto accent = accentColour();
    g.setColour (juce::Colours::white);
    g.setFont (semiBold (16.0f));
    g.drawText ("MIDI Trigger Setup", juce::Rectangle<float> (20.0f, 14.0f, w - 68.0f, 24.0f), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0x28ffffff));
    // Two rows of three dots around the middle, 7 apart: at a width of 600 their left edges are
    // 292, 299 and 306.
    for (int k = -1; k <= 1; ++k)
        for (float y : { 16.0f, 21.0f })
            g.fillEllipse (w / 2.0f - 1.0f + 7.0f * static_cast<float> (k), y, 2.5f, 2.5f);
    closeBounds = { w - 38.0f, 14.0f, 24.0f, 24.0f };
    // closeBounds was set just above and is not grown yet, so it fits the pointer position that
    // mouseMove stored at 100 %.
    g.setColour (closeBounds.contains (hover) ? juce::Colours::white : juce::Colour (0xff64748b));
    g.setFont (semiBold (15.0f));
    g.drawText (crossGlyph, closeBounds, juce::Justification::centred, false);

    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (regular (11.0f));
    g.drawText ("Loop While Held", juce::Rectangle<float> (20.0f, 44.0f, 130.0f, 22.0f), juce::Justification::centredLeft, false);
    loopWhileHeldBounds = { 150.0f, 45.0f, 42.0f, 20.0f };
    const auto base = triggerLoopWhileHeld ? accent : juce::Colour (0xff334155);
    g.setColour (base.withAlpha (triggerLoopWhileHeld ? 0.5f : 0.3f));
    g.fillRoundedRectangle (loopWhileHeldBounds, 10.0f);
    g.setColour (base.withAlpha (0.6f));
    g.drawRoundedRectangle (loopWhileHeldBounds, 10.0f, 0.8f);
    g.setColour (triggerLoopWhileHeld ? juce::Colours::white : juce::Colour (0xff94a3b8));
    // The knob is 14 wide and keeps 3 from either end of the switch: its left edge is at 153 when
    // off and at 192 - 17 = 175 when on.
    g.fillEllipse (triggerLoopWhileHeld ? loopWhileHeldBounds.getRight() - 17.0f : loopWhileHeldBounds.getX() + 3.0f, 48.0f, 14.0f, 14.0f);

    modeSwitchBounds = { w - 120.0f, 45.0f, 100.0f, 20.0f };
    // Without a processor the switch shows Mono.
    const bool poly = processor != nullptr && processor->triggerPolyMode.load() == 1;
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (modeSwitchBounds, 10.0f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (modeSwitchBounds, 10.0f, 0.7f);
    const juce::Rectangle<float> mono (w - 120.0f, 45.0f, 50.0f, 20.0f), polyHalf (w - 70.0f, 45.0f, 50.0f, 20.0f);
    g.setColour (accent.withAlpha (0.25f));
    g.fillRoundedRectangle (poly ? polyHalf : mono, 10.0f);
    g.setFont (semiBold (10.0f));
    g.setColour (poly ? juce::Colour (0xff94a3b8) : accent);
    g.drawText ("Mono", mono, juce::Justification::centred, false);
    g.setColour (poly ? accent : juce::Colour (0xff94a3b8));
    g.drawText ("Poly", polyHalf, juce::Justification::centred, false);
}

// Paints one cue and records its ten rectangles, one for each list. Whatever the cue's state, each
// list must get its entry, since pressCue looks all of them up by the same index.
void MidiTriggerDialog::paintCueRow (juce::Graphics& g, int i, float y, bool playing)
{
    const float w = designWidth();
    const auto accent = accentColour();
    const auto& cue = cues[static_cast<size_t> (i)];
    const auto colour = td::cueColour (cue.colorIndex);
    const bool learning = i == learnCueIndex, selected = i == selectedCue;

    const juce::Rectangle<float> row (20.0f, y, w - 40.0f, rowHeight);
    push (cueRowBounds, row);
    // When several states hold at once, learning wins over playing, and playing over selected; the
    // gradient's lower colour and the border colour follow the same order.
    const auto top = learning ? juce::Colour (0x20ef4444) : playing ? colour.withAlpha (0.12f) : selected ? accent.withAlpha (0.08f) : juce::Colour (0xe0080c14);
    const auto bottom = learning ? juce::Colour (0x18ef4444) : playing ? colour.withAlpha (0.05f) : selected ? accent.withAlpha (0.04f) : juce::Colour (0xf0040810);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, y, bottom, 0.0f, y + rowHeight, false));
    g.fillRoundedRectangle (row, 6.0f);
    g.setColour (learning ? juce::Colour (0xffef4444).withAlpha (0.4f) : playing ? colour.withAlpha (0.6f) : selected ? accent.withAlpha (0.5f) : juce::Colour (0xff1e293b));
    g.drawRoundedRectangle (row, 6.0f, playing ? 1.6f : selected ? 1.4f : 0.7f);

    const juce::Rectangle<float> dot (30.0f, y + 10.0f, 16.0f, 16.0f);
    push (cueEnableBounds, dot);
    g.setColour (cue.enabled ? colour : juce::Colour (0xff475569));
    g.fillEllipse (dot);
    if (cue.enabled)
    {
        g.setColour (juce::Colours::white);
        g.setFont (semiBold (10.0f));
        g.drawText (tickGlyph, dot, juce::Justification::centred, false);
    }
    const juce::Rectangle<float> name (52.0f, y + 6.0f, 180.0f, 24.0f);
    push (cueNameBounds, name);
    g.setColour (playing ? colour : cue.enabled ? juce::Colours::white : juce::Colour (0xff94a3b8));
    g.setFont (semiBold (12.0f));
    // An unnamed cue shows its place in the list, counted from 1, so the shown name changes when a
    // cue before it is deleted.
    g.drawText (cue.name.isNotEmpty() ? cue.name : "Trigger " + juce::String (i + 1), name, juce::Justification::centredLeft, true);

    const juce::Rectangle<float> badge (w - 140.0f, y + 7.0f, 60.0f, 22.0f);
    // Recorded even when no badge is drawn: pressing this spot opens the key menu either way.
    push (cueBadgeBounds, badge);
    if (learning)
    {
        g.setColour (juce::Colour (0xffef4444).withAlpha (0.15f));
        g.fillRoundedRectangle (badge, 3.0f);
        g.setColour (juce::Colour (0xffef4444).withAlpha (0.5f));
        g.drawRoundedRectangle (badge, 3.0f, 0.8f);
        g.setColour (juce::Colour (0xffef4444));
        g.setFont (semiBold (10.0f));
        g.drawText ("WAITING", badge, juce::Justification::centred, false);
    }
    else if (i == lastLearnedCue)
    {
        g.setColour (juce::Colour (0xff22c55e));
        g.setFont (semiBold (9.0f));
        g.drawText ("Learned", badge, juce::Justification::centred, false);
    }
    const juce::Rectangle<float> del (w - 68.0f, y + 8.0f, 22.0f, 20.0f);
    push (cueDeleteBounds, del);
    g.setColour (juce::Colour (0xffef4444).withAlpha (0.5f));
    g.setFont (semiBold (14.0f));
    g.drawText (crossGlyph, del, juce::Justification::centred, false);

    g.setFont (regular (10.0f));
    g.setColour (juce::Colour (0xff64748b));
    g.drawText ("Key", juce::Rectangle<float> (30.0f, y + 32.0f, 100.0f, 13.0f), juce::Justification::centredLeft, false);
    const juce::Rectangle<float> key (30.0f, y + 47.0f, 100.0f, 24.0f);
    push (cueKeyBounds, key);
    if (cue.anyKey)
    {
        g.setColour (colour.withAlpha (0.12f));
        g.fillRoundedRectangle (key, 4.0f);
        g.setColour (colour.withAlpha (0.5f));
        g.drawRoundedRectangle (key, 4.0f, 0.8f);
        g.setColour (colour);
        g.setFont (semiBold (11.0f));
        g.drawText ("ANY KEY", key, juce::Justification::centred, false);
    }
    else
    {
        g.setColour (juce::Colour (0xff0f1420));
        g.fillRoundedRectangle (key, 4.0f);
        g.setColour (cue.enabled ? colour.withAlpha (0.4f) : juce::Colour (0xff334155));
        g.drawRoundedRectangle (key, 4.0f, 0.8f);
        g.setColour (cue.enabled ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (semiBold (12.0f));
        g.drawText (td::keyName (cue.note, cue.allOctaves), key, juce::Justification::centred, false);
    }

    // Stays empty for a cue that answers to any key, where the octave choice is not offered. The
    // empty rectangle is still recorded to keep the lists in step, and pressCue ignores it.
    juce::Rectangle<float> octave;
    if (! cue.anyKey)
    {
        octave = { 143.0f, y + 50.0f, 18.0f, 18.0f };
        g.setColour (juce::Colour (0xff64748b));
        g.setFont (regular (10.0f));
        g.drawText ("Oct", juce::Rectangle<float> (138.0f, y + 32.0f, 28.0f, 13.0f), juce::Justification::centred, false);
        g.setColour (cue.allOctaves ? accent.withAlpha (0.2f) : juce::Colour (0xff0f1420));
        g.fillRoundedRectangle (octave, 3.0f);
        g.setColour (cue.allOctaves ? accent : juce::Colour (0xff334155));
        g.drawRoundedRectangle (octave, 3.0f, 0.8f);
        if (cue.allOctaves)
        {
            g.setColour (accent);
            g.setFont (semiBold (12.0f));
            g.drawText (tickGlyph, octave, juce::Justification::centred, false);
        }
    }
    push (cueOctaveBounds, octave);

    // Without the octave box the three value boxes start 36 further left.
    const float x0 = cue.anyKey ? 138.0f : 174.0f;
    // Shares what is left between three boxes and two gaps of 8. At a width of 600 a box is 416 /
    // 3, about 138.7, wide for any key and 380 / 3, about 126.7, otherwise; both rows end at 570.
    const float c = (w - 160.0f - 24.0f - (cue.anyKey ? 0.0f : 36.0f)) / 3.0f;
    const juce::String labels[] = { "Start", "End", juce::String (juce::CharPointer_UTF8 ("\xe2\x86\xa9 Back")) };
    // Negative beats mean "not set": an end below 0 reads "Loop End" and a loop back below 0 reads
    // "Auto". A loop back at beat 0 counts as set.
    const juce::String values[] = { td::barBeatText (cue.beat), cue.endBeat < 0.0 ? juce::String ("Loop End") : td::barBeatText (cue.endBeat),
                                    cue.loopBack >= 0.0 ? td::barBeatText (cue.loopBack) : juce::String ("Auto") };
    // In the same order as labels and values, so one index k picks the text and the list that
    // records its box.
    std::vector<juce::Rectangle<float>>* lists[] = { &cueStartBounds, &cueEndBounds, &cueBackBounds };
    for (int k = 0; k < 3; ++k)
    {
        const float x = x0 + static_cast<float> (k) * (c + 8.0f);
        // Only the Back box looks different when its value is not set: label and value are dimmed,
        // and the border loses the accent.
        const bool back = k == 2, backSet = cue.loopBack >= 0.0;
        g.setFont (regular (10.0f));
        g.setColour (back ? (backSet ? accent : juce::Colour (0xff475569)) : juce::Colour (0xff64748b));
        g.drawText (labels[k], juce::Rectangle<float> (x, y + 32.0f, c, 13.0f), juce::Justification::centredLeft, false);
        const juce::Rectangle<float> box (x, y + 47.0f, c, 24.0f);
        push (*lists[k], box);
        g.setColour (juce::Colour (0xff0f1420));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (back && backSet ? accent.withAlpha (0.3f) : juce::Colour (0xff334155));
        g.drawRoundedRectangle (box, 4.0f, 0.8f);
        g.setFont (regular (11.0f));
        g.setColour (back && ! backSet ? juce::Colour (0xff64748b) : juce::Colours::white.withAlpha (0.85f));
        g.drawText (values[k], box, juce::Justification::centred, false);
    }
}

// ---- Input ----

void MidiTriggerDialog::mouseMove (const juce::MouseEvent& e)
{
    // Painting compares the hover position at 100 %, so the zoom is taken out. The tests below use
    // the raw position, because the recorded rectangles have already been grown.
    hover = e.position / zoom;
    const auto p = e.position;
    bool hand = closeBounds.contains (p) || loopWhileHeldBounds.contains (p) || modeSwitchBounds.contains (p)
                || addTriggerBounds.contains (p);
    for (const auto& r : cueRowBounds)
        hand = hand || r.contains (p);
    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void MidiTriggerDialog::mouseDown (const juce::MouseEvent& e)
{
    // The top 38 pixels, scaled, serve as the title bar that moves the window. The close button
    // lies in the same strip and has to be left out to stay pressable.
    if (e.position.y < 38.0f * zoom && ! closeBounds.contains (e.position))
    {
        dragger.start (*this, e, juce::roundToInt (38.0f * zoom));
        draggingWindow = true;
        repaint();
        // A press that starts a window drag must not reach the controls.
        return;
    }
    pressAt (e.position, e.mods);
}

void MidiTriggerDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingWindow)
        dragger.drag (*this, e);
    else
        dragTo (e.position, e.mods);
}

// Ends both kinds of drag, the window's and the one recorded in anchorDragRoute, whichever was
// running.
void MidiTriggerDialog::mouseUp (const juce::MouseEvent& e)
{
    draggingWindow = false;
    dragger.release();
    anchorDragRoute = -1;
    // No move events arrive while a button is held, so the hover position and the cursor are
    // brought up to date here.
    mouseMove (e);
}

void MidiTriggerDialog::mouseDoubleClick (const juce::MouseEvent& e) { doubleClickAt (e.position); }

void MidiTriggerDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Off its two lists the wheel is the parent's (a frame that scrolls the dialog).
    if (! wheelAt (e.position, wheel.deltaY))
        juce::Component::mouseWheelMove (e, wheel);
}

// Returns true when the wheel was used up here; on false the caller hands it on to the parent.
bool MidiTriggerDialog::wheelAt (juce::Point<float> p, float deltaY)
{
    // In a dialog shown scrolled, a list takes the wheel only while it can move that way; at its
    // end the wheel scrolls the dialog.
    const bool dialogScrolls = vt::frame::wheelScrollsDialog (*this);
    const auto scrollList = [this, dialogScrolls] (float& offset, float wanted, float largest)
    {
        // The old offset is kept to see whether the clamp let the list move at all. A list at its
        // end refuses the wheel only when the dialog itself can scroll; otherwise it swallows it.
        const float before = offset;
        offset = std::clamp (wanted, 0.0f, std::max (largest, 0.0f));
        if (offset != before)
            repaint();
        return offset != before || ! dialogScrolls;
    };
    if (cueListBounds.contains (p))
    {
        // The scroll is at 100 %, as the paint lays the rows out.
        const float largest = rowPitch * static_cast<float> (cues.size()) + 36.0f - cueListBounds.getHeight() / zoom;
        // Wheel up is positive and lowers the offset: a delta of 0.25 moves the list back by 20.
        return scrollList (cueScroll, cueScroll - 80.0f * deltaY, largest);
    }
    // Routes are 34 high in a view of 130. Five take 170 and can scroll by 40; three take 102,
    // fit, and leave the wheel to the parent.
    const float content = 34.0f * static_cast<float> (routes().size());
    if (matrixOpen() && p.y >= matrixHeaderBounds.getBottom() && content > 130.0f)
        return scrollList (routeScroll, routeScroll - 60.0f * deltaY, content - 130.0f);
    return false;
}

void MidiTriggerDialog::doubleClickAt (juce::Point<float> p)
{
    for (int i = 0; i < static_cast<int> (cueNameBounds.size()); ++i)
        if (cueNameBounds[static_cast<size_t> (i)].contains (p))
        {
            askName (i);
            return;
        }
}

bool MidiTriggerDialog::keyPressed (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    // Escape closes only without Shift, Ctrl or Alt. Any other key returns false, so it can travel
    // on to the parent.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! m.isShiftDown() && ! m.isCtrlDown() && ! m.isAltDown())
    {
        // The owner may close the dialog in this call, so no member is used after it.
        if (onClose)
            onClose();
        return true;
    }
    return false;
}

// Tries the header controls first, then the matrix, the add button and last the cue rows; the
// first that takes the press ends the search. All rectangles are those of the last paint, already
// grown by the zoom.
void MidiTriggerDialog::pressAt (juce::Point<float> p, juce::ModifierKeys mods)
{
    if (closeBounds.contains (p))
    {
        if (onClose)
            onClose();
        return;
    }
    if (loopWhileHeldBounds.contains (p))
    {
        triggerLoopWhileHeld = ! triggerLoopWhileHeld;
        changed();
        return;
    }
    if (modeSwitchBounds.contains (p))
    {
        // The pressed half decides, left for Mono and right for Poly, so pressing the half that is
        // already lit changes nothing.
        if (processor != nullptr)
            processor->triggerPolyMode.exchange (p.x > modeSwitchBounds.getCentreX() ? 1 : 0);
        repaint();
        return;
    }
    if (pressMatrix (p, mods))
        return;
    // The limit is checked again here because the button's rectangle comes from the last paint,
    // and the list may have filled up since.
    if (! addTriggerBounds.isEmpty() && addTriggerBounds.contains (p) && cues.size() < TriggerCue::maxCues)
    {
        addCue();
        return;
    }
    // Only rows inside the visible list take presses.
    if (cueListBounds.contains (p))
        for (int i = 0; i < static_cast<int> (cueRowBounds.size()) && i < static_cast<int> (cues.size()); ++i)
            if (pressCue (i, p))
                return;
    repaint();
}

// Returns false when the point misses the row, so pressAt can try the next one. The index must be
// valid both for the cues and for the recorded lists, which pressAt's loop sees to.
bool MidiTriggerDialog::pressCue (int i, juce::Point<float> p)
{
    // The margin is given at 100 % and scaled like the rectangles. Emptiness is tested before
    // growing, since an empty octave box would otherwise become a small target at the dialog's
    // corner.
    const auto at = [i, p, z = zoom] (const std::vector<juce::Rectangle<float>>& list, float grow) {
        const auto& r = list[static_cast<size_t> (i)];
        return ! r.isEmpty() && r.expanded (grow * z).contains (p);
    };
    // deleteCue erases from this vector, so the reference must not be used after that call.
    auto& cue = cues[static_cast<size_t> (i)];
    // The controls lie inside the row, so they are all tested before it; with the row first, none
    // of them could be reached.
    if (at (cueEnableBounds, 4.0f))
    {
        cue.enabled = ! cue.enabled;
        changed();
    }
    else if (at (cueKeyBounds, 0.0f) || at (cueBadgeBounds, 0.0f))
        showKeyMenu (i, p);
    else if (at (cueStartBounds, 0.0f))
        askBeat (i, 0);
    else if (at (cueEndBounds, 0.0f))
        showEndMenu (i, p);
    else if (at (cueBackBounds, 0.0f))
        showLoopBackMenu (i, p);
    else if (at (cueOctaveBounds, 4.0f))
    {
        cue.allOctaves = ! cue.allOctaves;
        changed();
    }
    else if (at (cueDeleteBounds, 4.0f))
        deleteCue (i);
    else if (at (cueRowBounds, 3.0f))
    {
        // Nothing inside the row was hit, so the press selects it, or deselects it when it was
        // already selected.
        selectedCue = selectedCue == i ? -1 : i;
        changed();
    }
    else
        return false;
    return true;
}

void MidiTriggerDialog::addCue()
{
    // The pair of -1 stands for "no selection" when the owner gives no range.
    const auto range = getSelectionRange ? getSelectionRange() : std::pair<double, double> { -1.0, -1.0 };
    // The index passed is the count before the push, which is the place the new cue takes: with
    // three cues present it is 3.
    cues.push_back (td::newCue (static_cast<int> (cues.size()), range));
    selectedCue = static_cast<int> (cues.size()) - 1;
    changed();
}

void MidiTriggerDialog::deleteCue (int index)
{
    if (index < 0 || index >= static_cast<int> (cues.size()))
        return;
    cues.erase (cues.begin() + index);
    // The learn follows its cue, so a key played afterwards lands on the cue that was waiting.
    learnCueIndex = td::indexAfterDelete (learnCueIndex, index);
    // These indices point into the same list and have to be adjusted too. Left alone after
    // deleting cue 1, an index of 3 would name the cue that used to be at 4.
    selectedCue = td::indexAfterDelete (selectedCue, index);
    lastLearnedCue = td::indexAfterDelete (lastLearnedCue, index);
    changed();
}

// ---- Menus and prompts (each result holds a safe pointer and checks its cue still exists) ----

void MidiTriggerDialog::showKeyMenu (int i, juce::Point<float> at)
{
    if (! showMenu)
        return;
    juce::Component::SafePointer<MidiTriggerDialog> safe (this);
    showMenu (td::buildKeyMenu (cues[static_cast<size_t> (i)], i == learnCueIndex), at, [safe, i] (int id) {
        // The list may have shrunk while the menu was open, so the index is checked again. An id
        // of 0 means nothing was chosen.
        if (safe == nullptr || id == 0 || i >= static_cast<int> (safe->cues.size()))
            return;
        auto& cue = safe->cues[static_cast<size_t> (i)];
        // Choosing learn for the cue that is already waiting cancels it. Since there is one index,
        // starting a learn on another cue takes it away from the first.
        if (id == td::keyLearn)
            safe->learnCueIndex = safe->learnCueIndex == i ? -1 : i;
        else if (id == td::keyAny)
        {
            // Sets allOctaves as well, and it stays set if a single key is picked later.
            cue.anyKey = cue.allOctaves = true;
            safe->learnCueIndex = -1;
        }
        else if (id >= 1 && id <= 128)
        {
            cue.anyKey = false;
            // Menu ids start at 1 because 0 means no choice, so id 61 is note 60 and 1..128 cover
            // notes 0..127.
            cue.note = id - 1;
            // A key chosen by hand ends a waiting learn, which could otherwise overwrite it.
            safe->learnCueIndex = -1;
        }
        else
            return;
        safe->changed();
    });
}

void MidiTriggerDialog::showEndMenu (int i, juce::Point<float> at)
{
    if (! showMenu)
        return;
    juce::Component::SafePointer<MidiTriggerDialog> safe (this);
    // Copied now because the callback runs later and needs the start beat the menu was opened
    // with.
    const double s = cues[static_cast<size_t> (i)].beat;
    showMenu (td::buildEndMenu (cues[static_cast<size_t> (i)]), at, [safe, i, s] (int id) {
        if (safe == nullptr || id == 0 || i >= static_cast<int> (safe->cues.size()))
            return;
        auto& cue = safe->cues[static_cast<size_t> (i)];
        // A negative end means the cue has none of its own; its row then reads "Loop End".
        if (id == td::endGlobal)
            cue.endBeat = cue.loopDur = -1.0;
        else if (id >= 1 && id <= 5)
        {
            cue.endBeat = td::endMenuValue (id, s);
            cue.loopDur = cue.endBeat - cue.beat;
        }
        else if (id == td::endCustom)
        {
            // The prompt reports its own change when it is answered, so this branch returns before
            // the call to changed.
            safe->askBeat (i, 1);
            return;
        }
        else
            return;
        safe->changed();
    });
}

void MidiTriggerDialog::showLoopBackMenu (int i, juce::Point<float> at)
{
    if (! showMenu)
        return;
    const auto& cue = cues[static_cast<size_t> (i)];
    // Without a processor or a note source the range end is worked out from an empty note list.
    const auto notes = processor != nullptr && getNotes ? getNotes() : std::vector<NoteData> {};
    const double s = cue.beat, e = td::loopBackRangeEnd (cue, notes);
    juce::Component::SafePointer<MidiTriggerDialog> safe (this);
    // The same s and e are kept for decoding the answer, so an id means what it meant when the
    // menu was built, even if the cue has changed since.
    showMenu (td::buildLoopBackMenu (cue, e), at, [safe, i, s, e] (int id) {
        if (safe == nullptr || id == 0 || i >= static_cast<int> (safe->cues.size()))
            return;
        auto& c = safe->cues[static_cast<size_t> (i)];
        // The negative value that the row shows as "Auto".
        if (id == td::backAuto)
            c.loopBack = -1.0;
        else if (id == td::backCustom)
        {
            safe->askBeat (i, 2);
            return;
        }
        else if (const auto v = td::loopBackMenuValue (id, s, e))
            c.loopBack = *v;
        else
            return;
        safe->changed();
    });
}

// Asks for one of a cue's three beats: `which` is 0 for the start, 1 for the end and 2 for the
// loop back. It indexes the arrays below, so no other value may be passed.
void MidiTriggerDialog::askBeat (int i, int which)
{
    if (! askText || i < 0 || i >= static_cast<int> (cues.size()))
        return;
    const auto& cue = cues[static_cast<size_t> (i)];
    const juce::String titles[] = { "Set Start Beat", "Set End Beat", "Set Loop Back Beat" };
    const juce::String messages[] = { "Enter the beat position for this trigger:", "Enter the end beat position:",
                                      "Enter the beat position to loop back to:" };
    // A value that is not set gets a suggestion instead: 16 for the end and four beats after the
    // start for the loop back, so a cue starting at 8 offers 12.00.
    const double initial[] = { cue.beat, cue.endBeat > 0.0 ? cue.endBeat : 16.0, cue.loopBack >= 0.0 ? cue.loopBack : cue.beat + 4.0 };
    juce::Component::SafePointer<MidiTriggerDialog> safe (this);
    askText (titles[which], messages[which], juce::String (initial[which], 2), [safe, i, which] (const juce::String& text) {
        const auto v = td::parseNumber (text);
        // Text that is not a number leaves the cue as it was.
        if (safe == nullptr || ! v.has_value() || i >= static_cast<int> (safe->cues.size()))
            return;
        auto& c = safe->cues[static_cast<size_t> (i)];
        // Values out of range are dropped silently: a start must not be negative, and an end or
        // loop back must lie after the cue's start at the time of the answer. With a start of 4,
        // an end of 4 is ignored, while 12 is taken and gives a loopDur of 8.
        if (which == 0 && *v >= 0.0)
            c.beat = *v;
        else if (which == 1 && *v > c.beat)
        {
            c.endBeat = *v;
            c.loopDur = *v - c.beat;
        }
        else if (which == 2 && *v > c.beat)
            c.loopBack = *v;
        else
            return;
        safe->changed();
    });
}

void MidiTriggerDialog::askName (int i)
{
    if (! askText)
        return;
    const auto& cue = cues[static_cast<size_t> (i)];
    juce::Component::SafePointer<MidiTriggerDialog> safe (this);
    // An unnamed cue offers its displayed fallback; confirming that stores it as a real name,
    // which no longer follows the cue's position.
    askText ("Rename Trigger", "Enter a name for this trigger:", cue.name.isNotEmpty() ? cue.name : "Trigger " + juce::String (i + 1),
             [safe, i] (const juce::String& text) {
                 // An empty answer keeps the old name.
                 if (safe == nullptr || text.isEmpty() || i >= static_cast<int> (safe->cues.size()))
                     return;
                 safe->cues[static_cast<size_t> (i)].name = text;
                 safe->changed();
             });
}

// ---- Timer ----

void MidiTriggerDialog::timerCallback()
{
    if (processor == nullptr)
        return;
    // A key the audio thread learned goes into the processor's list before it is read here.
    processor->applyLearnedTriggerKey();
    // The dialog still waits for a key while the processor no longer does, which is taken as the
    // learn being over.
    if (learnCueIndex >= 0 && processor->triggerLearnCue.load() < 0)
    {
        const int i = learnCueIndex;
        lastLearnedCue = i;
        // Cleared before changed runs, so the owner's callback no longer sees a waiting learn and
        // the next tick does not handle it again.
        learnCueIndex = -1;
        // The dialog and the processor keep separate lists whose lengths may differ for a moment,
        // so the index is checked against both.
        if (i < static_cast<int> (cues.size()) && i < static_cast<int> (processor->triggerCues.size()))
        {
            // Only the key is taken over; the other fields of the dialog's cue keep what was
            // edited here.
            cues[static_cast<size_t> (i)].note = processor->triggerCues[static_cast<size_t> (i)].note;
            cues[static_cast<size_t> (i)].anyKey = processor->triggerCues[static_cast<size_t> (i)].anyKey;
        }
        changed();
    }
    serveLearnedSource();
    // Repainted on each tick even when nothing was learned, because voices start and stop without
    // telling the dialog.
    repaint();
}
