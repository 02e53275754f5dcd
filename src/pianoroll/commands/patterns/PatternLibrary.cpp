/*
 * Keeps the patterns found on disk in one shared list, together with the tags drawn from it.
 * reload empties and refills the list; savePattern and removePattern deal with the disk first and
 * the list after, and all three finish a change with rebuildTagList. That call also raises
 * generation, so results derived from the list can be recognised as stale.
 */
#include "pianoroll/commands/patterns/PatternLibrary.h"

#include "services/AtomicTextFile.h"
#include "platform/SpecialFolders.h"

#include <set>

PatternLibrary& PatternLibrary::getInstance()
{
    static PatternLibrary library;
    return library;
}

juce::File PatternLibrary::getUserFolder()
{
    return vt::platform::appDataFolder().getChildFile ("Stamps");
}

void PatternLibrary::reload()
{
    patterns.clear();
    allTags.clear();
    const auto folder = getUserFolder();
    folder.createDirectory();
    scanFolder (folder, false);
    // The scan of the user folder does not recurse, so the subfolder needs its own, and its files
    // are not listed twice.
    if (const auto factory = folder.getChildFile ("Factory"); factory.isDirectory())
        scanFolder (factory, true);
    rebuildTagList();
}

void PatternLibrary::scanFolder (const juce::File& folder, bool isFactory)
{
    // A file that yields no notes, for instance an oversized one, is left out of the list.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.vtkstamp"))
        if (auto p = vt::roll::readPatternFile (file, isFactory); ! p.notes.empty())
            patterns.push_back (std::move (p));
    ++generation;
}

bool PatternLibrary::writePatternJson (const Pattern& pattern)
{
    if (pattern.isFactory || pattern.file == juce::File())
        return false;
    return vt::files::replaceWithTextAtomically (pattern.file, vt::roll::patternToJson (pattern));
}

bool PatternLibrary::savePattern (Pattern& pattern)
{
    const auto folder = getUserFolder();
    folder.createDirectory();
    const auto base = vt::roll::patternFileBaseName (pattern.name);
    auto file = folder.getChildFile (base + ".vtkstamp");
    // With Lead.vtkstamp taken, this tries Lead_2, then Lead_3, so an existing file is not
    // overwritten.
    for (int k = 2; file.exists(); ++k)
        file = folder.getChildFile (base + "_" + juce::String (k) + ".vtkstamp");
    pattern.file = file;
    pattern.isFactory = false;
    pattern.createdDate = vt::roll::isoDateNow();
    pattern.updateBounds();
    // On failure the caller's pattern still holds the new file and date, but the list is
    // untouched.
    if (! writePatternJson (pattern))
        return false;
    patterns.push_back (pattern);
    rebuildTagList();
    return true;
}

void PatternLibrary::rebuildTagList()
{
    // The set drops duplicates and sorts; it compares exactly, so Bass and bass would both stay.
    std::set<juce::String> tags;
    for (const auto& p : patterns)
        tags.insert (p.tags.begin(), p.tags.end());
    allTags.assign (tags.begin(), tags.end());
    ++generation;
}

std::vector<int> PatternLibrary::search (const juce::String& text, const juce::String& tag) const
{
    std::vector<int> out;
    const auto needle = text.toLowerCase();
    for (int i = 0; i < size(); ++i)
    {
        const auto& p = patterns[static_cast<size_t> (i)];
        if (needle.isNotEmpty())
        {
            bool found = p.name.toLowerCase().contains (needle);
            for (const auto& t : p.tags)
                found = found || t.toLowerCase().contains (needle);
            if (! found)
                continue;
        }
        // Unlike the text, the tag has to match a whole one, and a pattern must pass both filters.
        if (tag.isNotEmpty())
        {
            bool has = false;
            for (const auto& t : p.tags)
                has = has || t.equalsIgnoreCase (tag);
            if (! has)
                continue;
        }
        out.push_back (i);
    }
    return out;
}

bool PatternLibrary::removePattern (int index)
{
    if (! isValidIndex (index))
        return true;
    const auto& p = patterns[static_cast<size_t> (index)];
    bool removed = true;
    if (! p.isFactory && p.file.existsAsFile())
        removed = p.file.deleteFile();
    // p refers into the vector, so its last use has to come before the erase. The indices after
    // this one shift down by one.
    patterns.erase (patterns.begin() + index);
    rebuildTagList();
    return removed;
}
