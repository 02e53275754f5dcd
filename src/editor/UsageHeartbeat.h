#pragma once
#include <juce_core/juce_core.h>

/** Reports an instance's use once to the maker's web service, ten seconds after the
    instance was made. No web host is configured in this build, so nothing is sent and no
    thread is started. When a host is configured, the report runs on a thread this object
    owns: the delay is a cancellable wait, and the destructor cancels and joins the thread,
    so it never outlives its instance or the module. */
class UsageHeartbeat
{
public:
    /** The web service host, e.g. "https://example.org"; empty: no heartbeat. */
    static juce::String configuredHost();

    UsageHeartbeat();
    ~UsageHeartbeat();

    UsageHeartbeat (const UsageHeartbeat&) = delete;
    UsageHeartbeat& operator= (const UsageHeartbeat&) = delete;

    /** Starts the delayed report to host; does nothing when host is empty. */
    void start (const juce::String& host, int delayMs = 10000);
    /** Cancels a pending report (or interrupts a running request) and joins the thread. */
    void stop();

    bool isRunning() const;

    /** The JSON body of the report, one line. */
    static juce::String buildBody (const juce::String& sessionId, const juce::String& hostDescription);

private:
    class Worker;
    std::unique_ptr<Worker> worker;
};

/** The body of the heartbeat thread: posts the report to host. Failures are silent. */
void sendHeartbeat (const juce::String& host, const juce::String& sessionId);
