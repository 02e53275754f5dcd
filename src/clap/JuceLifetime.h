#pragma once

namespace vt::clap
{
/** Keeps the framework (message manager, timer thread, desktop) alive while
    anything in the module needs it, and shuts it down when the last user is
    gone. A module unloaded with the framework still running would leave the
    host with a timer thread executing unmapped code.

    Users are the module itself between its first initialised plug-in and
    deinit, and each initialised plug-in instance. Both acquire and release run
    on the host's main thread (plug-in init and destroy, entry deinit); the
    first acquire makes that thread the message thread. The framework is never
    shut down on the process's exit path. */
namespace juceLifetime
{
    void acquire();
    void release();
    /** Number of current users (for tests of the module's own bookkeeping). */
    int users() noexcept;
    /** True once the process has begun to exit (the framework is then left as it is). */
    bool exiting() noexcept;
}
}
