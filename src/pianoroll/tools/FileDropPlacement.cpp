/*
 * Sorts dropped files by extension and works out where their notes land. Notes are first moved to
 * start at beat 0, and their lowest pitch then gives the octave shift. The beat and the shift are
 * applied to a copy, so the source notes can be placed again elsewhere.
 */
#include "pianoroll/tools/FileDropPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::roll
{
DroppedFileKind droppedFileKind (const juce::String& path)
{
    const auto ext = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    for (const char* e : { ".png", ".jpg", ".jpeg", ".bmp", ".gif" })
        if (ext == e)
            return DroppedFileKind::image;
    for (const char* e : { ".wav", ".mp3", ".ogg", ".flac", ".aiff", ".aif" })
        if (ext == e)
            return DroppedFileKind::audio;
    if (ext == ".mid" || ext == ".midi" || ext == ".mpe")
        return DroppedFileKind::notes;
    return DroppedFileKind::other;
}

juce::String firstDroppedFile (const juce::StringArray& files, DroppedFileKind kind)
{
    for (const auto& f : files)
        if (droppedFileKind (f) == kind)
            return f;
    return {};
}

void moveNotesToBeatZero (std::vector<NoteData>& notes)
{
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& n : notes)
        if (std::isfinite (n.start))
            earliest = std::min (earliest, n.start);
    // With no finite start the minimum is still infinity, and subtracting it would ruin the
    // starts.
    if (! std::isfinite (earliest))
        return;
    for (auto& n : notes)
        n.start -= earliest;
}

int lowestNotePitch (const std::vector<NoteData>& notes)
{
    int lowest = 127;
    for (const auto& n : notes)
        lowest = std::min (lowest, n.nn);
    return lowest;
}

int dropPitchShift (int pointerPitch, int lowestPitch) noexcept
{
    const int pointer = std::clamp (pointerPitch, 0, 127);
    const int lowest = std::clamp (lowestPitch, 0, 127);
    // Integer division compares octaves only: pointer 64 over lowest 50 gives (5 - 4) * 12 = 12.
    return (pointer / 12 - lowest / 12) * 12;
}

std::vector<NoteData> placedDroppedNotes (const std::vector<NoteData>& notes, double beat, int pitchShift)
{
    std::vector<NoteData> placed (notes);
    for (auto& n : placed)
    {
        n.start = std::max (0.0, n.start + beat);
        // Each note is clamped alone, so pitches 120 and 125 shifted by 12 both land on 127.
        n.nn = std::clamp (n.nn + pitchShift, 0, 127);
    }
    return placed;
}
} // namespace vt::roll
