/*
 * Finds installed plug-ins on disk in two ways. The Quick Scan lists each folder and its
 * sub-folders once, then looks up the file names expected for the known products; the Deep Scan
 * walks the folder trees and takes whatever has a plug-in extension. Both drop repeats through
 * sets of lower-case names, so the order of the folders decides which copy is kept. Both poll the
 * cancel flag and then return what they have so far.
 */
#include "instruments/hosting/SynthScans.h"

#include "instruments/hosting/SynthCatalogue.h"

#include <set>

namespace vt::synths
{
namespace
{
// A null flag means the scan cannot be cancelled. Relaxed order is enough because no other data is
// handed over with the flag; seeing it late just costs a little more scanning.
bool cancelled (const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed);
}

// Leaves out folder and format, so "/a/Serum.vst3" and "/b/serum.component" share the key "serum".
juce::String seenKey (const juce::File& f)
{
    return f.getFileNameWithoutExtension().toLowerCase();
}

juce::Array<juce::File> childrenOf (const juce::File& folder, int what)
{
    // Hidden entries count too; links that lead back up are not followed twice.
    return folder.findChildFiles (what, false, "*", juce::File::FollowSymlinks::noCycles);
}

bool probe (const juce::File& f)
{
    return f.getFullPathName().isNotEmpty() && f.exists();
}
} // namespace

std::vector<juce::File> getDefaultScanDirectories()
{
    return { juce::File ("~/.vst3"), juce::File ("/usr/lib/vst3"), juce::File ("/usr/local/lib/vst3") };
}

namespace
{
/** A scan folder's names and its sub-folders' names, listed once per scan: the probes then
    look names up instead of asking the disk again for every known product. */
struct FolderIndex
{
    juce::File folder;
    // Compared with case: "Serum.vst3" and "serum.vst3" are different names here, which is why the
    // scan asks for both.
    std::set<juce::String> names;
    std::vector<juce::File> subFolders;
    // Runs parallel to subFolders: subNames[i] holds the names inside subFolders[i], so the two
    // must grow together.
    std::vector<std::set<juce::String>> subNames;

    explicit FolderIndex (const juce::File& f) : folder (f)
    {
        for (const auto& child : childrenOf (f, juce::File::findFilesAndDirectories))
            names.insert (child.getFileName());
        for (const auto& sub : childrenOf (f, juce::File::findDirectories))
        {
            // A VST3 bundle is itself a directory; its contents are not places to look for further
            // plug-ins.
            if (sub.getFileExtension().equalsIgnoreCase (".vst3"))
                continue;
            std::set<juce::String> inside;
            for (const auto& child : childrenOf (sub, juce::File::findFilesAndDirectories))
                inside.insert (child.getFileName());
            subFolders.push_back (sub);
            subNames.push_back (std::move (inside));
        }
    }
};
} // namespace

