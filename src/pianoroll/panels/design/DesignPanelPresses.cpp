#include "core/model/SketchStore.h"
#include "editor/services/SavedThemes.h"
#include "editor/services/SkinManager.h"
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
    const float f = track.getWidth() > 0.0f ? (x - track.getX()) / track.getWidth() : 0.0f;
    *sliderField (roll, i) = designSliderValue (i, f);
}

void setBar (PianoRollEditor& roll, const DesignLayout& l, int i, float x)
{
    const auto bar = l.bars[static_cast<size_t> (i)];
    const float v = bar.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - bar.getX()) / bar.getWidth()) : 0.0f;
    (i == 0 ? roll.customHue : i == 1 ? roll.customSaturation : roll.customBrightness) = v;
    writeCustomSlotColour (roll, juce::Colour::fromHSV (roll.customHue, roll.customSaturation, roll.customBrightness, 1.0f).getARGB());
}

void repaintAll (PianoRollEditor& roll)
{
    roll.repaint();
    if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
        top->repaint();
}

template <typename Rects>
int indexHit (const Rects& rects, juce::Point<float> p)
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (hits (rects[i], p))
            return static_cast<int> (i);
    return -1;
}
} // namespace

DesignLayout designLayoutFor (const PianoRollEditor& roll)
{
    DesignLayoutInput in;
    in.rollWidth = static_cast<float> (roll.getWidth());
    in.rollHeight = static_cast<float> (roll.getHeight());
    in.scale = roll.globalOptions().uiScaleFactor();
    in.scroll = roll.designPanelScroll;
    in.numSkins = SkinManager::getInstance().getNumSkins();
    in.numSavedThemes = static_cast<int> (getSavedThemes().size());
    in.themeNameEntryOpen = roll.themeNameEntryOpen;
    in.slotChosen = roll.customColourSlot >= 0;
    return layoutDesignPanel (in);
}

void closeDesignPanel (PianoRollEditor& roll, bool byEscape)
{
    if (byEscape && roll.themeNameEntryOpen)
        return;
    roll.designPanelOpen = false;
    commitDesignHexEditor (roll, false);
    if (roll.eyedropperActive)
        roll.setMouseCursor (juce::MouseCursor::NormalCursor);
    roll.eyedropperActive = false;
    roll.designSliderDragging = -1;
    roll.hueBarDragging = roll.saturationBarDragging = roll.brightnessBarDragging = false;
    if (byEscape)
        roll.designPanelScroll = 0.0f;
    roll.repaint();
}

void applyDesignSkin (PianoRollEditor& roll, int index)
{
    auto& skins = SkinManager::getInstance();
    const std::uint32_t oldNote = skins.getNoteColour(), oldPale = skins.getPaleNoteColour();
    skins.setCurrentIndex (index);
    const std::uint32_t newNote = skins.getNoteColour();
    const std::uint32_t newDark = settings::darker (juce::Colour (newNote), 0.15f).getARGB();
    const auto wore = [oldNote, oldPale] (std::uint32_t c) { return c == oldNote || c == oldPale; };
    roll.sketchStore->editEveryNote ([&] (NoteData& n) {
        if (n.customColours && ! wore (n.colA) && ! wore (n.colB))
            return false;
        n.customColours = true;
        n.colA = newNote;
        n.colB = newDark;
        n.desDef = true;
        return true;
    });
    const std::uint32_t newPale = skins.getPaleNoteColour();
    auto& d = roll.currentNoteDesign;
    if (d.active && wore (d.colourA))
    {
        d.colourA = newNote;
        d.colourB = newPale;
    }
    roll.designColourA = newNote;
    roll.designColourB = newPale;
    const juce::Colour picked (newNote);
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
    saveThemeFile (name.isEmpty() ? juce::String ("My Theme") : name);
    roll.themeNameEntryOpen = false;
    roll.themeNameText.clear();
    roll.repaint();
}

