#pragma once
#include "services/CancelToken.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vt::web
{
/** Base addresses of the maker's web service ("http://host[:port]"). Empty: not configured,
    and nothing is ever sent or fetched. */
struct ServiceHosts
{
    juce::String site;          ///< heartbeat, compatibility list, download page
    juce::String versionServer; ///< update check
};

/** The configured hosts: an override set in code (tests) wins; otherwise the environment
    variables VELTRANCIO_WEB_HOST (site) and VELTRANCIO_VERSION_HOST (version server, falling
    back to the site). Nothing is configured by default. */
ServiceHosts configuredHosts();
void setHostsOverride (std::optional<ServiceHosts>);

/** The process-wide runner of the network threads. Every job runs on a joinable thread of its
    own and waits only on its cancel token. While any Lease exists the service accepts jobs;
    when the last Lease goes (the last plug-in instance), every job is cancelled and joined, so
    no network thread outlives the module. */
class WebServices
{
public:
    using JobId = std::uint64_t;
    using Job = std::function<void (const CancelToken&)>;

    static WebServices& getInstance();

    /** Holds the service open; the last one to go stops and joins every job. */
    class Lease
    {
    public:
        Lease();
        ~Lease();
        Lease (const Lease&) = delete;
        Lease& operator= (const Lease&) = delete;
    };

    /** Runs job on a new thread. Returns 0 (and runs nothing) when the service is stopping or
        no thread could be started. */
    JobId start (Job job);
    /** Cancels one job and waits for its thread. */
    void cancelAndJoin (JobId);
    bool isRunning (JobId) const;
    /** Number of jobs whose threads have not finished. */
    int countRunning() const;
    /** Cancels every job and joins every thread. */
    void stopAll();

    /** How job threads are started; empty: a plain std::thread. Tests use it to act out a
        system that cannot start another thread. */
    using ThreadLauncher = std::function<std::thread (std::function<void()>)>;
    void setThreadLauncher (ThreadLauncher);

    WebServices (const WebServices&) = delete;
    WebServices& operator= (const WebServices&) = delete;
    ~WebServices();

private:
    WebServices() = default;
    struct Entry
    {
        JobId id = 0;
        std::shared_ptr<CancelToken> token;
        std::shared_ptr<std::atomic<bool>> finished;
        std::thread thread;
    };
    void reapFinished();
    void acquire();
    void release();

    mutable std::mutex mutex;
    std::list<Entry> jobs;
    JobId nextId = 1;
    int leases = 0;
    int stopping = 0; ///< stopAll calls in progress
    ThreadLauncher launcher;
};
} // namespace vt::web
