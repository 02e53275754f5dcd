/*
 * Converts the user's chords between JSON text and memory, and keeps the shared list in step with
 * its file. Reading is lenient within the array, where bad entries become defaults, but strict
 * about the text being an array at all. Every change goes through the same order: reload, edit,
 * trim, set an unreadable file aside, write. The generation number rises with each reload, so data
 * built from the list can be checked for staleness.
 */
#include "pianoroll/tools/CustomChords.h"

#include "services/AtomicTextFile.h"
#include "services/SetAsideFile.h"
#include "platform/SafeText.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
// Accepts numbers and numeric strings. Fractions are cut towards zero, so -3.7 gives -3, and 300
// is held at 127. Non-finite values become 0 first, because clamping leaves NaN as it is and
// converting that to int is undefined.
int clampedInterval (const juce::var& v)
{
    const double d = v.isString() ? v.toString().getDoubleValue() : static_cast<double> (v);
    if (! std::isfinite (d))
        return 0;
    return static_cast<int> (std::clamp (d, -127.0, 127.0));
}

// Always yields a usable chord: an element that is not an object becomes "Custom" with the root
// alone.
CustomChord readChord (const juce::var& element)
{
    CustomChord c;
    if (auto* object = element.getDynamicObject())
    {
        const auto& props = object->getProperties();
        c.name = props.contains ("name") ? props["name"].toString() : juce::String ("Custom");
        c.family = props.contains ("family") ? props["family"].toString() : juce::String ("Custom");
        if (props.contains ("allowInversions"))
            c.allowInversions = static_cast<bool> (props["allowInversions"]);
        if (const auto* intervals = props["intervals"].getArray())
            for (const auto& i : *intervals)
            {
                if (static_cast<int> (c.intervals.size()) >= maxCustomChordIntervals)
                    break;
                c.intervals.push_back (clampedInterval (i));
            }
    }
    else
        c.name = "Custom";
    // Keeps the rule that a chord read from the file has at least one interval.
    if (c.intervals.empty())
        c.intervals = { 0 };
    return c;
}
} // namespace

std::optional<std::vector<CustomChord>> parseCustomChords (const juce::String& text)
{
    // Through the depth check: the framework's parser recurses once per bracket.
    const auto parsed = vt::safetext::parseJson (text);
    // An empty array is a valid, empty list; only text that is not an array gives nullopt, which
    // lets the caller tell the two apart.
    const auto* array = parsed.getArray();
    if (array == nullptr)
        return std::nullopt;
    std::vector<CustomChord> out;
    for (const auto& element : *array)
    {
        if (static_cast<int> (out.size()) >= maxCustomChords)
            break;
        out.push_back (readChord (element));
    }
    return out;
}

juce::String customChordsToJson (const std::vector<CustomChord>& chords)
{
    juce::Array<juce::var> array;
    for (const auto& c : chords)
    {
        // Reference counted: the var made from it below takes ownership.
        auto* o = new juce::DynamicObject();
        o->setProperty ("name", c.name);
        o->setProperty ("family", c.family);
        o->setProperty ("allowInversions", c.allowInversions);
        juce::Array<juce::var> intervals;
        for (const int i : c.intervals)
            intervals.add (i);
        o->setProperty ("intervals", intervals);
        array.add (juce::var (o));
    }
    return juce::JSON::toString (juce::var (array), true);
}

CustomChordBook::CustomChordBook (juce::File f) : file (std::move (f)) {}

CustomChordBook& CustomChordBook::shared()
{
    // Follows the application-data folder, which tests point at folders of their own.
    static CustomChordBook book ({});
    if (const auto f = vt::platform::appDataFolder().getChildFile ("custom_chords.json"); f != book.file)
    {
        // The replacement book would start again at 0, so the old count is carried over and
        // raised: 4 becomes 5, and anything kept against 4 is seen as stale. The new book is not
        // loaded yet, so its file is read on the next use.
        const int generation = book.generation;
        book = CustomChordBook (f);
        book.generation = generation + 1;
    }
    return book;
}

void CustomChordBook::loadCustomChords()
{
    // Set before the early returns, so a missing or oversized file is not tried again on every
    // call to chords().
    loaded = true;
    ++generation;
    unreadable = false;
    if (! file.existsAsFile())
        return;
    // Checked before the text is read into memory.
    if (file.getSize() > maxCustomChordFileBytes)
    {
        unreadable = true;
        return;
    }
    // A blank file fails to parse too, but holds nothing worth keeping, so it is not marked
    // unreadable.
    const auto text = file.loadFileAsString();
    if (auto read = parseCustomChords (text))
        list = std::move (*read);
    else
        unreadable = text.containsNonWhitespaceChars();
}

const std::vector<CustomChord>& CustomChordBook::chords()
{
    if (! loaded)
        loadCustomChords();
    return list;
}

std::vector<ChordType> CustomChordBook::rebuildCustomChordFamily()
{
    std::vector<ChordType> out;
    for (const auto& c : chords())
        out.push_back ({ c.name.toStdString(), c.intervals });
    return out;
}

bool CustomChordBook::change (const std::function<void (std::vector<CustomChord>&)>& edit)
{
    // Must come before the edit: it picks up what another instance has written since, and sets the
    // unreadable flag tested below.
    loadCustomChords();
    edit (list);
    if (static_cast<int> (list.size()) > maxCustomChords)
        list.resize (static_cast<size_t> (maxCustomChords));
    // A file the musician broke or overfilled by hand is kept aside rather than written over.
    if (unreadable)
    {
        // If the file cannot be moved away, nothing is written and it stays in place; the edit
        // then lives only in memory.
        setAsideFile = vt::files::setFileAside (file);
        if (setAsideFile == juce::File())
            return false;
        unreadable = false;
    }
    // The folder may not exist before the first save.
    file.getParentDirectory().createDirectory();
    return vt::files::replaceWithTextAtomically (file, customChordsToJson (list));
}
} // namespace vt::roll
