#pragma once

namespace vt::clap
{
/** Keeps the framework (message manager, timer thread, desktop) alive while
    anything in the module needs it, and shuts it down when the last user is
    gone. A module unloaded with the framework still running would leave the
    host with a timer thread executing unmapped code.

    Users are the module itself between its first plug-in and deinit, and each
    live plug-in instance. Both acquire and release run on the host's main
    thread; the first acquire makes that thread the message thread. */
namespace juceLifetime
{
    void acquire();
    void release();
    /** Number of current users (for tests of the module's own bookkeeping). */
    int users() noexcept;
}
}
