/*
 * Turns the list of detected plug-ins into cache text and back, and reads two text sources that
 * tell effects from instruments. The functions keep no state; only readTextUpTo reads from the
 * disk, and the others work on text handed to them. Writing escapes each text field before
 * joining, so parsing must split into lines and fields first and unescape afterwards. Damaged
 * cache lines are skipped one by one, leaving the rest of the list usable.
 */
#include "instruments/hosting/SynthCacheFiles.h"

namespace vt::synths
{
juce::String escapeCacheField (const juce::String& field)
{
    juce::String out;
    out.preallocateBytes (field.getNumBytesAsUTF8() + 8);
    for (auto p = field.getCharPointer(); ! p.isEmpty(); ++p)
    {
        switch (*p)
        {
            // The percent sign needs escaping as well: a name that really contains "%7C" would
            // otherwise come back with a bar. "A|B 50%" becomes "A%7CB 50%25".
            case '%': out << "%25"; break;
            case '|': out << "%7C"; break;
            case '\r': out << "%0D"; break;
            case '\n': out << "%0A"; break;
            default: out += *p; break;
        }
    }
    return out;
}

juce::String unescapeCacheField (const juce::String& field)
{
    if (! field.containsChar ('%'))
        return field;
    juce::String out;
    const int n = field.length();
    for (int i = 0; i < n; ++i)
    {
        const auto c = field[i];
        // Two characters must follow the sign, so the one ending "50%" is copied as it stands.
        if (c == '%' && i + 2 < n)
        {
            const auto code = field.substring (i + 1, i + 3).toUpperCase();
            // Zero marks a code that is not one of the four, such as "%41", which is then copied
            // unchanged.
            const juce::juce_wchar decoded = code == "25" ? '%' : code == "7C" ? '|' : code == "0D" ? '\r' : code == "0A" ? '\n' : 0;
            if (decoded != 0)
            {
                out += decoded;
                // Steps over the two digits so decoded text is not decoded again: "%257C" gives
                // "%7C", not a bar.
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

juce::String scanCacheText (const SynthEntryList& entries)
{
    juce::String text;
    for (const auto& e : entries)
        text << e.tier << '|' << escapeCacheField (e.name) << '|' << escapeCacheField (e.path.getFullPathName()) << '|'
             << escapeCacheField (e.note) << '|' << (e.format == 1 ? "AU" : "VST3") << '\n';
    return text;
}

ScanCacheContents parseScanCache (const juce::String& text)
{
    ScanCacheContents contents;
    juce::StringArray lines;
    lines.addLines (text);
    contents.hasLines = ! lines.isEmpty();
    for (const auto& line : lines)
    {
        if (line.isEmpty())
            continue;
        juce::StringArray fields;
        fields.addTokens (line, "|", {});
        // Tier, name and path are required. A line such as "2|Name|/path" is accepted with an
        // empty note and format 0.
        if (fields.size() < 3)
            continue;
        const auto path = unescapeCacheField (fields[2]);
        // Checked before a juce::File is built, since that class expects an absolute path.
        if (! juce::File::isAbsolutePath (path))
            continue;
        SynthEntry e;
        e.tier = fields[0].getIntValue();
        if (e.tier < 0 || e.tier > 3)
            e.tier = SynthTier::Unknown;
        e.name = unescapeCacheField (fields[1]);
        e.path = juce::File (path);
        e.note = fields.size() > 3 ? unescapeCacheField (fields[3]) : juce::String();
        e.format = fields.size() > 4 && fields[4] == "AU" ? 1 : 0;
        contents.entries.add (e);
    }
    return contents;
}

namespace
{
bool containsQuotedWord (const juce::String& lowerText, const char* word)
{
    // The quotes make the word match a whole quoted string: "synth" is found, but not inside
    // "synthesizer".
    return lowerText.contains ("\"" + juce::String (word) + "\"");
}
} // namespace

bool moduleInfoSaysEffect (const juce::String& moduleInfoText)
{
    static const char* const effectWords[] = { "fx",         "effect",     "analyzer",    "delay",     "reverb",
                                               "eq",         "dynamics",   "distortion",  "modulation", "pitch shift",
                                               "restoration", "mastering", "filter",      "spatial" };
    static const char* const instrumentWords[] = { "instrument", "synth", "sampler", "drum", "piano", "generator" };
    const auto lower = moduleInfoText.toLowerCase();
    bool effect = false;
    for (const auto* w : effectWords)
        effect = effect || containsQuotedWord (lower, w);
    if (! effect)
        return false;
    // One instrument word outweighs any number of effect words, so text naming both "fx" and
    // "synth" is not called an effect.
    for (const auto* w : instrumentWords)
        if (containsQuotedWord (lower, w))
            return false;
    return true;
}

EffectListKind effectListKind (const juce::String& listText, const juce::String& lowerCasePath)
{
    // The bar belongs to the prefix, so "/a/b" does not match a line for "/a/bc". The comparison
    // respects case, so the list must hold lower-case paths too.
    const auto prefix = lowerCasePath + "|";
    juce::StringArray lines;
    lines.addLines (listText);
    for (const auto& line : lines)
    {
        if (! line.startsWith (prefix))
            continue;
        const auto kind = line.fromFirstOccurrenceOf ("|", false, false).trim();
        if (kind == "fx")
            return EffectListKind::effect;
        if (kind == "instrument")
            return EffectListKind::instrument;
    }
    // Reached also when the path was listed only with other words, since such lines do not stop
    // the search.
    return EffectListKind::none;
}

std::optional<juce::String> readTextUpTo (const juce::File& file, juce::int64 maxBytes)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || file.getSize() > maxBytes)
        return std::nullopt;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    juce::MemoryBlock block;
    // The limit is given again because the file may grow after its size was checked. It must fit
    // an int for the conversion below; an empty file yields an empty string, not nullopt.
    in.readIntoMemoryBlock (block, (ssize_t) maxBytes);
    return juce::String::createStringFromData (block.getData(), (int) block.getSize());
}
} // namespace vt::synths
