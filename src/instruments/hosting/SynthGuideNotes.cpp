/*
 * Chooses the MPE guide text for an instrument and sorts such texts into styles by searching them
 * for phrases, ignoring case. The two halves are tied by wording: guideStyleOf knows the fallback
 * text by its "may or may not", so a change to one needs a change to the other.
 */
#include "instruments/hosting/SynthGuideNotes.h"

namespace vt::synths
{
juce::String fallbackGuideNote (const juce::String& name)
{
    return name + " may or may not be MPE compatible.\nPlease refer to " + name + "'s documentation for MPE setup instructions.";
}

juce::String guideNoteFor (const juce::String& pluginName, const SynthEntryList& entries)
{
    if (pluginName.trim().isNotEmpty())
    {
        // An entry without a note knows nothing about the instrument (a Deep Scan find of an
        // unknown one): it gives way to the contained names and the fallback text.
        for (const auto& e : entries)
            if (e.name == pluginName && e.note.isNotEmpty())
                return e.note;
        // With entries "Serum" and "Serum 2", the name "Serum 2 Demo" contains both, and the
        // longer one, 7 characters against 5, supplies the note.
        const SynthEntry* best = nullptr;
        for (const auto& e : entries)
            if (e.name.trim().isNotEmpty() && e.note.isNotEmpty() && pluginName.containsIgnoreCase (e.name)
                && (best == nullptr || e.name.length() > best->name.length()))
                best = &e;
        if (best != nullptr)
            return best->note;
    }
    return fallbackGuideNote (pluginName);
}

bool noteSaysReady (const juce::String& note)
{
    const auto lower = note.toLowerCase();
    return lower.contains ("ready") || lower.contains ("out of the box") || lower.contains ("mpe presets");
}

int guideStyleOf (const juce::String& note)
{
    const auto lower = note.toLowerCase();
    // The refusals are tested first, because a note can hold both kinds of phrase: "MPE not
    // supported out of the box" must give 2, not 0.
    if (lower.contains ("no mpe") || lower.contains ("not supported") || lower.contains ("basic midi only"))
        return 2;
    if (noteSaysReady (note))
        return 0;
    if (lower.contains ("may or may not"))
        return 3;
    return 1;
}

juce::String pluginBaseName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

juce::File pluginFileFor (const juce::File& chosen)
{
    // Climbs from the choice towards the root and stops at the nearest match:
    // "/p/Foo.vst3/Contents/Foo.so" gives "/p/Foo.vst3".
    for (auto f = chosen; f.getFullPathName().isNotEmpty(); f = f.getParentDirectory())
    {
        if (f.hasFileExtension ("vst3"))
            return f;
        // The parent of a root is the root itself, so without this the loop would not end.
        if (f.isRoot())
            break;
    }
    return chosen;
}
} // namespace vt::synths
