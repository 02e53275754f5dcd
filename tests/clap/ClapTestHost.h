#pragma once
// A small CLAP host: it offers the host extensions the module may use, records
// what the plug-in asks of it and runs the plug-in's main-thread callbacks the
// way a real host's event loop would.
#include "clap/ClapAbi.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vt::test
{
class ClapTestHost
{
public:
    struct Options
    {
        bool timers = true;
        bool fds = true;
        bool gui = true;
        /** The transport-control revision offered (CLAP_EXT_TRANSPORT_CONTROL, its
            predecessor or the draft), or nullptr for none; the host offers only that id. */
        const char* transportControl = nullptr;
        /** Whether requested main-thread callbacks are ever made (some hosts never make them). */
        bool answersCallbackRequests = true;
        /** The name the host gives itself (clap_host.name). */
        const char* name = "vt-test-host";
    };

    ClapTestHost();
    explicit ClapTestHost (Options options);
    ClapTestHost (const ClapTestHost&) = delete;
    ClapTestHost& operator= (const ClapTestHost&) = delete;

    const clap_host_t* get() const { return &host; }

    /** Runs one turn of the host's event loop for the plug-in: ready fds,
        timers due, and a requested main-thread callback. */
    void pump (const clap_plugin_t* plugin);
    /** Pumps for a while. */
    void pumpFor (const clap_plugin_t* plugin, int milliseconds);
    /** Pumps until done() holds or the deadline passes; returns done(). The deadline only bounds
        a failing wait, so it is generous: a loaded two-core machine is slow to map a window. */
    template <typename Condition>
    bool pumpUntil (const clap_plugin_t* plugin, Condition&& done, int deadlineMs = 30000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (deadlineMs);
        while (! done())
        {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            pump (plugin);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return true;
    }

    Options options;
    std::thread::id mainThread;
    std::thread::id audioThread;

    // What the plug-in asked for.
    std::map<clap_id, uint32_t> timers;
    std::set<int> fds;
    std::vector<uint32_t> rescans;
    int flushRequests = 0;
    std::atomic<int> callbackRequests { 0 }; // thread-safe requests: atomics
    int restartRequests = 0;
    std::atomic<int> processRequests { 0 };
    int dirtyMarks = 0;
    int latencyChanges = 0;
    int closedCalls = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::vector<std::string> unknownExtensions;
    std::vector<std::string> transportRequests; ///< "start", "toggle_play", ... in order
    int transportRequestsOffMain = 0;           ///< of those, made on another thread than the main one
    bool acceptResize = true;
    std::atomic<bool> callbackPending { false }; ///< a main-thread callback was requested

private:
    static ClapTestHost& self (const clap_host_t* h) { return *static_cast<ClapTestHost*> (h->host_data); }
    void offerTransportControl();
    void recordTransportRequest (const char* name);

    clap_host_t host {};
    clap_host_params_t params {};
    clap_host_state_t state {};
    clap_host_latency_t latency {};
    clap_host_tail_t tail {};
    clap_host_gui_t gui {};
    clap_host_timer_support_t timerSupport {};
    clap_host_posix_fd_support_t fdSupport {};
    clap_host_thread_check_t threadCheck {};
    clap_host_transport_control_t transportControl {};
    clap_id nextTimerId = 1;
};
}
