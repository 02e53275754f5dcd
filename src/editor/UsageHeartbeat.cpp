/*
 * Sends one small usage report from a background thread after a delay that can be cut short. start
 * replaces any earlier worker, the worker waits and then calls sendHeartbeat, and stop wakes and
 * joins it. An empty host means that neither a thread nor a request is made.
 */
#include "editor/UsageHeartbeat.h"

#include "editor/GlobalSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

class UsageHeartbeat::Worker : public juce::Thread
{
public:
    Worker (juce::String h, int d) : juce::Thread ("Veltrancio heartbeat"), host (std::move (h)), delayMs (d) {}

    void run() override
    {
        // wait returns true when notified and false when the delay has run out; the second test
        // catches an exit request that arrives just as it ends.
        if (wait (delayMs) || threadShouldExit())
            return; // cancelled during the delay
        sendHeartbeat (host, GlobalSettings::getInstance().sessionId);
    }

private:
    const juce::String host;
    const int delayMs;
};

UsageHeartbeat::UsageHeartbeat() = default;

UsageHeartbeat::~UsageHeartbeat()
{
    stop();
}

juce::String UsageHeartbeat::configuredHost()
{
    return {};
}

void UsageHeartbeat::start (const juce::String& host, int delayMs)
{
    // Comes before the host check, so starting with an empty host still cancels an earlier report.
    stop();
    if (host.isEmpty())
        return;
    worker = std::make_unique<Worker> (host, delayMs);
    worker->startThread();
}

void UsageHeartbeat::stop()
{
    if (worker == nullptr)
        return;
    // The flag is set before the wake-up, so the woken thread already sees that it must leave.
    worker->signalThreadShouldExit();
    worker->notify();
    // The request itself honours the exit flag through its progress callback; allow it the
    // connection time-out to finish before giving up on a clean exit.
    worker->stopThread (6000);
    worker.reset();
}

bool UsageHeartbeat::isRunning() const
{
    return worker != nullptr && worker->isThreadRunning();
}

juce::String UsageHeartbeat::buildBody (const juce::String& sessionId, const juce::String& hostDescription)
{
    auto obj = std::make_unique<juce::DynamicObject>();
    obj->setProperty ("session_id", sessionId);
    obj->setProperty ("version", "0.9.9.1");
    obj->setProperty ("os", juce::SystemStats::getOperatingSystemName());
    obj->setProperty ("daw", hostDescription.isNotEmpty() ? hostDescription : juce::String ("Unknown DAW"));
    // The var takes over the released object and frees it through its reference count.
    return juce::JSON::toString (juce::var (obj.release()), true);
}

void sendHeartbeat (const juce::String& host, const juce::String& sessionId)
{
    if (host.isEmpty())
        return;
    const auto body = UsageHeartbeat::buildBody (sessionId, juce::PluginHostType().getHostDescription());
    const auto url = juce::URL (host + "/api/heartbeat").withPOSTData (body);
    // Null when the caller is not a JUCE thread; the callback then always lets the request go on.
    auto* thread = juce::Thread::getCurrentThread();
    auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                       .withExtraHeaders ("Content-Type: application/json")
                       .withConnectionTimeoutMs (5000)
                       .withNumRedirectsToFollow (5)
                       .withProgressCallback ([thread] (int, int) { return thread == nullptr || ! thread->threadShouldExit(); });
    // Opening the stream is what performs the request, and it blocks the calling thread; a null
    // result is ignored like any reply.
    auto stream = url.createInputStream (options);
    juce::ignoreUnused (stream); // the reply is not read
}
