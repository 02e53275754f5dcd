#include "pianoroll/tools/ScaleAndRowMenus.h"

#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/tools/ToolbarMenus.h"

#include <algorithm>

namespace vt::roll::menus
{
namespace
{
const char* const rootNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

juce::PopupMenu buildScaleMenu (const ScaleMenuState& s)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Scale Highlight");
    menu.addItem (scaleToggleHighlight, "Highlight Scale", true, s.scale.highlightOn);
    menu.addItem (scaleToggleLock, "Lock to Scale", s.scale.highlightOn, s.scale.lock);
    menu.addItem (scaleTogglePredictor, "Scale Predictor", s.scale.highlightOn, s.predictor);
    menu.addSeparator();
    juce::PopupMenu roots, scales;
    for (int r = 0; r < 12; ++r)
        roots.addItem (scaleRootBase + r, rootNames[r], true, s.scale.root == r);
    for (int i = 0; i < numScales; ++i)
        scales.addItem (scaleIndexBase + i, scaleName (i), true, s.scale.index == i);
    menu.addSubMenu ("Root  (" + juce::String (rootNames[std::clamp (s.scale.root, 0, 11)]) + ")", roots);
    menu.addSubMenu ("Scale  (" + scaleName (s.scale.index) + ")", scales);
    return menu;
}

ScaleMenuState applyScaleMenuResult (ScaleMenuState s, int id)
{
    if (id == scaleToggleHighlight)
        s.scale.highlightOn = ! s.scale.highlightOn;
    else if (id == scaleToggleLock)
        s.scale.lock = ! s.scale.lock;
    else if (id == scaleTogglePredictor)
        s.predictor = ! s.predictor;
    else if (id >= scaleRootBase && id < scaleRootBase + 12)
        s.scale.root = id - scaleRootBase, s.scale.highlightOn = true;
    else if (id >= scaleIndexBase && id < scaleIndexBase + numScales)
        s.scale.index = id - scaleIndexBase, s.scale.highlightOn = true;
    return s;
}

juce::PopupMenu buildRowMenu (const juce::String& noteName, const std::optional<CustomNoteSetting>& current)
{
    juce::PopupMenu menu;
    const bool named = current.has_value() && current->name.isNotEmpty();
    menu.addSectionHeader ("Row " + noteName + (named ? "  (" + current->name + ")" : juce::String()));
    menu.addItem (rowRename, "Rename Row...");
    menu.addItem (rowAutoColour, "Auto Colour New Notes", true, current.has_value() && current->autoCol);
    menu.addSeparator();
    menu.addItem (rowReset, "Reset Row", current.has_value());
    return menu;
}

juce::String cleanRowName (const juce::String& typed)
{
    return typed.trim().substring (0, 32).trim();
}
} // namespace vt::roll::menus

namespace menus = vt::roll::menus;

void PianoRollEditor::openScaleHighlightSettings()
{
    menus::ScaleMenuState state;
    state.scale = { scaleHighlightOn, scaleLock, scaleRoot, scaleIndex };
    state.predictor = scalePredictor;
    showPopup (menus::buildScaleMenu (state), scaleButtonBounds, 180, [this, state] (int id) {
        if (id == 0)
            return;
        const auto s = menus::applyScaleMenuResult (state, id);
        scaleHighlightOn = s.scale.highlightOn;
        scaleLock = s.scale.lock;
        scaleRoot = s.scale.root;
        scaleIndex = s.scale.index;
        scalePredictor = s.predictor;
        repaint();
    });
}

void PianoRollEditor::openRowSettings (int pitch, float x, float y)
{
    if (pitch < 0 || pitch > 127)
        return;
    const auto found = customNoteSettings.find (pitch);
    const auto current = found != customNoteSettings.end() ? std::optional<CustomNoteSetting> (found->second) : std::nullopt;
    const auto noteName = getNoteName (pitch);
    showPopup (menus::buildRowMenu (noteName, current), { x, y, 1.0f, 0.0f }, 160, [this, pitch, noteName] (int id) {
        switch (id)
        {
            case menus::rowRename:
                askRowName (pitch, noteName);
                return;
            case menus::rowAutoColour:
            {
                auto& setting = customNoteSettings[pitch];
                setting.autoCol = ! setting.autoCol;
                break;
            }
            case menus::rowReset: customNoteSettings.erase (pitch); break;
            default: return;
        }
        repaint();
    });
}

void PianoRollEditor::askRowName (int pitch, const juce::String& noteName)
{
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    const auto found = customNoteSettings.find (pitch);
    const auto initial = found != customNoteSettings.end() && found->second.name.isNotEmpty() ? found->second.name : noteName;
    promptForText ("Row Name", "Name shown for " + noteName + " (empty: " + noteName + "):", initial, [safe, pitch, noteName] (const juce::String& typed) {
        if (safe == nullptr)
            return;
        auto name = menus::cleanRowName (typed);
        if (name == noteName)
            name = {};
        auto& settings = safe->customNoteSettings;
        if (name.isEmpty())
        {
            // A row with nothing of its own left goes back to the default.
            if (const auto it = settings.find (pitch); it != settings.end() && ! it->second.autoCol)
                settings.erase (it);
            else if (it != settings.end())
                it->second.name = {};
        }
        else
            settings[pitch].name = name;
        safe->repaint();
    });
}
