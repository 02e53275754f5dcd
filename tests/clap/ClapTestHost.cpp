/*
 * Fills a set of CLAP host tables with plain function pointers and keeps a record of what a
 * plug-in asks through them. The constructor builds the tables; the recording callbacks find their
 * ClapTestHost through host_data and write to its public counters, lists and sets. Timers,
 * descriptors and callback requests stored that way are served later by pump(), which calls into
 * the plug-in, and pumpFor() repeats it. The plug-in holds pointers into this object, so the host
 * has to outlive it.
 */
#include "ClapTestHost.h"

#include <poll.h>

#include <chrono>
#include <cstring>

namespace vt::test
{
ClapTestHost::ClapTestHost() : ClapTestHost (Options {}) {}

// The thread that builds the host becomes its main thread, against which timer and descriptor
// registrations are checked. Options holds bare char pointers, so the strings behind name and
// transportControl must live as long as the host.
ClapTestHost::ClapTestHost (Options o) : options (o), mainThread (std::this_thread::get_id())
{
    host.clap_version = CLAP_VERSION_INIT;
    // The callbacks are captureless lambdas, so this pointer is their one way back to the object;
    // self() casts it.
    host.host_data = this;
    host.name = options.name;
    host.vendor = "vt";
    host.url = "";
    host.version = "1";
    host.get_extension = [] (const clap_host_t* h, const char* id) -> const void* {
        auto& s = self (h);
        // A std::string can't be built from a null pointer, so a null id is compared as an empty
        // name.
        const std::string name = id != nullptr ? id : "";
        if (name == CLAP_EXT_PARAMS) return &s.params;
        if (name == CLAP_EXT_STATE) return &s.state;
        if (name == CLAP_EXT_LATENCY) return &s.latency;
        if (name == CLAP_EXT_TAIL) return &s.tail;
        if (name == CLAP_EXT_THREAD_CHECK) return &s.threadCheck;
        // A known extension that the options switch off gets nullptr here and is not noted in
        // unknownExtensions.
        if (name == CLAP_EXT_GUI) return s.options.gui ? &s.gui : nullptr;
        if (name == CLAP_EXT_TIMER_SUPPORT) return s.options.timers ? &s.timerSupport : nullptr;
        if (name == CLAP_EXT_POSIX_FD_SUPPORT) return s.options.fds ? &s.fdSupport : nullptr;
        if (s.options.transportControl != nullptr && name == s.options.transportControl) return &s.transportControl;
        s.unknownExtensions.push_back (name);
        return nullptr;
    };
    host.request_restart = [] (const clap_host_t* h) { ++self (h).restartRequests; };
    host.request_process = [] (const clap_host_t* h) { ++self (h).processRequests; };
    host.request_callback = [] (const clap_host_t* h) {
        // The counter keeps each request while the flag merges them: three requests before the
        // next pump give a count of 3 and one on_main_thread call.
        ++self (h).callbackRequests;
        self (h).callbackPending.store (true);
    };

    params.rescan = [] (const clap_host_t* h, clap_param_rescan_flags flags) { self (h).rescans.push_back (flags); };
    params.clear = [] (const clap_host_t*, clap_id, clap_param_clear_flags) {};
    params.request_flush = [] (const clap_host_t* h) { ++self (h).flushRequests; };
    state.mark_dirty = [] (const clap_host_t* h) { ++self (h).dirtyMarks; };
    latency.changed = [] (const clap_host_t* h) { ++self (h).latencyChanges; };
    tail.changed = [] (const clap_host_t*) {};

    gui.resize_hints_changed = [] (const clap_host_t*) {};
    gui.request_resize = [] (const clap_host_t* h, uint32_t w, uint32_t hh) {
        // The size is recorded even when acceptResize makes the answer false.
        self (h).resizeRequests.emplace_back (w, hh);
        return self (h).acceptResize;
    };
    gui.request_show = [] (const clap_host_t*) { return false; };
    gui.request_hide = [] (const clap_host_t*) { return false; };
    gui.closed = [] (const clap_host_t* h, bool) { ++self (h).closedCalls; };

    timerSupport.register_timer = [] (const clap_host_t* h, uint32_t period, clap_id* id) {
        auto& s = self (h);
        // Tested before anything changes, so a refused call uses up no id. After timers 1, 2 and
        // 3, unregistering 1 makes the next id 4, not 1 again.
        if (id == nullptr || std::this_thread::get_id() != s.mainThread)
            return false;
        *id = s.nextTimerId++;
        s.timers[*id] = period;
        return true;
    };
    timerSupport.unregister_timer = [] (const clap_host_t* h, clap_id id) { return self (h).timers.erase (id) == 1; };

    fdSupport.register_fd = [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t) {
        auto& s = self (h);
        // The thread test comes first, so a call from another thread inserts nothing. A descriptor
        // already in the set makes second false, and the repeated registration is refused.
        return std::this_thread::get_id() == s.mainThread && s.fds.insert (fd).second;
    };
    fdSupport.modify_fd = [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t) { return self (h).fds.count (fd) == 1; };
    fdSupport.unregister_fd = [] (const clap_host_t* h, int fd) { return self (h).fds.erase (fd) == 1; };

    threadCheck.is_main_thread = [] (const clap_host_t* h) { return std::this_thread::get_id() == self (h).mainThread; };
    // audioThread starts as a default id that matches no running thread, so the answer is false
    // until a test sets it.
    threadCheck.is_audio_thread = [] (const clap_host_t* h) { return std::this_thread::get_id() == self (h).audioThread; };
    offerTransportControl();
}

void ClapTestHost::recordTransportRequest (const char* name)
{
    transportRequests.emplace_back (name);
    if (std::this_thread::get_id() != mainThread)
        ++transportRequestsOffMain;
}

void ClapTestHost::offerTransportControl()
{
    auto& t = transportControl;
    t.request_start = [] (const clap_host_t* h) { self (h).recordTransportRequest ("start"); };
    t.request_stop = [] (const clap_host_t* h) { self (h).recordTransportRequest ("stop"); };
    t.request_continue = [] (const clap_host_t* h) { self (h).recordTransportRequest ("continue"); };
    t.request_pause = [] (const clap_host_t* h) { self (h).recordTransportRequest ("pause"); };
    t.request_toggle_play = [] (const clap_host_t* h) { self (h).recordTransportRequest ("toggle_play"); };
    t.request_jump = [] (const clap_host_t* h, clap_beattime) { self (h).recordTransportRequest ("jump"); };
    t.request_loop_region = [] (const clap_host_t* h, clap_beattime, clap_beattime) { self (h).recordTransportRequest ("loop_region"); };
    t.request_toggle_loop = [] (const clap_host_t* h) { self (h).recordTransportRequest ("toggle_loop"); };
    t.request_enable_loop = [] (const clap_host_t* h, bool) { self (h).recordTransportRequest ("enable_loop"); };
    t.request_record = [] (const clap_host_t* h, bool) { self (h).recordTransportRequest ("record"); };
    t.request_toggle_record = [] (const clap_host_t* h) { self (h).recordTransportRequest ("toggle_record"); };
    // The older revisions end before these two: a host offering one hands a shorter table.
    const std::string offered = options.transportControl != nullptr ? options.transportControl : "";
    // The table starts zeroed, so for these two revisions the last two entries stay null.
    if (offered != CLAP_EXT_TRANSPORT_CONTROL_1 && offered != CLAP_EXT_TRANSPORT_CONTROL_DRAFT)
    {
        t.request_tempo = [] (const clap_host_t* h, double) { self (h).recordTransportRequest ("tempo"); };
        t.request_time_signature = [] (const clap_host_t* h, uint16_t, uint16_t) { self (h).recordTransportRequest ("time_signature"); };
    }
}

void ClapTestHost::pump (const clap_plugin_t* plugin)
{
    if (options.fds && ! fds.empty())
    {
        const auto* ext = static_cast<const clap_plugin_posix_fd_support_t*> (plugin->get_extension (plugin, CLAP_EXT_POSIX_FD_SUPPORT));
        std::vector<pollfd> pfds;
        // The poll list is a copy, so on_fd may register or unregister descriptors without
        // disturbing the loop below.
        for (const int fd : fds)
            pfds.push_back ({ fd, POLLIN, 0 });
        // A timeout of 0 makes poll return at once, so a turn without ready descriptors doesn't
        // block.
        if (ext != nullptr && ::poll (pfds.data(), pfds.size(), 0) > 0)
            for (const auto& p : pfds)
                if (p.revents != 0)
                    ext->on_fd (plugin, p.fd, CLAP_POSIX_FD_READ);
    }
    if (options.timers && ! timers.empty())
    {
        const auto* ext = static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT));
        const auto ids = timers; // the plug-in may unregister while called
        // The period is not consulted: each turn calls on_timer once for each timer in the copy.
        for (const auto& [id, period] : ids)
            if (ext != nullptr)
                ext->on_timer (plugin, id);
    }
    // The flag is cleared before the call, so a request made inside on_main_thread sets it again
    // and is served on the next turn. If the host doesn't answer requests, the exchange is skipped
    // and the flag stays set.
    if (options.answersCallbackRequests && callbackPending.exchange (false))
        plugin->on_main_thread (plugin);
}

void ClapTestHost::pumpFor (const clap_plugin_t* plugin, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    // The time is checked before each turn, so a duration of 0 pumps nothing. With the 2 ms sleep,
    // 10 ms gives at most about five turns, and a slow callback can carry the last one past the
    // end.
    while (std::chrono::steady_clock::now() < end)
    {
        pump (plugin);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}
}
