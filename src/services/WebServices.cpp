/*
 * Finds the web hosts and runs each network job on a thread of its own. start files an entry with
 * the job's cancel token, finished flag and thread; the thread sets the flag as its last act, and
 * a later start joins and drops the entries so marked. Threads are moved out of the list under the
 * mutex but joined after it is let go, so a job that needs the mutex can still finish.
 */
#include "services/WebServices.h"

#include <vector>

namespace vt::web
{
namespace
{
std::mutex hostsMutex;
std::optional<ServiceHosts> hostsOverride;

juce::String environmentHost (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {}).trim().trimCharactersAtEnd ("/");
}
} // namespace

ServiceHosts configuredHosts()
{
    {
        const std::lock_guard<std::mutex> lock (hostsMutex);
        if (hostsOverride.has_value())
            return *hostsOverride;
    }
    ServiceHosts hosts { environmentHost ("VELTRANCIO_WEB_HOST"), environmentHost ("VELTRANCIO_VERSION_HOST") };
    // Only the environment's hosts get this fallback; an override is returned just as it was set.
    if (hosts.versionServer.isEmpty())
        hosts.versionServer = hosts.site;
    return hosts;
}

void setHostsOverride (std::optional<ServiceHosts> hosts)
{
    const std::lock_guard<std::mutex> lock (hostsMutex);
    hostsOverride = std::move (hosts);
}

WebServices& WebServices::getInstance()
{
    static WebServices instance;
    return instance;
}

WebServices::~WebServices() { stopAll(); }

WebServices::Lease::Lease() { getInstance().acquire(); }
WebServices::Lease::~Lease() { getInstance().release(); }

void WebServices::acquire()
{
    const std::lock_guard<std::mutex> lock (mutex);
    ++leases;
}

void WebServices::release()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // With two leases the first release leaves 1 and returns, the second reaches 0 and goes
        // on. The lock ends before stopAll, which takes the same non-recursive mutex.
        if (--leases > 0)
            return;
    }
    stopAll();
}

WebServices::JobId WebServices::start (Job job)
{
    // Has to run before the lock below, because it takes the mutex itself.
    reapFinished();
    const std::lock_guard<std::mutex> lock (mutex);
    // Refused while stopAll is joining; otherwise a job could slip into the emptied list and miss
    // being cancelled.
    if (stopping > 0 || job == nullptr)
        return 0;
    Entry entry;
    entry.id = nextId++;
    entry.token = std::make_shared<CancelToken>();
    entry.finished = std::make_shared<std::atomic<bool>> (false);
    // The thread shares ownership of the token and flag, because cancelAndJoin erases the entry
    // while the job may still be using them.
    std::function<void()> body = [token = entry.token, finished = entry.finished, work = std::move (job)]
    {
        try
        {
            work (*token);
        }
        catch (...)
        {
            // A network job failing in any way is the same as no answer.
        }
        // Set after the catch, so a job that threw is reaped like any other.
        finished->store (true);
    };
    try
    {
        // Runs with the mutex held, so a launcher must not call back into this object.
        entry.thread = launcher ? launcher (std::move (body)) : std::thread (std::move (body));
    }
    catch (...)
    {
        return 0; // no thread: the job is skipped
    }
    if (! entry.thread.joinable())
        return 0;
    jobs.push_back (std::move (entry));
    return jobs.back().id;
}

void WebServices::setThreadLauncher (ThreadLauncher newLauncher)
{
    const std::lock_guard<std::mutex> lock (mutex);
    launcher = std::move (newLauncher);
}

void WebServices::reapFinished()
{
    std::vector<std::thread> done;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (auto it = jobs.begin(); it != jobs.end();)
        {
            if (it->finished->load())
            {
                // Moved out before the erase, since destroying a joinable std::thread terminates
                // the process.
                done.push_back (std::move (it->thread));
                it = jobs.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }
    for (auto& t : done)
        if (t.joinable())
            t.join();
}

void WebServices::cancelAndJoin (JobId id)
{
    // Stays empty for an id that is unknown or already reaped, and the call then returns at once.
    // A job must not pass its own id, as a thread cannot join itself.
    std::thread thread;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (auto it = jobs.begin(); it != jobs.end(); ++it)
        {
            if (it->id == id)
            {
                it->token->cancel();
                thread = std::move (it->thread);
                jobs.erase (it);
                break;
            }
        }
    }
    if (thread.joinable())
        thread.join();
}

bool WebServices::isRunning (JobId id) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    for (const auto& e : jobs)
        if (e.id == id)
            return ! e.finished->load();
    return false;
}

int WebServices::countRunning() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    int n = 0;
    for (const auto& e : jobs)
        n += e.finished->load() ? 0 : 1;
    return n;
}

void WebServices::stopAll()
{
    std::vector<std::thread> threads;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // A count rather than a flag: when two calls overlap, the first to finish must not let
        // jobs in while the other still joins.
        ++stopping;
        for (auto& e : jobs)
        {
            e.token->cancel();
            threads.push_back (std::move (e.thread));
        }
        jobs.clear();
    }
    for (auto& t : threads)
        if (t.joinable())
            t.join();
    const std::lock_guard<std::mutex> lock (mutex);
    --stopping;
}
} // namespace vt::web
