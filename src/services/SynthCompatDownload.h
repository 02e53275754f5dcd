#pragma once
#include "services/CancelToken.h"
#include "model/SynthCompatInfo.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace vt::web
{
/** The tier of a tier word ("verified" 0, "compatible" 1, "not_synth" 2, anything else 3),
    compared case-sensitively. */
int synthTierFromWord (const juce::String&);

/** Reads the published list: JSON records {"name", "tier", "notes"} (an array, or any JSON
    holding such objects), each record on its own, so a missing "tier" or "notes" gives tier 3
    or an empty note rather than another record's value. Keys are the names lower-cased and
    trimmed; a later record with the same key wins; records without a usable name are skipped.
    Nothing when the text is not JSON. */
std::optional<SynthCompatList> parseSynthCompatList (const juce::String& json);

/** Downloads and reads the list from the site (blocking; the download thread's body).
    Nothing on any failure: no connection, an error status, an empty, oversized or unreadable
    reply. */
std::optional<SynthCompatList> downloadSynthCompatList (const juce::String& site, const CancelToken&);

/** Starts one download of the list on the web services when a site is configured; the
    list read is handed to `deliver` on the message thread. Call on the message thread. */
void startCompatListDownload (std::function<void (const SynthCompatList&)> deliver);
} // namespace vt::web
