#pragma once
// Windows of tests on the desktop. A test that opens one begins with VT_SKIP_WITHOUT_DESKTOP()
// and opens it with showOnDesktop(), the only way tests put a window on the desktop
// (tests/tools/check_desktop_windows.py keeps it so). Where no window can be opened the test
// skips, instead of crashing in the framework, which goes on with a window handle of 0.
#include "support/XServerForGuiTests.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <string>

namespace vt::test
{
/** Why this process cannot open windows on the desktop; empty when it can. Both connections
    must be there: the tests' own (prepared as XServerForGuiTests.h says) and the framework's,
    which it opens once per process and without which it knows no screen. */
inline std::string whyNoDesktop()
{
    if (! prepareXServerForGuiTests())
        return "needs an X display";
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return "the framework has no connection to the X display";
    return {};
}

namespace detail
{
/** Prepared before main, and so before the framework's first connection to the display, in
    every test program with windows (the framework looks the atoms up only once). */
inline const bool preparedBeforeTheFramework = prepareXServerForGuiTests();

/** The test that asked for the desktop and may open windows on it. */
inline const ::testing::TestInfo*& testOnDesktop()
{
    static const ::testing::TestInfo* test = nullptr;
    return test;
}
} // namespace detail

/** Asks for the desktop on behalf of the running test: empty when its windows can open, else
    why not. VT_SKIP_WITHOUT_DESKTOP() calls it. */
inline std::string askForDesktop()
{
    auto why = whyNoDesktop();
    detail::testOnDesktop() = why.empty() ? ::testing::UnitTest::GetInstance()->current_test_info() : nullptr;
    return why;
}

/** The opening of every test that opens windows on the desktop: it skips where none can open. */
#define VT_SKIP_WITHOUT_DESKTOP()                                                                 \
    if (const auto vtWhyNoDesktop = ::vt::test::askForDesktop(); ! vtWhyNoDesktop.empty())        \
        GTEST_SKIP() << vtWhyNoDesktop;

namespace detail
{
/** Whether the running test asked for the desktop and got it; a failure of the test if not. */
inline bool mayOpenWindows()
{
    const auto* running = ::testing::UnitTest::GetInstance()->current_test_info();
    if (running != nullptr && detail::testOnDesktop() == running)
        return true;
    const auto why = whyNoDesktop();
    ADD_FAILURE() << "a window is opened on the desktop without VT_SKIP_WITHOUT_DESKTOP() first, which a machine "
                     "without a display needs to skip the test instead of crashing in the framework"
                  << (why.empty() ? std::string() : " (here: " + why + ")");
    return false;
}
} // namespace detail

/** Puts a component on the desktop as a window of its own (by default one the window manager
    leaves alone) and shows it. False, and the test failed, when the test did not ask first. */
inline bool showOnDesktop (juce::Component& window, int styleFlags = juce::ComponentPeer::windowIsTemporary)
{
    if (! detail::mayOpenWindows())
        return false;
    window.addToDesktop (styleFlags);
    window.setVisible (true);
    return window.isOnDesktop();
}

/** Puts a component on the desktop as a window inside another one's window (as a host holds a
    plug-in's editor) and shows it. False, and the test failed, when the test did not ask. */
inline bool showInsideWindowOf (juce::Component& window, juce::Component& holder)
{
    if (! detail::mayOpenWindows() || holder.getPeer() == nullptr)
        return false;
    window.addToDesktop (0, holder.getPeer()->getNativeHandle());
    window.setVisible (true);
    return window.isOnDesktop();
}

/** Puts a top-level window (a document window, say) on the desktop with the title bar and
    borders it asks for, and shows it. False, and the test failed, when the test did not ask. */
inline bool showOnDesktop (juce::TopLevelWindow& window)
{
    if (! detail::mayOpenWindows())
        return false;
    window.addToDesktop();
    window.setVisible (true);
    return window.isOnDesktop();
}

/** The first visible desktop window of the given kind other than `except`. */
template <typename Kind = juce::Component>
Kind* findDesktopWindow (const juce::Component* except)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != except && c->isVisible())
            if (auto* k = dynamic_cast<Kind*> (c))
                return k;
    return nullptr;
}
} // namespace vt::test
