/*
 * Turns pointer and key events on the open Design panel into changes to the PianoRollEditor's
 * fields, the current skin and the stored notes. The handlers that need positions rebuild the
 * layout through designLayoutFor, so the hit areas follow the present scroll, scale and open
 * entries. A press looks up its control with designControlAt and either acts at once or marks a
 * bar or slider as dragged; dragDesignPanel follows that mark, and releaseDesignPanel or
 * closeDesignPanel clears it. The bool handlers return whether they took the event. While the
 * theme name entry is open, designPanelKey takes the keys and Escape does not close the panel.
 */
#include "model/SketchStore.h"
#include "services/SavedThemes.h"
#include "services/SkinManager.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"

// What presses, drags, releases and keys do on the Design panel: the UI scale, the skins and
// saved themes, the custom colours, the LAYOUT sliders and the two OPTIONS switches.

namespace vt::roll
{
namespace
{
using settings::hits;

// An index outside 0 to 3 ends at the playhead thickness, so callers must pass a real slider
// index; -1, which means no drag, has to be ruled out first.
float* sliderField (PianoRollEditor& roll, int i)
{
    switch (i)
    {
        case 0: return &roll.gridOpacity;
        case 1: return &roll.noteWidthFactor;
        case 2: return &roll.pitchPointSize;
        case 3: return &roll.playheadOpacity;
        default: return &roll.playheadThickness;
    }
}

void setSlider (PianoRollEditor& roll, const DesignLayout& l, int i, float x)
{
    const auto track = l.sliderTrack (static_cast<size_t> (i));
    // The fraction is not limited here: on a track from 100 to 300, x = 150 gives 0.25 but a drag
    // to 320 gives 1.1, which designSliderValue receives as it is. A track without width gives 0
    // instead of a division by zero.
    const float f = track.getWidth() > 0.0f ? (x - track.getX()) / track.getWidth() : 0.0f;
    *sliderField (roll, i) = designSliderValue (i, f);
}

void setBar (PianoRollEditor& roll, const DesignLayout& l, int i, float x)
{
    const auto bar = l.bars[static_cast<size_t> (i)];
    const float v = bar.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - bar.getX()) / bar.getWidth()) : 0.0f;
    (i == 0 ? roll.customHue : i == 1 ? roll.customSaturation : roll.customBrightness) = v;
    // The colour is rebuilt from all three values, so the two bars that did not move must already
    // hold the edited slot's values; the swatch press in pressDesignPanel loads them.
    writeCustomSlotColour (roll, juce::Colour::fromHSV (roll.customHue, roll.customSaturation, roll.customBrightness, 1.0f).getARGB());
}

void repaintAll (PianoRollEditor& roll)
{
    roll.repaint();
    if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
        top->repaint();
}
} // namespace

// Anything that moves or adds a control has to be passed in here, because presses, hovers and
// drags are all measured against this result.
DesignLayout designLayoutFor (const PianoRollEditor& roll)
{
    DesignLayoutInput in;
    in.rollWidth = static_cast<float> (roll.getWidth());
    in.rollHeight = static_cast<float> (roll.getHeight());
    in.scale = roll.globalOptions().uiScaleFactor();
    in.scroll = roll.designPanelScroll;
    in.room = roll.cardRoom();
    in.numSkins = SkinManager::getInstance().getNumSkins();
    in.numSavedThemes = static_cast<int> (getSavedThemes().size());
    in.themeNameEntryOpen = roll.themeNameEntryOpen;
    in.slotChosen = roll.customColourSlot >= 0;
    return layoutDesignPanel (in);
}

std::optional<CardFit> designCardFit (const PianoRollEditor& roll)
{
    if (! roll.designPanelOpen)
        return std::nullopt;
    const auto panel = designLayoutFor (roll).panel.toNearestInt();
    return roll.fitPaintedCard (RollLayer::designPanel, panel, panel.getBottom());
}

// With the name entry open, Escape is refused here and left to designPanelKey, which ends only the
// entry. The close button and a press outside the panel close it regardless and keep the scroll
// position, which Escape resets.
void closeDesignPanel (PianoRollEditor& roll, bool byEscape)
{
    if (byEscape && roll.themeNameEntryOpen)
        return;
    roll.designPanelOpen = false;
    commitDesignHexEditor (roll, false);
    // Tested before the flag is cleared below, so the cursor is put back only if the eyedropper
    // had changed it.
    if (roll.eyedropperActive)
        roll.setMouseCursor (juce::MouseCursor::NormalCursor);
    roll.eyedropperActive = false;
    roll.designSliderDragging = -1;
    roll.hueBarDragging = roll.saturationBarDragging = roll.brightnessBarDragging = false;
    roll.designHover = {};
    if (byEscape)
        roll.designPanelScroll = 0.0f;
    roll.repaint();
}