bool pressDesignPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.designPanelOpen)
        return false;
    const auto l = designLayoutFor (roll);
    const auto p = e.position;
    const bool inContent = hits (l.content, p);
    const auto at = [&] (const juce::Rectangle<float>& r) { return inContent && hits (r, p); };
    const auto atAny = [&] (const auto& rects) { return inContent ? indexHit (rects, p) : -1; };
    const bool slot = roll.customColourSlot >= 0;

    if (hits (l.close, p))
        closeDesignPanel (roll, false);
    else if (const int tile = atAny (l.skinTiles); tile >= 0)
        applyDesignSkin (roll, tile);
    else if (at (l.saveButton))
    {
        if (! roll.themeNameEntryOpen)
        {
            roll.themeNameEntryOpen = true;
            roll.themeNameText.clear();
        }
    }
    else if (roll.themeNameEntryOpen && at (l.nameOk))
        saveThemeFromEntry (roll);
    else if (const int del = atAny (l.savedDeletes); del >= 0)
        deleteSavedTheme (del);
    else if (const int row = atAny (l.savedRows); row >= 0)
    {
        applySavedTheme (row);
        roll.playheadColour = SkinManager::getInstance().getCurrentSkin().playhead;
        roll.syncFromStore();
        repaintAll (roll);
    }
    else if (at (l.switchHits[0]))
        roll.cleanView = ! roll.cleanView;
    else if (at (l.switchHits[1]))
        roll.flatBackground = ! roll.flatBackground;
    else if (const int scale = atAny (l.scaleButtons); scale >= 0)
    {
        roll.applyUiScale (100 + 25 * scale);
        return true;
    }
    else if (const int swatch = atAny (l.swatches); swatch >= 0)
    {
        roll.customColourSlot = swatch;
        commitDesignHexEditor (roll, false);
        const juce::Colour c (SkinManager::getInstance().getCurrentSkin().getColour (swatch));
        roll.customHue = c.getHue();
        roll.customSaturation = c.getSaturation();
        roll.customBrightness = c.getBrightness();
    }
    else if (slot && at (l.hexField))
        showDesignHexEditor (roll);
    else if (slot && at (l.eyedropper))
    {
        roll.eyedropperActive = ! roll.eyedropperActive;
        roll.setMouseCursor (roll.eyedropperActive ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
    }
    else if (slot && roll.eyedropperActive)
        pickWithEyedropper (roll, p);
    else
    {
        commitDesignHexEditor (roll, false);
        if (const int bar = slot ? atAny (l.bars) : -1; bar >= 0)
        {
            (bar == 0 ? roll.hueBarDragging : bar == 1 ? roll.saturationBarDragging : roll.brightnessBarDragging) = true;
            setBar (roll, l, bar, p.x);
        }
        else if (const int slider = atAny (l.sliders); slider >= 0)
        {
            roll.designSliderDragging = slider;
            setSlider (roll, l, slider, p.x);
        }
        else if (! hits (l.panel, p))
            closeDesignPanel (roll, false);
    }
    roll.repaint();
    return true;
}

bool dragDesignPanel (PianoRollEditor& roll, const PointerEvent& e)
{
    if (! roll.designPanelOpen)
        return false;
    const int bar = roll.hueBarDragging ? 0 : roll.saturationBarDragging ? 1 : roll.brightnessBarDragging ? 2 : -1;
    if (bar < 0 && roll.designSliderDragging < 0)
        return false;
    const auto l = designLayoutFor (roll);
    if (bar >= 0 && roll.customColourSlot >= 0)
        setBar (roll, l, bar, e.position.x);
    else if (roll.designSliderDragging >= 0)
        setSlider (roll, l, roll.designSliderDragging, e.position.x);
    roll.repaint();
    return true;
}

bool releaseDesignPanel (PianoRollEditor& roll)
{
    const bool any = roll.designSliderDragging >= 0 || roll.hueBarDragging || roll.saturationBarDragging || roll.brightnessBarDragging;
    roll.designSliderDragging = -1;
    roll.hueBarDragging = roll.saturationBarDragging = roll.brightnessBarDragging = false;
    return any;
}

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
