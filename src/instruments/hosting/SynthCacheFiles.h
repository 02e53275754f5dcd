#pragma once
#include "instruments/hosting/SynthEntry.h"

#include <optional>

/** The text files beside the synth database: the scan cache (one entry a line, five fields
    separated by "|") and the readers of a bundle's module information and the effect list. */
namespace vt::synths
{
/** Files larger than this are not read as module information or effect list. */
constexpr juce::int64 maxSmallFileBytes = 1024 * 1024;
/** A scan cache larger than this is not read. */
constexpr juce::int64 maxScanCacheBytes = 16 * 1024 * 1024;

/** "%", "|", CR and LF as %25, %7C, %0D and %0A, so a field never splits its line. */
juce::String escapeCacheField (const juce::String&);
/** The reverse; any other "%" stays as it is (files written before escaping read as before). */
juce::String unescapeCacheField (const juce::String&);

/** The cache text of a list: "tier|name|path|note|VST3 or AU" and a line feed per entry. */
juce::String scanCacheText (const SynthEntryList&);

struct ScanCacheContents
{
    bool hasLines = false;  ///< the text holds at least one line
    SynthEntryList entries; ///< the valid lines in file order (a tier outside 0..3 reads as 3)
};
ScanCacheContents parseScanCache (const juce::String& text);

/** A bundle's module information names an effect category and no instrument category. */
bool moduleInfoSaysEffect (const juce::String& moduleInfoText);

enum class EffectListKind
{
    none,      ///< no line decides
    effect,    ///< a line "<path>|fx"
    instrument ///< a line "<path>|instrument" (ends the look-up)
};
/** What the effect list says of the plug-in whose lower-case full path is given. */
EffectListKind effectListKind (const juce::String& listText, const juce::String& lowerCasePath);

/** The file's text when it is a plain file of at most `maxBytes`; nothing otherwise. */
std::optional<juce::String> readTextUpTo (const juce::File&, juce::int64 maxBytes);
} // namespace vt::synths
