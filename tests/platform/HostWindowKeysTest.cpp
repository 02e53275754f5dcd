// Which window gets the Space meant for the host: the top-level window that holds ours, or the
// host's main window when that one is a plug-in window of its own.
#include "platform/HostWindowKeys.h"

#include <gtest/gtest.h>

using vt::platform::AncestorWindow;
using vt::platform::hostTopLevelAmong;
using vt::platform::WindowType;

// The chain is walked from our window outwards. A marked window is the top-level, even with a
// frame around it; without a mark the last in the chain, the root's child, takes its place. If
// that window is our own, no host holds us and the answer is 0.
TEST (HostWindowKeys, TheHostsTopLevelHoldsOursOrNothingDoes)
{
    // The ids are distinct and not 0, since 0 is the answer for no host window.
    constexpr unsigned long own = 11, hostInner = 22, hostTop = 33, frame = 44;
    const struct
    {
        const char* what;
        // The flag beside an id is the mark that tells a managed top-level from the frame around
        // it.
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
    // The process id given to hostKeyTarget as its own, and that of some other program.
    constexpr long us = 4242, other = 777;
    constexpr unsigned long pluginWindow = 100, mainWindow = 200, mixer = 300, leader = 400, ourDialog = 500, otherMain = 600;
    using W = vt::platform::TopLevelWindow;
    // id, pid, transient for, group leader, mapped, width, height, holds the plug-in
    const W plugin { pluginWindow, us, 0, 0, true, 1400, 850, true };
    // At 1000 × 700 it is smaller than the plug-in's 1400 × 850 but larger than the mixer's 600 ×
    // 400, so picking the largest window works only once the plug-in's own is left out.
    const W main { mainWindow, us, 0, 0, true, 1000, 700, false };
    const W mixerWindow { mixer, us, 0, 0, true, 600, 400, false };
    // Not mapped, so it can never be the main window, though it belongs to the process.
    const W hiddenLeader { leader, us, 0, 0, false, 1, 1, false };
    // Together the rows set an order of choice. A transient hint on the holder is followed first,
    // even into another program; a holder of another process without one, or one that leads its
    // own group, keeps the key. Otherwise the candidates are this process's mapped windows that do
    // not hold the plug-in and are not dialogs. Among them the window manager's list comes before
    // the group leader, and the leader before size. A known creation order also comes before size.
    const struct
    {
        const char* what;
        // The top-level window found to hold the plug-in. It is also the fallback: when hidden
        // windows, dialogs and other programs' windows are all ruled out, 100 goes in and 100
        // comes out.
        unsigned long holder;
        // The order in the vector is not the order of preference: several rows put the wrong
        // window first. A creationOrder of 0 means unknown and loses to 7, even for a larger
        // window. In the row with a client list, index 0 is the plug-in's own window, so index 1
        // wins over index 2 although it was made later (8 against 3).
        std::vector<W> windows;
        // For the looped hints the walk goes from 100 to 300, would return to 100, and so ends at
        // 300.
        unsigned long expected;
    } cases[] = {
        { "nothing holds us", 0, { main }, 0 },
        { "a holder the server knows nothing of keeps the key", pluginWindow, { main }, pluginWindow },
        { "the only window of the process: the host's main window holds us", pluginWindow, { plugin, hiddenLeader }, pluginWindow },
        { "standing alone: the main window, though the plug-in window is larger", pluginWindow, { plugin, main }, mainWindow },
        { "standing alone among several, nothing known of their order: the largest", pluginWindow, { mixerWindow, plugin, main }, mainWindow },
        { "no window manager: the first made, though a later one is larger",
          pluginWindow,
          { plugin, { .id = mainWindow, .pid = us, .mapped = true, .width = 800, .height = 600, .creationOrder = 4 },
            { .id = mixer, .pid = us, .mapped = true, .width = 1500, .height = 950, .creationOrder = 9 } },
          mainWindow },
        { "a window of a known order before one made by another connection",
          pluginWindow,
          { plugin, { .id = mixer, .pid = us, .mapped = true, .width = 1500, .height = 950, .creationOrder = 0 },
            { .id = mainWindow, .pid = us, .mapped = true, .width = 800, .height = 600, .creationOrder = 7 } },
          mainWindow },
        { "the window manager's list: the first mapped, though made later and smaller",
          pluginWindow,
          { { .id = pluginWindow, .pid = us, .mapped = true, .width = 1400, .height = 850, .holdsPlugin = true, .clientListIndex = 0 },
            { .id = mixer, .pid = us, .mapped = true, .width = 1500, .height = 950, .clientListIndex = 2, .creationOrder = 3 },
            { .id = mainWindow, .pid = us, .mapped = true, .width = 800, .height = 600, .clientListIndex = 1, .creationOrder = 8 } },
          mainWindow },
        { "the window manager's list before a group's leader",
          pluginWindow,
          { { .id = pluginWindow, .pid = us, .groupLeader = mixer, .mapped = true, .width = 1400, .height = 850, .holdsPlugin = true, .clientListIndex = 0 },
            { .id = mainWindow, .pid = us, .mapped = true, .width = 800, .height = 600, .clientListIndex = 1 },
            { .id = mixer, .pid = us, .mapped = true, .width = 1500, .height = 950, .clientListIndex = 2 } },
          mainWindow },
        { "a window typed as a dialog or utility is left out, though made first and larger",
          pluginWindow,
          { plugin, { .id = mixer, .pid = us, .mapped = true, .width = 1500, .height = 950, .creationOrder = 1, .type = WindowType::other },
            { .id = mainWindow, .pid = us, .mapped = true, .width = 800, .height = 600, .creationOrder = 2, .type = WindowType::normal } },
          mainWindow },
        { "without a type, a window transient for one we do not know is a dialog",
          pluginWindow,
          { plugin, { .id = mixer, .pid = us, .transientFor = leader, .mapped = true, .width = 1500, .height = 950, .creationOrder = 1 },
            { .id = mainWindow, .pid = us, .mapped = true, .width = 800, .height = 600, .creationOrder = 2 } },
          mainWindow },
        { "typed normal, a window transient for one we do not know stands alone",
          pluginWindow,
          { plugin,
            { .id = mixer, .pid = us, .transientFor = leader, .mapped = true, .width = 1500, .height = 950, .creationOrder = 1, .type = WindowType::normal },
            { .id = mainWindow, .pid = us, .mapped = true, .width = 800, .height = 600, .creationOrder = 2 } },
          mixer },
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
    // The process id is passed in, so the rows need no real windows or processes.
    for (const auto& c : cases)
        EXPECT_EQ (vt::platform::hostKeyTarget (c.holder, c.windows, us), c.expected) << c.what;
}

// Names are taken in the order the window lists them, and those that are not standard are passed
// over, so a KDE override before the normal type changes nothing. A dialog type listed before the
// normal one wins. A list with no standard name gives unset, which differs from other:
// hostKeyTarget then lets the transient hint decide whether the window is a dialog.
TEST (HostWindowKeys, TheFirstStandardTypeNameDecidesWhetherAWindowIsNormal)
{
    const struct
    {
        // The window's own order of preference, so swapping two names can change the answer.
        std::vector<std::string> names;
        WindowType expected;
    } cases[] = {
        { {}, WindowType::unset },
        { { "_NET_WM_WINDOW_TYPE_NORMAL" }, WindowType::normal },
        { { "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL" }, WindowType::normal },
        { { "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" }, WindowType::unset },
        { { "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_NORMAL" }, WindowType::other },
        { { "_NET_WM_WINDOW_TYPE_UTILITY" }, WindowType::other },
        { { "_NET_WM_WINDOW_TYPE_SPLASH" }, WindowType::other },
    };
    // The rows have no description, so a failure prints the names themselves.
    for (const auto& c : cases)
        EXPECT_EQ (vt::platform::windowTypeNamed (c.names), c.expected) << ::testing::PrintToString (c.names);
}

// Ids of one connection count up from its base; another connection's ids say nothing of when
// its windows were made.
TEST (HostWindowKeys, CreationOrderIsKnownForWindowsOfTheHoldersConnection)
{
    // The mask covers the part of an id that counts up within a connection. The holder 0x200112
    // thus splits into the base 0x200000 and the count 0x112, and a window is comparable with it
    // only if it has the same base.
    constexpr unsigned long mask = 0x1fffff, holder = 0x200112;
    // The order is the masked count plus one: 0x200005 gives 5 + 1 = 6, and 0x200400 gives 0x401.
    // The added one keeps the connection's first window, with count 0, apart from the 0 that means
    // unknown.
    const struct
    {
        const char* what;
        // With a mask of 0 the base cannot be told from the count, so even an id that shares the
        // holder's base gets 0.
        unsigned long window, resourceMask, expected;
    } cases[] = {
        { "made before the holder", 0x200005, mask, 6 },
        { "made after the holder", 0x200400, mask, 0x401 },
        { "the connection's first window", 0x200000, mask, 1 },
        { "another connection's window", 0x400005, mask, 0 },
        { "no mask known", 0x200005, 0, 0 },
    };
    // These are the values hostKeyTarget compares as creationOrder, where the lowest one above 0
    // is the window made first.
    for (const auto& c : cases)
        EXPECT_EQ (vt::platform::creationOrderOf (c.window, holder, c.resourceMask), c.expected) << c.what;
}
