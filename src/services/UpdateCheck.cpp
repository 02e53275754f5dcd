/*
 * Asks the version server for its latest version and records the answer in a shared result that
 * editors can read. The check runs on a worker, which parses the reply and passes a usable version
 * to setLatestVersion; that method alone decides whether it replaces the stored one and raises the
 * update flag.
 */
#include "services/UpdateCheck.h"

#include "services/DecimalText.h"
#include "services/HttpClient.h"
#include "services/WebServices.h"
#include "platform/SafeText.h"

namespace vt::web
{
ParsedVersion parseVersion (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text, ".", {});
    const auto piece = [&] (int i) { return i < pieces.size() ? vt::text::parseIntLikeAtoi (pieces[i]) : 0; };
    return { piece (0), piece (1), piece (2), piece (3) };
}

bool isNewerVersion (const juce::String& candidate, const juce::String& baseline)
{
    return parseVersion (candidate) > parseVersion (baseline);
}

juce::String parseVersionReply (const juce::String& body)
{
    const auto parsed = vt::safetext::parseJson (body);
    const auto* obj = parsed.getDynamicObject();
    if (obj == nullptr || ! obj->hasProperty ("latest"))
        return {};
    const auto latest = obj->getProperty ("latest");
    // JSON null arrives as void and is refused with the containers; a plain number is accepted and
    // turned into text.
    if (latest.isObject() || latest.isArray() || latest.isVoid())
        return {};
    return latest.toString().trim();
}

void runUpdateCheck (UpdateCheckResult& result, const juce::String& versionServer, const CancelToken& token)
{
    if (versionServer.isEmpty())
        return;
    HttpRequest request;
    request.url = versionServer + "/api/version";
    request.timeoutMs = 5000;
    request.maxRedirects = 5;
    request.maxBodyBytes = 64 * 1024;
    const auto response = sendHttpRequest (request, token);
    if (! response.succeeded())
        return;
    if (const auto candidate = parseVersionReply (response.bodyText()); candidate.isNotEmpty())
        result.setLatestVersion (candidate);
}

bool startUpdateCheck (UpdateCheckResult& result)
{
    const auto server = configuredHosts().versionServer;
    if (server.isEmpty())
        return false;
    try
    {
        // result is captured by reference, so an object passed in place of the shared instance
        // must outlive the check.
        return WebServices::getInstance().start ([&result, server] (const CancelToken& token)
                                                 { runUpdateCheck (result, server, token); }) != 0;
    }
    catch (...)
    {
        return false; // an editor must open even when the check cannot run
    }
}

juce::String downloadPageUrl()
{
    const auto hosts = configuredHosts();
    const auto base = hosts.site.isNotEmpty() ? hosts.site : hosts.versionServer;
    return base.isEmpty() ? juce::String() : base + "/plugins/veltrancio";
}
} // namespace vt::web

UpdateCheckResult& UpdateCheckResult::getInstance()
{
    static UpdateCheckResult instance;
    return instance;
}

juce::String UpdateCheckResult::getLatestVersion() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return latestVersion;
}

bool UpdateCheckResult::setLatestVersion (const juce::String& version)
{
    if (version.isEmpty())
        return false;
    // One lock spans the comparison and the store, so two checks finishing together cannot let the
    // older version win.
    const std::lock_guard<std::mutex> lock (mutex);
    if (latestVersion.isNotEmpty() && vt::web::parseVersion (version) < vt::web::parseVersion (latestVersion))
        return false;
    latestVersion = version;
    if (vt::web::isNewerVersion (latestVersion))
        updateAvailable.store (true);
    return true;
}
