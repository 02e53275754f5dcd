// Which window gets the Space meant for the host: the top-level window that holds ours.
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
