#pragma once
#include "model/CCLane.h"
#include "pianoroll/panels/RecordTargetState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

/** The header's popup menus, built from a snapshot of what they show; the window acts on
    the chosen id. */
namespace vt::editor
{
namespace FileMenuId
{
enum : int
{
    importMidi = 1,
    undo = 4,
    redo = 5,
    scanAudio = 7,
    clearScan = 8,
    importImage = 10,
    clearImage = 11,
    mergeMidi = 13,
    help = 14,
    newWorkspace = 16,
    visualizer = 17,
    midiSettings = 18,
    openSketch = 20,
    saveSketch = 21,
    exportSketch = 23
};
}

struct FileMenuState
{
    bool canUndo = false, canRedo = false;
    bool scanHasData = false;   ///< a spectrogram image or a scan under way
    bool imageShown = false;    ///< the roll's overlay image
    bool visualizerVisible = false;
    /** Key texts from the roll's command rows (empty: no key shown). */
    juce::String undoKey = "Ctrl+Z", redoKey = "Ctrl+Y", visualizerKey = "O";
};
juce::PopupMenu buildFileMenu (const FileMenuState&);

namespace SettingsMenuId
{
enum : int { shortcuts = 1, design = 2, preferences = 3, mpeRecording = 4, camera = 5 };
}
juce::PopupMenu buildSettingsMenu (bool mpeRecordingMode);

/** What the record-options menu marks for recording (the roll keeps it). */
using RecordTargets = RecordTargetState;

namespace RecordMenuId
{
enum : int { notes = 1, pressure = 10, slide = 11, pan = 12, mpeSettings = 20, firstLane = 100 };
}
juce::PopupMenu buildRecordOptionsMenu (bool armed, bool mpeMode, const RecordTargets&, const std::vector<CCLane>& lanes);

/** "✓ " + text when ticked (the menus carry their ticks in the text). */
juce::String tickedText (bool ticked, const juce::String& text);

/** The scan confirmation's message, ending with the file's bare name. */
juce::String scanConfirmationMessage (const juce::File& audioFile);
/** The tempo a scan starts with: the current one, 120 when it is not a positive number. */
double scanTempo (double currentBpm) noexcept;

/** Overlay images are kept to this size on each side; larger ones are scaled down. */
constexpr int maxOverlayImageSide = 8192;
/** The image scaled down (keeping its proportions) so that neither side exceeds the limit. */
juce::Image limitOverlayImageSize (const juce::Image&, int maxSide = maxOverlayImageSide);
/** The pixel size a file's image would have, read from its header only; empty when unknown. */
juce::Rectangle<int> probeImageSize (const juce::File&);
} // namespace vt::editor
