#pragma once
#include "services/CancelToken.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <compare>
#include <mutex>

namespace vt::web
{
/** The version the update check compares replies with. */
inline constexpr const char* updateBaselineVersion = "0.9.9.1";

/** A version as four integers. */
struct ParsedVersion
{
    int major = 0, minor = 0, patch = 0, build = 0;
    auto operator<=> (const ParsedVersion&) const = default;
};

/** Splits at every "."; the first four pieces are read like atoi, missing pieces are 0. */
ParsedVersion parseVersion (const juce::String&);

/** True when candidate is newer than baseline (lexicographic on the four numbers). */
bool isNewerVersion (const juce::String& candidate, const juce::String& baseline = updateBaselineVersion);

/** The "latest" text of a version reply; empty unless the reply is a JSON object with a
    non-empty "latest". */
juce::String parseVersionReply (const juce::String& body);
} // namespace vt::web

/** The process-wide result of the update checks, read by every editor. */
class UpdateCheckResult
{
public:
    static UpdateCheckResult& getInstance();
    UpdateCheckResult() = default;

    juce::String getLatestVersion() const;
    /** Stores a received version unless a higher one was stored before (a late, older reply
        never replaces a newer one); sets the update flag when the stored version is newer than
        the baseline. Returns true when the version was stored. */
    bool setLatestVersion (const juce::String&);
    bool isUpdateAvailable() const noexcept { return updateAvailable.load(); }

private:
    mutable std::mutex mutex;
    juce::String latestVersion;
    std::atomic<bool> updateAvailable { false };
};

namespace vt::web
{
/** One update check against the version server (blocking; the body of the check's thread).
    Any failure leaves the result unchanged. */
void runUpdateCheck (UpdateCheckResult&, const juce::String& versionServer, const CancelToken&);

/** Starts a check on the web services when a version server is configured. Never throws:
    when no thread can be started the check is skipped. Returns true when one was started. */
bool startUpdateCheck (UpdateCheckResult& = UpdateCheckResult::getInstance());

/** The product's download page on the configured site (the version server when no site is
    configured); empty when neither is. */
juce::String downloadPageUrl();
} // namespace vt::web