void applyDesignSkin (PianoRollEditor& roll, int index)
{
    auto& skins = SkinManager::getInstance();
    // The old colours must be read before setCurrentIndex, as the same getters answer for the new
    // skin afterwards.
    const std::uint32_t oldNote = skins.getNoteColour(), oldPale = skins.getPaleNoteColour();
    skins.setCurrentIndex (index);
    const std::uint32_t newNote = skins.getNoteColour();
    const std::uint32_t newDark = settings::darker (juce::Colour (newNote), 0.15f).getARGB();
    const auto wore = [oldNote, oldPale] (std::uint32_t c) { return c == oldNote || c == oldPale; };
    // A note keeps its colours only if it has custom ones and neither matches the old skin's note
    // or pale colour. The rest take the new skin, so one matching colour is enough to have both
    // replaced.
    roll.sketchStore->editEveryNote ([&] (NoteData& n) {
        if (n.customColours && ! wore (n.colA) && ! wore (n.colB))
            return false;
        n.customColours = true;
        // Storing the skin's exact note colour is what lets the next skin change recognise this
        // note through wore.
        n.colA = newNote;
        n.colB = newDark;
        n.desDef = true;
        return true;
    });
    const std::uint32_t newPale = skins.getPaleNoteColour();
    // The design for new notes follows the skin only while it is active and still wears an old
    // skin colour; the panel's own two colours and the picker below change in any case.
    auto& d = roll.currentNoteDesign;
    if (d.active && wore (d.colourA))
    {
        d.colourA = newNote;
        d.colourB = newPale;
    }
    roll.designColourA = newNote;
    roll.designColourB = newPale;
    const juce::Colour picked (newNote);
    // The picker keeps its colour as separate values, so they are set again to agree with
    // designColourA.
    roll.pickerHue = picked.getHue();
    roll.pickerSaturation = picked.getSaturation();
    roll.pickerBrightness = picked.getBrightness();
    roll.syncFromStore();
    roll.playheadColour = skins.getCurrentSkin().playhead;
    repaintAll (roll);
}

void saveThemeFromEntry (PianoRollEditor& roll)
{
    const auto name = roll.themeNameText.trim();
    // A name of nothing but spaces is empty after trim and is saved as "My Theme".
    saveThemeFile (name.isEmpty() ? juce::String ("My Theme") : name);
    roll.themeNameEntryOpen = false;
    roll.themeNameText.clear();
    roll.repaint();
}

// Takes the press whenever the panel is open, even one outside it, which closes the panel. The
// layout is built once, before the switch, so what a case changes shows up in hit testing from the
// next event on.
bool pressDesignPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.designPanelOpen)
        return false;
    const auto l = designLayoutFor (roll);
    const auto p = e.position;
    const bool slot = roll.customColourSlot >= 0;
    const auto target = designControlAt (l, p, slot, roll.themeNameEntryOpen);
    const int i = target.index;
    using C = DesignControl;

    switch (target.control)
    {
        case C::close: closeDesignPanel (roll, false); break;
        case C::skinTile: applyDesignSkin (roll, i); break;
        case C::saveButton:
            // A second press on the button while the entry is open keeps the text typed so far.
            if (! roll.themeNameEntryOpen)
            {
                roll.themeNameEntryOpen = true;
                roll.themeNameText.clear();
            }
            break;
        case C::nameOk: saveThemeFromEntry (roll); break;
        case C::savedDelete: deleteSavedTheme (i); break;
        case C::savedRow:
            applySavedTheme (i);
            // The roll holds its own copy of the playhead colour, so it is read again once the
            // theme has been applied.
            roll.playheadColour = SkinManager::getInstance().getCurrentSkin().playhead;
            roll.syncFromStore();
            repaintAll (roll);
            break;
        case C::optionSwitch:
            if (i == 0)
                roll.cleanView = ! roll.cleanView;
            else
                roll.flatBackground = ! roll.flatBackground;
            break;
        // Button 0 asks for 100, button 1 for 125 and button 2 for 150.
        case C::scaleButton: roll.applyUiScale (100 + 25 * i); return true;
        case C::swatch:
        {
            roll.customColourSlot = i;
            commitDesignHexEditor (roll, false);
            // Loads the slot's colour into the bars; otherwise moving one bar would mix in the two
            // other values of the slot edited before.
            const juce::Colour c (SkinManager::getInstance().getCurrentSkin().getColour (i));
            roll.customHue = c.getHue();
            roll.customSaturation = c.getSaturation();
            roll.customBrightness = c.getBrightness();
            break;
        }
        case C::hexField: showDesignHexEditor (roll); break;
        case C::eyedropper:
            roll.eyedropperActive = ! roll.eyedropperActive;
            roll.setMouseCursor (roll.eyedropperActive ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
            break;
        case C::colourBar:
        case C::slider:
        case C::none:
            // An armed eyedropper takes the press wherever no button is.
            if (slot && roll.eyedropperActive)
            {
                // Leaving the switch here means that a pick outside the panel does not close it,
                // and a pick on a bar or slider does not start a drag.
                pickWithEyedropper (roll, p);
                break;
            }
            commitDesignHexEditor (roll, false);
            if (target.control == C::colourBar)
            {
                (i == 0 ? roll.hueBarDragging : i == 1 ? roll.saturationBarDragging : roll.brightnessBarDragging) = true;
                // The value jumps to the pressed point at once, without waiting for the first drag
                // event; the sliders below do the same.
                setBar (roll, l, i, p.x);
            }
            else if (target.control == C::slider)
            {
                roll.designSliderDragging = i;
                setSlider (roll, l, i, p.x);
            }
            else if (! hits (l.panel, p))
                closeDesignPanel (roll, false);
            break;
    }
    roll.repaint();
    return true;
}

