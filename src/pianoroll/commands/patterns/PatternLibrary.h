#pragma once
#include "pianoroll/commands/patterns/Pattern.h"

#include <vector>

/** Every pattern found in the user's pattern folder (user patterns first, then the "Factory"
    subfolder's), the sorted list of their tags, the search and the writer. One per process,
    used on the message thread only. */
class PatternLibrary
{
public:
    static PatternLibrary& getInstance();

    /** "Stamps" in the application-data folder. */
    static juce::File getUserFolder();

    /** Reads the folders again (creating the user folder when missing). */
    void reload();
    void scanFolder (const juce::File& folder, bool isFactory);
    /** Picks a free file name for the pattern, dates it, writes it and lists it. False (and
        nothing listed) when the file could not be written. */
    bool savePattern (Pattern& pattern);
    /** Rewrites a pattern's own file; false when that failed. */
    static bool writePatternJson (const Pattern& pattern);
    void rebuildTagList();
    /** Indices of the patterns whose name or a tag contains text (ignoring case) and which
        carry the tag (ignoring case); empty text and tag pass everything. */
    std::vector<int> search (const juce::String& text, const juce::String& tag) const;
    /** Removes a pattern (its file too, unless a factory one); false when its file stayed. */
    bool removePattern (int index);
    int size() const noexcept { return static_cast<int> (patterns.size()); }
    bool isValidIndex (int index) const noexcept { return index >= 0 && index < size(); }

    std::vector<Pattern> patterns;
    std::vector<juce::String> allTags;
    /** Counts every change of the list (search results are cached against it). */
    int generation = 0;
};
