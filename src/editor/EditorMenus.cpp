/*
 * Builds the editor's popup menus from plain state passed in, and holds the small helpers for the
 * audio scan and overlay image. The builders only describe items; showing the menu and acting on
 * the returned id is the caller's work. For an image, probeImageSize reads the dimensions from the
 * file's first bytes before any decoding, and limitOverlayImageSize shrinks a decoded picture that
 * is still too large.
 */
#include "editor/EditorMenus.h"

namespace vt::editor
{
// The tick is part of the text, as a check mark and a space. Its bytes are UTF-8, so they must go
// through fromUTF8 to become one character.
juce::String tickedText (bool ticked, const juce::String& text)
{
    return ticked ? juce::String::fromUTF8 ("\xe2\x9c\x93 ") + text : text;
}

juce::PopupMenu buildFileMenu (const FileMenuState& s)
{
    using namespace FileMenuId;
    juce::PopupMenu m;
    m.addItem (newWorkspace, "New Workspace");
    m.addItem (openSketch, "Open Sketch (.vt)...");
    m.addItem (saveSketch, "Save Sketch (.vt)...");
    m.addItem (exportSketch, "Export...");
    m.addSeparator();
    // The third argument enables the item, so an unavailable command stays visible but greyed.
    m.addItem (undo, "Undo        " + s.undoKey, s.canUndo);
    m.addItem (redo, "Redo        " + s.redoKey, s.canRedo);
    m.addSeparator();
    m.addItem (importMidi, "Import MIDI / MPE...");
    m.addItem (mergeMidi, "Merge MIDI / MPE...");
    m.addItem (scanAudio, "SCAN AUDIO (Spectrogram)...");
    m.addItem (clearScan, "Clear Scan", s.scanHasData);
    m.addItem (importImage, "Import Image...");
    m.addItem (clearImage, "Clear Image", s.imageShown);
    m.addSeparator();
    // Without a key the brackets are left out; with the key text V the item reads "Visualizer
    // (V)".
    const auto visualizerText = s.visualizerKey.isEmpty() ? juce::String ("Visualizer") : "Visualizer  (" + s.visualizerKey + ")";
    m.addItem (visualizer, tickedText (s.visualizerVisible, visualizerText));
    m.addItem (midiSettings, "MIDI Settings...");
    m.addSeparator();
    m.addItem (help, "Help...");
    return m;
}

juce::PopupMenu buildSettingsMenu (bool mpeRecordingMode)
{
    using namespace SettingsMenuId;
    juce::PopupMenu m;
    m.addItem (shortcuts, "Customize Shortcuts");
    m.addItem (design, "Change Design");
    m.addSeparator();
    m.addItem (preferences, "User Preferences...");
    m.addItem (mpeRecording, mpeRecordingMode ? tickedText (true, "MPE Recording Settings") : juce::String ("MPE Recording Settings..."));
    m.addItem (camera, "Camera Settings...");
    return m;
}

juce::PopupMenu buildRecordOptionsMenu (bool armed, bool mpeMode, const RecordTargets& t, const std::vector<CCLane>& lanes)
{
    using namespace RecordMenuId;
    juce::PopupMenu m;
    m.addItem (notes, tickedText (armed, "Notes"));
    m.addSeparator();
    m.addItem (mpeSettings, tickedText (mpeMode, "MPE Settings..."));
    if (mpeMode)
    {
        m.addSeparator();
        m.addSectionHeader ("MPE Expression");
        m.addItem (pressure, tickedText (t.recordPressure, "MPE Z (Pressure / AT)"));
        m.addItem (slide, tickedText (t.recordSlide, "MPE Y (Slide / CC74)"));
        m.addItem (pan, tickedText (t.recordPan, "MPE X (Pan / CC10)"));
    }
    if (! lanes.empty())
    {
        m.addSeparator();
        m.addSectionHeader ("CC Automation");
        // The id carries the lane's position, so the third lane returns firstLane + 2. Whoever
        // handles the result must look it up in the same lane order. The tick goes by the lane's
        // own id instead.
        for (size_t i = 0; i < lanes.size(); ++i)
            m.addItem (firstLane + static_cast<int> (i), tickedText (t.isLaneArmed (lanes[i].id), lanes[i].getDisplayName()));
    }
    return m;
}

juce::String scanConfirmationMessage (const juce::File& f)
{
    return "This will analyze the audio file and visually map its frequencies onto the piano roll as a spectrogram "
           "overlay.\n\nThe scan may take a moment and could cause brief lag while processing.\n\nFile: "
           + f.getFileName();
}

double scanTempo (double bpm) noexcept
{
    // Zero, negative, infinite and NaN tempos all become 120, so the scan gets a usable number.
    return std::isfinite (bpm) && bpm > 0.0 ? bpm : 120.0;
}

juce::Image limitOverlayImageSize (const juce::Image& image, int maxSide)
{
    const int w = image.getWidth(), h = image.getHeight();
    if (! image.isValid() || (w <= maxSide && h <= maxSide))
        return image;
    // One factor for both sides keeps the proportions: with maxSide 1000, 4000 x 1000 gives k =
    // 0.25 and 1000 x 250. The clamp to 1 matters for thin pictures: 5000 x 2 gives a height of
    // 0.4, which truncates to 0.
    const double k = static_cast<double> (maxSide) / std::max (w, h);
    const int nw = std::clamp (static_cast<int> (w * k), 1, maxSide), nh = std::clamp (static_cast<int> (h * k), 1, maxSide);
    return image.rescaled (nw, nh, juce::Graphics::mediumResamplingQuality);
}

// Returns the size as a rectangle at 0, 0, or an empty one when the file cannot be opened or its
// header is not recognised. Each format check first makes sure that enough bytes were read.
juce::Rectangle<int> probeImageSize (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    // Only the header is needed; the pixels are decoded later when the size is acceptable.
    juce::MemoryBlock head;
    in.readIntoMemoryBlock (head, 64 * 1024);
    const auto* b = static_cast<const juce::uint8*> (head.getData());
    const auto n = head.getSize();
    // Most significant byte first, as PNG stores it: 00 00 04 00 gives 1024.
    const auto be32 = [b] (size_t i) { return (int) ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]); };
    if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return { 0, 0, be32 (16), be32 (20) };
    // GIF keeps both sides as 16-bit values, low byte first.
    if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return { 0, 0, b[6] | (b[7] << 8), b[8] | (b[9] << 8) };
    if (n >= 26 && b[0] == 'B' && b[1] == 'M')
    {
        const auto le32 = [b] (size_t i) { return (int) (b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | ((juce::uint32) b[i + 3] << 24)); };
        // A BMP height is negative when its rows run from the top down, so only the magnitude
        // counts.
        return { 0, 0, std::abs (le32 (18)), std::abs (le32 (22)) };
    }
    if (n >= 4 && b[0] == 0xff && b[1] == 0xd8)
    {
        // Walk the JPEG segments to the first start-of-frame marker.
        size_t i = 2;
        // The size fields reach up to i + 8, which this bound keeps inside the bytes read.
        while (i + 9 < n)
        {
            if (b[i] != 0xff)
                return {};
            const int marker = b[i + 1];
            const size_t len = (size_t) ((b[i + 2] << 8) | b[i + 3]);
            // C4, C8 and CC lie within the range but are not frame headers. In a frame header the
            // height comes before the width, hence the swapped offsets.
            if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
                return { 0, 0, (b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6] };
            // The length counts its own two bytes but not the two marker bytes: a segment at 2
            // with length 16 puts the next one at 20.
            i += 2 + len;
        }
    }
    return {};
}
} // namespace vt::editor