bool hoverDesignPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.designPanelOpen)
        return false;
    const auto l = designLayoutFor (roll);
    const auto target = designControlAt (l, e.position, roll.customColourSlot >= 0, roll.themeNameEntryOpen);
    // The painter finds the control under the pointer itself; only the two looks change.
    auto& lastHover = roll.designHover;
    if (target != lastHover)
    {
        // Both the control left behind and the new one need repainting. Empty areas are skipped
        // before growing, since expanding an empty rectangle by 2 would still give a patch 4 wide
        // and 4 high.
        for (const auto& t : { lastHover, target })
            if (const auto area = designHoverArea (l, t); ! area.isEmpty())
                roll.repaint (area.expanded (2.0f).getSmallestIntegerContainer());
        lastHover = target;
    }
    roll.hoverHintText = {};
    // An armed eyedropper keeps the crosshair that its button press set.
    if (! roll.eyedropperActive)
        roll.setMouseCursor (target.control != DesignControl::none ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    return true;
}

bool dragDesignPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.designPanelOpen)
        return false;
    // Only a drag begun by pressDesignPanel counts. The pointer may then leave the control, as
    // just its x position is used.
    const int bar = roll.hueBarDragging ? 0 : roll.saturationBarDragging ? 1 : roll.brightnessBarDragging ? 2 : -1;
    if (bar < 0 && roll.designSliderDragging < 0)
        return false;
    const auto l = designLayoutFor (roll);
    // A bar needs a chosen slot to write to; without one the drag is still taken but changes no
    // colour.
    if (bar >= 0 && roll.customColourSlot >= 0)
        setBar (roll, l, bar, e.position.x);
    else if (roll.designSliderDragging >= 0)
        setSlider (roll, l, roll.designSliderDragging, e.position.x);
    roll.repaint();
    return true;
}

bool releaseDesignPanel (PianoRollEditor& roll)
{
    // Read before the marks are cleared, so the caller learns whether this release ended a drag.
    const bool any = roll.designSliderDragging >= 0 || roll.hueBarDragging || roll.saturationBarDragging || roll.brightnessBarDragging;
    roll.designSliderDragging = -1;
    roll.hueBarDragging = roll.saturationBarDragging = roll.brightnessBarDragging = false;
    return any;
}

// While the entry is open every key is taken, even one that does nothing, so typing cannot set off
// other shortcuts handled after it. Only characters 32 to 126 are added, and only while the text
// has at most 23, which limits the name to 24.
bool designPanelKey (PianoRollEditor& roll, const juce::KeyPress& key)
{
    if (! roll.designPanelOpen || ! roll.themeNameEntryOpen)
        return false;
    if (key == juce::KeyPress::escapeKey)
    {
        roll.themeNameEntryOpen = false;
        roll.themeNameText.clear();
    }
    else if (key == juce::KeyPress::returnKey)
        saveThemeFromEntry (roll);
    else if (key == juce::KeyPress::backspaceKey)
        roll.themeNameText = roll.themeNameText.dropLastCharacters (1);
    else if (const auto c = key.getTextCharacter(); c >= 32 && c <= 126 && roll.themeNameText.length() <= 23)
        roll.themeNameText += juce::String::charToString (c);
    roll.repaint();
    return true;
}
} // namespace vt::roll
