// The display's own record of which keys are down, asked for the computer keyboard's notes.
#include "platform/HostWindowKeys.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace
{
/** Key presses and releases through the X server's test extension, as a keyboard sends them.
    Loaded at run time; without a display or the extension nothing is ready. */
class ServerKeyboard
{
public:
    ServerKeyboard()
    {
        x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst = ::dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr || xtst == nullptr)
            return;
        open = reinterpret_cast<decltype (open)> (::dlsym (x11, "XOpenDisplay"));
        close = reinterpret_cast<decltype (close)> (::dlsym (x11, "XCloseDisplay"));
        sync = reinterpret_cast<decltype (sync)> (::dlsym (x11, "XSync"));
        toKeycode = reinterpret_cast<decltype (toKeycode)> (::dlsym (x11, "XKeysymToKeycode"));
        key = reinterpret_cast<decltype (key)> (::dlsym (xtst, "XTestFakeKeyEvent"));
        if (open != nullptr && close != nullptr && sync != nullptr && toKeycode != nullptr && key != nullptr)
            display = open (nullptr);
    }
    ~ServerKeyboard()
    {
        if (display != nullptr)
            close (display);
        for (void* lib : { xtst, x11 })
            if (lib != nullptr)
                ::dlclose (lib);
    }
    ServerKeyboard (const ServerKeyboard&) = delete;
    ServerKeyboard& operator= (const ServerKeyboard&) = delete;

    bool ready() const { return display != nullptr; }

    /** Presses or releases the key of a symbol; returns once the server has done it. */
    void set (unsigned long keysym, bool down)
    {
        key (display, toKeycode (display, keysym), down ? 1 : 0, 0);
        sync (display, 0);
    }

private:
    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    void* (*open) (const char*) = nullptr;
    int (*close) (void*) = nullptr;
    int (*sync) (void*, int) = nullptr;
    unsigned char (*toKeycode) (void*, unsigned long) = nullptr;
    int (*key) (void*, unsigned, int, unsigned long) = nullptr;
};
} // namespace

// A letter key reads held from its press to its release, asked by its lower- or upper-case
// symbol, and another key's press says nothing of it.
TEST (KeysHeldOnServer, ALetterReadsHeldFromItsPressToItsRelease)
{
    // Pressing keys on a shared display would type into other tests' windows.
    if (const char* own = std::getenv ("VELTRANCIO_PRIVATE_DISPLAY"); own == nullptr || std::string_view (own) != "1")
        GTEST_SKIP() << "runs on a display of its own";
    ServerKeyboard keyboard;
    ASSERT_TRUE (keyboard.ready()) << "the private display takes test key events";

    EXPECT_EQ (vt::platform::isKeyHeldOnServer ('z'), std::optional<bool> (false));
    keyboard.set ('z', true);
    EXPECT_EQ (vt::platform::isKeyHeldOnServer ('z'), std::optional<bool> (true));
    EXPECT_EQ (vt::platform::isKeyHeldOnServer ('Z'), std::optional<bool> (true)) << "the framework's upper-case code";
    EXPECT_EQ (vt::platform::isKeyHeldOnServer ('x'), std::optional<bool> (false));
    keyboard.set ('x', true);
    keyboard.set ('x', false);
    EXPECT_EQ (vt::platform::isKeyHeldOnServer ('z'), std::optional<bool> (true));
    keyboard.set ('z', false);
    EXPECT_EQ (vt::platform::isKeyHeldOnServer ('z'), std::optional<bool> (false));
    EXPECT_EQ (vt::platform::isKeyHeldOnServer (0x10ffffff), std::nullopt) << "a symbol no key types";
}
