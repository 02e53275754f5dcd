/*
 * Fetches the synth compatibility list from the configured site and turns its JSON into a map from
 * normalised name to tier and note. The start function reads the host and queues the work; a
 * worker then downloads and parses, and posts the finished list to the message thread. Failure is
 * silent: the callback simply does not run.
 */
#include "services/SynthCompatDownload.h"

#include "services/HttpClient.h"
#include "services/WebServices.h"
#include "platform/SafeText.h"

#include <juce_events/juce_events.h>

namespace vt::web
{
namespace
{
constexpr std::size_t maxListBytes = 1024 * 1024;
constexpr int maxDepth = 16;

void collectRecords (const juce::var& value, SynthCompatList& out, int depth)
{
    // Bounds the recursion on deeply nested replies. The outermost value is depth 0, so values
    // nested deeper than 16 are dropped without an error.
    if (depth > maxDepth)
        return;
    if (const auto* list = value.getArray())
    {
        for (const auto& item : *list)
            collectRecords (item, out, depth + 1);
        return;
    }
    auto* obj = value.getDynamicObject();
    if (obj == nullptr)
        return;
    // A string name makes the object a record, and its other properties are not searched. With a
    // name of another type it is treated as a container.
    if (const auto name = obj->getProperty ("name"); name.isString())
    {
        const auto key = name.toString().toLowerCase().trim();
        if (key.isEmpty())
            return;
        const auto tier = obj->getProperty ("tier");
        const auto notes = obj->getProperty ("notes");
        // Assigning through the key lets a later duplicate replace both tier and note.
        out[key] = { synthTierFromWord (tier.isString() ? tier.toString() : juce::String()),
                     notes.isString() ? notes.toString() : juce::String() };
        return;
    }
    // Wrappers are searched under whatever property names they use: in {"data": {"list": [{"name":
    // "x"}]}} the record is reached at depth 3.
    for (const auto& property : obj->getProperties())
        collectRecords (property.value, out, depth + 1);
}
} // namespace

int synthTierFromWord (const juce::String& word)
{
    if (word == "verified")
        return 0;
    if (word == "compatible")
        return 1;
    if (word == "not_synth")
        return 2;
    return 3;
}

std::optional<SynthCompatList> parseSynthCompatList (const juce::String& json)
{
    juce::var parsed;
    if (json.trim().isEmpty() || vt::safetext::parseJson (json, parsed).failed())
        return std::nullopt;
    SynthCompatList list;
    collectRecords (parsed, list, 0);
    // Valid JSON without records, such as [], gives an empty list rather than nothing, so it still
    // counts as a successful download.
    return list;
}

std::optional<SynthCompatList> downloadSynthCompatList (const juce::String& site, const CancelToken& token)
{
    if (site.isEmpty())
        return std::nullopt;
    HttpRequest request;
    request.url = site + "/api/admin/synth-compat";
    request.timeoutMs = 3000;
    request.maxRedirects = 5;
    request.maxBodyBytes = maxListBytes;
    const auto response = sendHttpRequest (request, token);
    if (! response.succeeded() || response.body.getSize() == 0)
        return std::nullopt;
    return parseSynthCompatList (response.bodyText());
}

namespace
{
/** The download's body on the web worker: fetches the list and hands it to `deliver` on the
    message thread (nothing when the download failed or was cancelled). */
void synthCompatThreadProc (const juce::String& site, const std::function<void (const SynthCompatList&)>& deliver,
                            const CancelToken& token)
{
    auto list = downloadSynthCompatList (site, token);
    // Cancellation can arrive after the reply was complete, so it is checked again before posting.
    if (! list.has_value() || token.isCancelled())
        return;
    // The message owns copies because the worker's closure may be gone when it runs. The token is
    // not consulted after this, so whatever deliver refers to must still exist then.
    juce::MessageManager::callAsync ([deliver, entries = std::move (*list)] { deliver (entries); });
}
} // namespace

void startCompatListDownload (std::function<void (const SynthCompatList&)> deliver)
{
    const auto site = configuredHosts().site;
    if (site.isEmpty())
        return;
    WebServices::getInstance().start ([deliver = std::move (deliver), site] (const CancelToken& token)
                                      { synthCompatThreadProc (site, deliver, token); });
}
} // namespace vt::web
