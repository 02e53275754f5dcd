#pragma once
#include "pianoroll/tools/ChordTables.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <optional>
#include <vector>

/** The user's own chords: the Stamp tool's Custom family. They live in "custom_chords.json"
    in the application-data folder, shared by every roll of every instance. */
namespace vt::roll
{
struct CustomChord
{
    juce::String name;
    std::vector<int> intervals; ///< semitones above the root, in the order given
    juce::String family = "Custom";
    bool allowInversions = true;
};

inline constexpr juce::int64 maxCustomChordFileBytes = 256 * 1024;
inline constexpr int maxCustomChords = 256, maxCustomChordIntervals = 32;

/** The file's chords: missing keys take their defaults ("Custom", allow on, [0] when no
    interval is read), intervals are clamped to -127..127, at most 256 chords of at most 32
    intervals. Nothing when the text is not a JSON array or is nested deeper than
    vt::safetext::maxJsonDepth. Names beyond U+FFFF (which the writer escapes as surrogate
    pairs) read back as written. */
std::optional<std::vector<CustomChord>> parseCustomChords (const juce::String& text);
/** The list as the one-line array the file holds. */
juce::String customChordsToJson (const std::vector<CustomChord>&);

/** The chord list every roll shares, loaded from its file on first use. A change re-reads
    the file, applies itself to what the file holds now and writes it back, so two editors
    adding chords keep both. */
class CustomChordBook
{
public:
    explicit CustomChordBook (juce::File file);
    /** The process's book on "custom_chords.json" in the application-data folder. */
    static CustomChordBook& shared();

    const std::vector<CustomChord>& chords();
    /** The chords as the Custom family (names and intervals copied). */
    std::vector<ChordType> rebuildCustomChordFamily();
    /** Re-reads the file; a missing, oversized or non-array file leaves the list as it was. */
    void loadCustomChords();
    /** Re-reads, applies the edit, writes. False when the write failed (the list in memory
        still holds the edit). */
    bool change (const std::function<void (std::vector<CustomChord>&)>& edit);
    const juce::File& getFile() const noexcept { return file; }
    /** Counts every reload and change (what was built from the list is kept against it). */
    int getGeneration() const noexcept { return generation; }

    /** The place where the last change put a file it could not read, once (then no file): the
        file is set aside before the list is written, never written over. */
    juce::File takeSetAsideFile() { return std::exchange (setAsideFile, {}); }

private:
    juce::File file;
    std::vector<CustomChord> list;
    /** The file holds something, but not a chord list this book can read. */
    bool unreadable = false;
    juce::File setAsideFile;
    bool loaded = false;
    int generation = 0;
};
} // namespace vt::roll
