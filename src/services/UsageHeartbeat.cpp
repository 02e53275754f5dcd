/*
 * Builds a small JSON report and posts it from a web-services thread after a delay. start makes
 * the body while still on the calling thread and gives the job its own copies of host, body and
 * delay; the job then waits on its cancel token and posts only if the wait was not cut short. The
 * job id is the one link back to that thread: stop cancels through it and isRunning asks about it,
 * with 0 meaning no job.
 */
#include "services/UsageHeartbeat.h"

#include "services/GlobalSettings.h"
#include "services/HttpClient.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

juce::String UsageHeartbeat::configuredHost() { return vt::web::configuredHosts().site; }

UsageHeartbeat::UsageHeartbeat() = default;

UsageHeartbeat::~UsageHeartbeat()
{
    // The report is not cancelled here: an instance closed within its first ten seconds still
    // reports, unless it was the last one (then the lease stops every job).
}

void UsageHeartbeat::start (const juce::String& host, int delayMs)
{
    // Comes before the host check, so starting again replaces a pending report, and starting with
    // an empty host just ends it.
    stop();
    if (host.isEmpty())
        return;
    const auto body = buildBody (GlobalSettings::getInstance().sessionId, juce::PluginHostType().getHostDescription());
    job = vt::web::WebServices::getInstance().start ([host, body, delayMs] (const vt::web::CancelToken& token)
    {
        if (token.waitFor (delayMs))
            return;
        sendHeartbeat (host, body, token);
    });
}

void UsageHeartbeat::stop()
{
    // The id is cleared as it is handed over, so a second stop finds 0 and does nothing.
    if (job != 0)
        vt::web::WebServices::getInstance().cancelAndJoin (std::exchange (job, 0));
}

bool UsageHeartbeat::isRunning() const
{
    // True during the delay as well as the request, since both happen inside the job.
    return job != 0 && vt::web::WebServices::getInstance().isRunning (job);
}

juce::String UsageHeartbeat::buildBody (const juce::String& sessionId, const juce::String& hostDescription)
{
    auto obj = std::make_unique<juce::DynamicObject>();
    obj->setProperty ("session_id", sessionId);
    obj->setProperty ("version", JucePlugin_VersionString);
    obj->setProperty ("os", juce::SystemStats::getOperatingSystemName());
    obj->setProperty ("daw", hostDescription.isNotEmpty() ? hostDescription : juce::String ("Unknown DAW"));
    // The var takes over the reference-counted object, hence the release.
    return juce::JSON::toString (juce::var (obj.release()), true);
}

void sendHeartbeat (const juce::String& host, const juce::String& body, const vt::web::CancelToken& token)
{
    if (host.isEmpty())
        return;
    vt::web::HttpRequest request;
    request.method = "POST";
    request.url = host + "/api/heartbeat";
    request.extraHeaders = "Content-Type: application/json";
    request.body.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
    request.timeoutMs = 5000;
    request.maxRedirects = 5;
    request.maxBodyBytes = 64 * 1024;
    [[maybe_unused]] const auto reply = vt::web::sendHttpRequest (request, token); // the reply is not examined
}

void sendHeartbeat (const juce::String& host, const juce::String& sessionId)
{
    const vt::web::CancelToken never;
    sendHeartbeat (host, UsageHeartbeat::buildBody (sessionId, juce::PluginHostType().getHostDescription()), never);
}