SynthEntryList quickScanFinds (const SynthEntryList& existing, const std::vector<juce::File>& folders,
                               const SynthGuideTable& guides, const std::atomic<bool>* cancel)
{
    std::set<juce::String> seen;
    for (const auto& e : existing)
        seen.insert (seenKey (e.path));

    std::vector<FolderIndex> indexes;
    for (const auto& folder : folders)
        if (folder.isDirectory())
            indexes.emplace_back (folder);

    SynthEntryList finds;
    // A product already listed, or found under another key, adds nothing. The callers still set
    // `found`, so the search for that key ends there.
    auto take = [&] (const juce::File& found, const SynthGuide& guide, const juce::String& name) {
        if (seen.insert (seenKey (found)).second)
            finds.add ({ name, found, guide.tier, guide.note, 0 });
    };

    for (const auto& [key, guide] : guides)
    {
        if (guide.tier == SynthTier::Effect)
            continue;
        if (cancelled (cancel))
            break;
        const auto title = titleCase (key);
        // For "phase plant" these are "Phase Plant.vst3" and "phase plant.vst3", tried in that
        // order.
        const juce::String fileNames[] = { title + ".vst3", key + ".vst3" };
        bool found = false;
        for (const auto& index : indexes)
        {
            const auto titleFolderFile = index.folder.getChildFile (title).getChildFile (title + ".vst3");
            // The third probe covers "Phase Plant/Phase Plant.vst3". Checking the listed names
            // first means the disk is asked just when a folder of that title exists.
            const juce::File topProbes[] = { index.names.count (fileNames[0]) > 0 ? index.folder.getChildFile (fileNames[0]) : juce::File(),
                                             index.names.count (fileNames[1]) > 0 ? index.folder.getChildFile (fileNames[1]) : juce::File(),
                                             index.names.count (title) > 0 && probe (titleFolderFile) ? titleFolderFile : juce::File() };
            for (const auto& p : topProbes)
            {
                if (p.getFullPathName().isEmpty())
                    continue;
                take (p, guide, guide.displayName.isNotEmpty() ? guide.displayName : p.getFileNameWithoutExtension());
                found = true;
                break;
            }
            // `! found` does two jobs: it skips the sub-folders after a top-level hit, and it ends
            // this loop after the break below, which leaves just the inner one.
            for (std::size_t i = 0; ! found && i < index.subFolders.size(); ++i)
                for (const auto& name : fileNames)
                    if (index.subNames[i].count (name) > 0)
                    {
                        const auto p = index.subFolders[i].getChildFile (name);
                        take (p, guide, p.getFileNameWithoutExtension());
                        found = true;
                        break;
                    }
            // The first folder with a hit wins; later folders are not searched for this key.
            if (found)
                break;
        }
    }
    return finds;
}

void addQuickScanFinds (SynthEntryList& entries, const SynthEntryList& finds)
{
    // Checked again although quickScanFinds already did so, because the list may have changed
    // since the snapshot that scan compared against.
    std::set<juce::String> seen;
    for (const auto& e : entries)
        seen.insert (seenKey (e.path));
    for (const auto& f : finds)
        if (seen.insert (seenKey (f.path)).second)
            entries.add (f);
    sortEntries (entries);
    mergeDuplicates (entries);
}

namespace
{
// State of one Deep Scan, carried across all its top folders so that a plug-in met in an earlier
// folder hides its namesakes in later ones. The callback is held by reference and must outlive the
// walk.
struct DeepWalk
{
    const std::function<void (SynthEntry&)>& classify;
    const std::atomic<bool>* cancel;
    std::set<juce::String> seen;
    SynthEntryList found;

    void walk (const juce::File& folder, int depth)
    {
        // The scan folder itself has depth 0, so folders down to depth 4 are listed and plug-ins
        // are found up to five levels down.
        if (depth > 4 || cancelled (cancel))
            return;
        for (const auto& child : childrenOf (folder, juce::File::findFilesAndDirectories))
        {
            const auto ext = child.getFileExtension();
            const bool au = ext.equalsIgnoreCase (".component");
            if (au || ext.equalsIgnoreCase (".vst3"))
            {
                const auto name = child.getFileNameWithoutExtension();
                if (name.equalsIgnoreCase ("Veltrancio"))
                    continue;
                // Unlike seenKey, this key includes the format: "Foo.vst3" and "Foo.component" are
                // both kept at this stage, while a second "foo.vst3" elsewhere is dropped.
                if (! seen.insert (name.toLowerCase() + (au ? "_au" : "_vst3")).second)
                    continue;
                SynthEntry e { name, child, SynthTier::Unknown, {}, au ? 1 : 0 };
                // Without a callback the entry keeps tier Unknown and an empty note.
                if (classify)
                    classify (e);
                found.add (e);
            }
            else if (child.isDirectory())
            {
                // Reached just for folders without a plug-in extension, so bundles are not
                // entered.
                walk (child, depth + 1);
            }
        }
    }
};
} // namespace

SynthEntryList deepScanEntries (const std::vector<juce::File>& folders, const std::function<void (SynthEntry&)>& classify,
                                const std::atomic<bool>* cancel)
{
    DeepWalk walk { classify, cancel, {}, {} };
    for (const auto& folder : folders)
        if (folder.isDirectory())
            walk.walk (folder, 0);
    sortEntries (walk.found);
    mergeDuplicates (walk.found);
    // A member of a local object is not moved implicitly on return; without std::move the list
    // would be copied.
    return std::move (walk.found);
}
} // namespace vt::synths
