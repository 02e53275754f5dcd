#pragma once
#include "model/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A saved group of notes: relative timing and pitches, velocities and all four curves. */
struct PatternNote
{
    double beatOffset = 0.0; ///< after the pattern's earliest note
    int pitchOffset = 0;     ///< above the pattern's lowest note
    double lengthBeats = 1.0;
    int velocity = 100;
    std::vector<PitchPoint> pitchPoints, pressure, slide, pan;
};

struct Pattern
{
    juce::String name;
    std::vector<juce::String> tags;
    std::vector<PatternNote> notes;
    double totalBeats = 0.0;
    int pitchSpan = 0;
    int noteCount = 0;
    juce::String createdDate;
    juce::Image thumbnail;
    bool thumbnailDirty = true;
    juce::File file;
    bool isFactory = false;

    /** Recomputes totalBeats, pitchSpan and noteCount from the notes; marks the thumbnail stale. */
    void updateBounds();
    /** Draws the notes (bars, or bands along pitch curves) in the accent colour. */
    void renderThumbnail (int width, int height, juce::Colour accent);
};

namespace vt::roll
{
/** Files larger than this are not read. */
inline constexpr juce::int64 maxPatternFileBytes = 4 * 1024 * 1024;
inline constexpr int maxPatternNotes = 4096, maxPatternCurvePoints = 4096;
/** Bounds a read value is held to. */
inline constexpr double minPatternLength = 1.0 / 64.0, maxPatternLength = 4096.0, maxPatternOffsetBeats = 1.0e6,
                        maxPatternHandle = 1.0e3;

/** The pattern of these notes, relative to the lowest pitch and the earliest start; dated now. */
Pattern makePatternFromNotes (const std::vector<NoteData>& notes);

/** The one-line JSON text of a pattern file. */
juce::String patternToJson (const Pattern&);
/** The pattern a file's text holds (no notes when it is not JSON); every value is finite and
    held to its range, curve points are sorted by time. Keeps file and isFactory as given. */
Pattern patternFromJson (const juce::String& text, const juce::File& file, bool isFactory);
/** Reads a ".vtkstamp" file; a missing, unreadable or oversized file gives no notes. */
Pattern readPatternFile (const juce::File& file, bool isFactory);

/** The file base name for a pattern name: space / \ : * ? " < > | become "_", anything but
    ASCII letters, digits, "_" and "-" goes; "stamp" when nothing is left. */
juce::String patternFileBaseName (const juce::String& name);
/** Comma-separated tags: trimmed, lower-cased, empty pieces dropped. */
std::vector<juce::String> parseTagList (const juce::String& text);
/** Local time as 2024-03-05T14:07:09.120+01:00 (or ...Z at UTC). */
juce::String isoDateNow();
} // namespace vt::roll
