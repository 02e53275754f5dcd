/*
 * Turns tunings into ".vttune" JSON text and back, and keeps the user's own ones in a single
 * folder. Loading runs each file through readText, parseJson, fromJson and isValid in that order,
 * so a file that fails one step is dropped and the rest still load. An import goes the other way:
 * the Scala parser yields a tuning, writeInto picks a file name for it, and the resulting path is
 * stored in the tuning. That path is what ties a tuning in memory to its file, and deleteFileOf
 * relies on it.
 */
#include "generators/TuningFiles.h"

#include "generators/ScalaImport.h"
#include "generators/files/UserTextFiles.h"
#include "platform/SafeText.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cmath>

namespace vt::tuning
{
bool isValid (const Tuning& t)
{
    // The table's length is not compared with the step count, because Tuning::centsFor gives 0 for
    // a degree without an entry.
    if (t.numIntervals < 1 || t.numIntervals > maxSteps)
        return false;
    return std::all_of (t.centOffsets.begin(), t.centOffsets.end(),
                        [] (double c) { return std::isfinite (c) && std::abs (c) <= maxOffsetCents; });
}

juce::String sanitisedFileName (const juce::String& name)
{
    juce::String out;
    // Replacement is one for one, so "7 limit: just" becomes "7_limit__just". Different names can
    // therefore end up with the same file name, which writeInto has to sort out.
    for (auto c : name)
        out += juce::String ("/\\:*?\"<>| ").containsChar (c) ? juce::juce_wchar ('_') : c;
    return out;
}

juce::String toJson (const Tuning& t)
{
    auto obj = std::make_unique<juce::DynamicObject>();
    obj->setProperty ("name", t.name);
    obj->setProperty ("category", t.category);
    obj->setProperty ("rootDependent", t.rootDependent);
    obj->setProperty ("numIntervals", t.numIntervals);
    juce::Array<juce::var> offsets;
    for (double c : t.centOffsets)
        offsets.add (c);
    obj->setProperty ("centOffsets", offsets);
    if (t.sourcePath.isNotEmpty())
        obj->setProperty ("sourcePath", t.sourcePath);
    // The var takes over the released object and frees it. The arguments ask for one line and up
    // to 15 decimal places, so offsets survive a save and reload closely.
    return juce::JSON::toString (juce::var (obj.release()), true, 15);
}

Tuning fromJson (const juce::var& v)
{
    Tuning t;
    // These values stand for whatever the file leaves out. The category is never read back, so a
    // loaded tuning is always "Custom" whatever its file says.
    t.name = "Custom";
    t.category = "Custom";
    t.builtIn = false;
    const auto* obj = v.getDynamicObject();
    if (obj == nullptr)
        return t;
    if (obj->hasProperty ("name"))
        t.name = obj->getProperty ("name").toString();
    if (obj->hasProperty ("rootDependent"))
        t.rootDependent = static_cast<bool> (obj->getProperty ("rootDependent"));
    if (obj->hasProperty ("numIntervals"))
    {
        // Read wide first: a huge or fractional count must not overflow the int.
        const double n = obj->getProperty ("numIntervals");
        // 12.7 becomes 12, while 1e12 or NaN becomes 0, a count that isValid then rejects.
        t.numIntervals = std::isfinite (n) && std::abs (n) < 1.0e9 ? static_cast<int> (n) : 0;
    }
    if (const auto* arr = obj->getProperty ("centOffsets").getArray())
        for (const auto& c : *arr)
            t.centOffsets.push_back (static_cast<double> (c));
    t.sourcePath = obj->getProperty ("sourcePath").toString();
    return t;
}

std::vector<Tuning> loadFrom (const juce::File& folder)
{
    std::vector<Tuning> list;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.vttune"))
    {
        const auto text = userfiles::readText (file);
        if (! text)
            continue;
        // Anything but a JSON object is not a tuning file of ours.
        const auto parsed = vt::safetext::parseJson (*text);
        if (parsed.getDynamicObject() == nullptr)
            continue;
        auto t = fromJson (parsed);
        if (! isValid (t))
            continue;
        t.filePath = file.getFullPathName();
        list.push_back (std::move (t));
    }
    // Listing order differs between file systems: the list reads in name order everywhere.
    std::stable_sort (list.begin(), list.end(), [] (const Tuning& a, const Tuning& b) {
        // Natural order puts "Scale 2" before "Scale 10". Equal names fall back to the path, so
        // the result does not depend on the order the folder was listed in.
        const int byName = a.name.compareNatural (b.name);
        return byName != 0 ? byName < 0 : a.filePath < b.filePath;
    });
    return list;
}

namespace
{
// The offsets are not compared: importing a Scala file again after its contents changed still
// counts as the same tuning and replaces the earlier file.
bool holdsSameTuning (const juce::File& file, const Tuning& t)
{
    const auto text = userfiles::readText (file);
    if (! text)
        return false;
    const auto existing = fromJson (vt::safetext::parseJson (*text));
    return existing.name == t.name && existing.sourcePath == t.sourcePath;
}
} // namespace

WriteResult writeInto (const juce::File& folder, const Tuning& t)
{
    const auto base = sanitisedFileName (t.name);
    auto target = folder.getChildFile (base + ".vttune");
    // With "A_B.vttune" taken by another tuning, "A_B_2.vttune" is tried next, then
    // "A_B_3.vttune". The search stops at a free name or at a file that already holds this tuning.
    for (int n = 2; target.exists() && ! holdsSameTuning (target, t) && n < 10000; ++n)
        target = folder.getChildFile (base + "_" + juce::String (n) + ".vttune");
    return { userfiles::writeTextReplacing (target, toJson (t)), target };
}

bool deleteFileOf (const Tuning& t)
{
    if (t.builtIn || t.filePath.isEmpty())
        return false;
    const juce::File file (t.filePath);
    return file.existsAsFile() && file.deleteFile();
}
} // namespace vt::tuning

juce::File getTuningsFolder()
{
    const auto folder = vt::platform::appDataFolder().getChildFile ("tunings");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

std::vector<Tuning> loadCustomTunings() { return vt::tuning::loadFrom (getTuningsFolder()); }

TuningImportResult saveImportedTuning (const juce::File& scalaFile)
{
    if (scalaFile == juce::File() || ! scalaFile.existsAsFile())
        return {};
    auto parsed = vt::scala::fromScalaFile (scalaFile);
    if (! parsed.tuning)
        return { TuningImportResult::Status::failed, {},
                 "Could not import " + scalaFile.getFileName() + ":\n" + parsed.error };
    const auto written = vt::tuning::writeInto (getTuningsFolder(), *parsed.tuning);
    if (! written.ok)
        return { TuningImportResult::Status::failed, {},
                 vt::userfiles::saveFailedMessage ("tuning", written.file) };
    auto tuning = std::move (*parsed.tuning);
    // Gives the tuning the same path it would get from loadFrom, so it can be deleted without
    // reloading the folder first.
    tuning.filePath = written.file.getFullPathName();
    return { TuningImportResult::Status::imported, std::move (tuning), {} };
}
