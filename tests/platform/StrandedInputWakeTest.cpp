// The process's watch of the X queue across a restart of the framework, as a host makes one when
// it unloads the module's last instance and later loads another. The framework is shut down and
// started again in a child process of its own, so no other test shares that restart.
#include "platform/StrandedInputWake.h"
#include "platform/XQueueForTests.h"
#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
/** Opens a window with a wake, strands an event in the X queue and asks the watch once; the
    message loop does not run, so the drain it asks for is still queued when this returns. */
bool askedToDrainAStrandedEvent (const char* round)
{
    juce::Component window;
    window.setSize (120, 80);
    if (! vt::test::showOnDesktop (window))
        return false;
    const vt::platform::StrandedInputWake wake (window);
    if (! vt::test::strandAnEventInTheXQueue (window))
    {
        std::fprintf (stderr, "%s: nothing waits in the X queue\n", round);
        return false;
    }
    const bool asked = vt::platform::StrandedInputWake::wakeIfInputWaits();
    if (! asked)
        std::fprintf (stderr, "%s: input waits in the X queue and no drain was asked\n", round);
    return asked;
}

/** The child's whole run: a drain left pending by a framework shut down does not keep the next
    framework's windows from being drained. */
[[noreturn]] void restartTheFrameworkWithADrainPending()
{
    if (! askedToDrainAStrandedEvent ("first framework"))
        std::_Exit (2);
    juce::shutdownJuce_GUI(); // the queued drain is thrown away unrun
    juce::initialiseJuce_GUI();
    if (! askedToDrainAStrandedEvent ("second framework"))
        std::_Exit (3);
    std::fflush (stderr);
    std::_Exit (0);
}
} // namespace

TEST (StrandedInputWake, AFrameworkRestartedWithADrainPendingIsDrainedAgain)
{
    VT_SKIP_WITHOUT_DESKTOP()
    GTEST_FLAG_SET (death_test_style, "threadsafe"); // a fresh process, not a fork of this one's X connection
    EXPECT_EXIT (restartTheFrameworkWithADrainPending(), ::testing::ExitedWithCode (0), "");
}
