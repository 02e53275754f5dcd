#pragma once
#include "services/CancelToken.h"
#include "services/WebServices.h"

#include <juce_core/juce_core.h>

/** Reports an instance's use once to the maker's web service, ten seconds after the instance
    was made, and holds the instance's lease on the web services: when the last instance's
    heartbeat object goes, every network thread is cancelled and joined.

    No host is configured by default, so nothing is sent and no thread starts. With a host, the
    report runs on a web-services thread: the delay is a cancellable wait, and the report is
    built on the calling (message) thread, so the thread touches no shared object. */
class UsageHeartbeat
{
public:
    /** The site the heartbeat goes to (see vt::web::configuredHosts); empty: no heartbeat. */
    static juce::String configuredHost();

    UsageHeartbeat();
    ~UsageHeartbeat();

    UsageHeartbeat (const UsageHeartbeat&) = delete;
    UsageHeartbeat& operator= (const UsageHeartbeat&) = delete;

    /** Schedules the report to host after delayMs; does nothing when host is empty. Reads the
        session id from the settings, so call it on the message thread. */
    void start (const juce::String& host, int delayMs = 10000);
    /** Cancels this instance's pending report (or interrupts its request) and joins it. */
    void stop();

    bool isRunning() const;

    /** The JSON body of the report, one line: session id, version, system name, host name. */
    static juce::String buildBody (const juce::String& sessionId, const juce::String& hostDescription);

private:
    vt::web::WebServices::Lease lease;
    vt::web::WebServices::JobId job = 0;
};

/** Posts one report to host (blocking). Failures are silent; the reply is not read. */
void sendHeartbeat (const juce::String& host, const juce::String& sessionId);
void sendHeartbeat (const juce::String& host, const juce::String& body, const vt::web::CancelToken&);
