#pragma once
// An X display for GUI tests: the session's own when there is one, otherwise a
// private Xvfb started for the test and stopped after it. Xlib is loaded with
// dlopen so the test host links nothing but the C library.
#include <cstdlib>
#include <memory>
#include <string>

namespace vt::test
{
/** X protocol errors seen by the process while a display was open. */
int& xErrorCount();

class XDisplayForTests
{
public:
    XDisplayForTests();
    ~XDisplayForTests();
    XDisplayForTests (const XDisplayForTests&) = delete;
    XDisplayForTests& operator= (const XDisplayForTests&) = delete;

    /** Empty when a display is ready, otherwise why not. */
    const std::string& problem() const { return why; }

    unsigned long createWindow (int width, int height);
    void destroyWindow (unsigned long window);
    /** Children of a window, after a round trip to the server. */
    int countChildren (unsigned long window);
    /** Size of the first child of a window; false when it has none. */
    bool firstChildSize (unsigned long window, unsigned& width, unsigned& height);
    /** How many different colours a grid of samples over the first child of a
        window shows (0 when it has none): a painted editor shows several. */
    int coloursOfFirstChild (unsigned long window);

private:
    struct Xlib;
    std::unique_ptr<Xlib> x;
    void* display = nullptr;
    int xvfbPid = -1;
    std::string why;
};
}
