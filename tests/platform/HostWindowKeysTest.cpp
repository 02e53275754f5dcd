// Which window gets the Space meant for the host: the top-level window that holds ours, or the
// host's main window when that one is a plug-in window of its own.
#include "platform/HostWindowKeys.h"

#include <gtest/gtest.h>

using vt::platform::AncestorWindow;
using vt::platform::hostTopLevelAmong;

TEST (HostWindowKeys, TheHostsTopLevelHoldsOursOrNothingDoes)
{
    constexpr unsigned long own = 11, hostInner = 22, hostTop = 33, frame = 44;
    const struct
    {
        const char* what;
        std::vector<AncestorWindow> chain; // ours first, the root's child last
        unsigned long expected;
    } cases[] = {
        { "no window", {}, 0 },
        { "a top-level of our own, no window manager", { { own, false } }, 0 },
        { "a top-level of our own in a window manager's frame", { { own, true }, { frame, false } }, 0 },
        { "embedded, no window manager: the root's child", { { own, false }, { hostInner, false }, { hostTop, false } }, hostTop },
        { "embedded, framed: the marked top-level, not the frame",
          { { own, false }, { hostInner, false }, { hostTop, true }, { frame, false } },
          hostTop },
        { "embedded in a marked window without a frame", { { own, false }, { hostTop, true } }, hostTop },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hostTopLevelAmong (c.chain), c.expected) << c.what;
}

// A holder that is a plug-in window of the host's, standing apart from its main window, hands
// the key on to the main window; a holder that is the main window keeps it.
TEST (HostWindowKeys, TheHostsMainWindowGetsTheKeyWhenThePluginWindowStandsApart)
{
    constexpr long us = 4242, other = 777;
    constexpr unsigned long pluginWindow = 100, mainWindow = 200, mixer = 300, leader = 400, ourDialog = 500, otherMain = 600;
    using W = vt::platform::TopLevelWindow;
    // id, pid, transient for, group leader, mapped, width, height, holds the plug-in
    const W plugin { pluginWindow, us, 0, 0, true, 1400, 850, true };
    const W main { mainWindow, us, 0, 0, true, 1000, 700, false };
    const W mixerWindow { mixer, us, 0, 0, true, 600, 400, false };
    const W hiddenLeader { leader, us, 0, 0, false, 1, 1, false };
    const struct
    {
        const char* what;
        unsigned long holder;
        std::vector<W> windows;
        unsigned long expected;
    } cases[] = {
        { "nothing holds us", 0, { main }, 0 },
        { "a holder the server knows nothing of keeps the key", pluginWindow, { main }, pluginWindow },
        { "the only window of the process: the host's main window holds us", pluginWindow, { plugin, hiddenLeader }, pluginWindow },
        { "standing alone: the main window, though the plug-in window is larger", pluginWindow, { plugin, main }, mainWindow },
        { "standing alone among several: the largest", pluginWindow, { mixerWindow, plugin, main }, mainWindow },
        { "the group leader before a larger window",
          pluginWindow,
          { plugin, { mainWindow, us, 0, mainWindow, true, 300, 200, false }, mixerWindow },
          mainWindow },
        { "a group's leader named by its members",
          pluginWindow,
          { { pluginWindow, us, 0, mixer, true, 1400, 850, true }, main, { mixer, us, 0, 0, true, 500, 300, false } },
          mixer },
        { "a holder that leads its own group is the main window",
          pluginWindow,
          { { pluginWindow, us, 0, pluginWindow, true, 1400, 850, true }, main },
          pluginWindow },
        { "transient for the main window", pluginWindow, { { pluginWindow, us, mainWindow, 0, true, 1400, 850, true }, main, mixerWindow }, mainWindow },
        { "transient for a window that is transient for the main window: the end of the chain",
          pluginWindow,
          { { pluginWindow, us, mixer, 0, true, 1400, 850, true }, main, { mixer, us, mainWindow, 0, true, 600, 400, false } },
          mainWindow },
        { "transient hints in a loop stop", pluginWindow,
          { { pluginWindow, us, mixer, 0, true, 1400, 850, true }, { mixer, us, pluginWindow, 0, true, 600, 400, false } },
          mixer },
        { "transient for a window of another program: that window",
          pluginWindow,
          { { pluginWindow, other, otherMain, 0, true, 800, 600, true }, { otherMain, other, 0, 0, true, 1600, 900, false } },
          otherMain },
        { "a holder of another program keeps the key (a bridge shows the plug-in)",
          pluginWindow,
          { { pluginWindow, other, 0, 0, true, 800, 600, true }, main },
          pluginWindow },
        { "hidden windows, dialogs and other programs' windows are no main window",
          pluginWindow,
          { plugin, hiddenLeader, { mixer, us, pluginWindow, 0, true, 900, 900, false }, { otherMain, other, 0, 0, true, 1600, 900, false },
            { mainWindow, us, 0, 0, false, 1600, 1000, false } },
          pluginWindow },
        { "the plug-in's own dialogs are not the host's", pluginWindow, { plugin, { ourDialog, us, 0, 0, true, 1600, 1000, true }, main }, mainWindow },
        { "a window naming no process is not this one's", pluginWindow, { plugin, { otherMain, 0, 0, 0, true, 1600, 1000, false }, main }, mainWindow },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vt::platform::hostKeyTarget (c.holder, c.windows, us), c.expected) << c.what;
}
