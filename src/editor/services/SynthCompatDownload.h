#pragma once
#include "editor/services/CancelToken.h"
#include "instruments/hosting/SynthDatabase.h"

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

/** Gives the database its downloader: the first scan starts one download on the web
    services, and the result is merged on the message thread only if the database still
    exists then. Call on the message thread, right after the database is made. */
void connectCompatListDownload (SynthDatabase&);
} // namespace vt::web
