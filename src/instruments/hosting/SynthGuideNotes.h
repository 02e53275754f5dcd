#pragma once
#include "instruments/hosting/SynthEntry.h"

/** The MPE guide shown for a loaded or listed instrument. */
namespace vt::synths
{
/** "<name> may or may not be MPE compatible.\nPlease refer to <name>'s documentation ...". */
juce::String fallbackGuideNote (const juce::String& name);

/** The note of the entry named exactly `pluginName`; else of the longest entry name contained
    in it (ignoring case, the first on a tie); else the fallback text. Entries with an empty
    note are passed over, and an empty name (after trimming) matches no entry. */
juce::String guideNoteFor (const juce::String& pluginName, const SynthEntryList& entries);

/** 2 for "no mpe", "not supported" or "basic midi only"; 0 for "ready", "out of the box" or
    "mpe presets"; 3 for "may or may not"; 1 otherwise. */
int guideStyleOf (const juce::String& note);

/** The note says the instrument plays MPE at once ("ready", "out of the box", "mpe presets"). */
bool noteSaysReady (const juce::String& note);

/** The name a plug-in file is shown under while it loads: the file name without its last
    extension ("Foo.Bar.vst3" gives "Foo.Bar"). */
juce::String pluginBaseName (const juce::File&);

/** The plug-in a chosen path stands for: a VST3 bundle is a folder, so a choice inside one (its
    module, or a folder of it) means the bundle; any other path is itself. */
juce::File pluginFileFor (const juce::File& chosen);
} // namespace vt::synths
