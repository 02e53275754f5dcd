// Space with the roll's "Space: DAW" switch drives the host's own transport: through the
// host's transport-control extension when it offers one, else by a Space key sent to the
// host's window. The editor is embedded in a window of this test, clicked and sent Space,
// as a musician's keyboard would.
#include "EmbeddedEditorSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace vt::test;

namespace
{
/** One long note, so that the sketch's own playback runs for a while once started. */
std::string sketchWithSpaceSwitch (bool spaceToHost, bool performTool)
{
    const std::string attributes = std::string (" spaceBarDAW=\"") + (spaceToHost ? "1" : "0") + "\" uiTool=\"" + (performTool ? "6" : "0") + "\"";
    return stateDocument ("<Notes><Note nn=\"60\" start=\"0\" len=\"32\" vel=\"100\"/></Notes>", attributes);
}

/** A point in the roll's toolbar band left of its centre controls, where a click does
    nothing but give the roll the keyboard (editor coordinates at its default size). */
constexpr int rollToolbarX = 206, rollToolbarY = 74;

class ClapHostTransport : public ::testing::Test, protected EmbeddedEditorSession
{
protected:
    void open (const char* transportControl, bool spaceToHost, bool performTool = false)
    {
        // A musician who has used the plug-in before: the first-run chooser stays away.
        SessionSetup setup;
        setup.settingsJson = "{\"showModeOnboarding\": false}";
        setup.options.transportControl = transportControl;
        setup.document = sketchWithSpaceSwitch (spaceToHost, performTool);
        setup.windowWidth = 1500;
        setup.windowHeight = 1000;
        openSession (setup);
    }

    void TearDown() override { closeSession(); }

    /** What the musician does: a click in the roll, then Space. */
    void pressSpaceInTheRoll()
    {
        display->click (editorWindow, rollToolbarX, rollToolbarY);
        display->pressSpace (editorWindow);
    }

    /** The host's main window (900 x 600), made by this process as the window that holds the
        plug-in's is, standing apart from it. */
    unsigned long mainWindowApart()
    {
        const long us = static_cast<long> (::getpid());
        const auto mainWindow = display->createWindow (900, 600);
        display->setProcessId (parent, us);
        display->setProcessId (mainWindow, us);
        return mainWindow;
    }

    /** Lets the editor handle whatever else it might do, then reports whether the sketch's
        own playback runs: its note comes out within a few blocks. */
    bool sketchPlaysItself()
    {
        host->pumpFor (plugin, 300);
        for (int block = 0; block < 20; ++block)
        {
            InputEvents in;
            OutputEvents out;
            StereoOutput audio (testBlockSize);
            processBlock (plugin, testBlockSize, in, out, audio, nullptr, steadyTime += testBlockSize);
            for (const auto& ev : out.events)
            {
                if (ev.header().type != CLAP_EVENT_MIDI)
                    continue;
                clap_event_midi_t m;
                std::memcpy (&m, ev.bytes.data(), sizeof (m));
                if ((m.data[0] & 0xf0) == 0x90 && m.data[1] == 60 && m.data[2] > 0)
                    return true;
            }
        }
        return false;
    }

    int64_t steadyTime = 0;
};
} // namespace

// Every revision of the extension, the draft among them: the older ones lack only functions
// we never call.
class ClapTransportRevisions : public ClapHostTransport, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (ClapTransportRevisions, SpaceAsksTheHostToTogglePlayAndDoesNotPlayLocally)
{
    open (GetParam(), true);
    if (IsSkipped() || HasFatalFailure())
        return;
    pressSpaceInTheRoll();
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return ! host->transportRequests.empty(); }));
    EXPECT_FALSE (sketchPlaysItself());
    EXPECT_EQ (host->transportRequests, std::vector<std::string> { "toggle_play" });
    EXPECT_EQ (host->transportRequestsOffMain, 0) << "transport requests belong on the host's main thread";
    EXPECT_EQ (display->keysReceivedBy (parent).spacePresses, 0) << "no key for a host that takes requests";
}

INSTANTIATE_TEST_SUITE_P (Revisions, ClapTransportRevisions, ::testing::Values (CLAP_EXT_TRANSPORT_CONTROL, CLAP_EXT_TRANSPORT_CONTROL_1,
                                                                                  CLAP_EXT_TRANSPORT_CONTROL_DRAFT));

TEST_F (ClapHostTransport, CountInEndsByAskingTheHostToStart)
{
    open (CLAP_EXT_TRANSPORT_CONTROL, true, true);
    if (IsSkipped() || HasFatalFailure())
        return;
    pressSpaceInTheRoll();
    // Four clicks at 120 BPM (the host gave no tempo), then the request.
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return ! host->transportRequests.empty(); }, 10000));
    EXPECT_FALSE (sketchPlaysItself());
    EXPECT_EQ (host->transportRequests, std::vector<std::string> { "start" });
    EXPECT_EQ (host->transportRequestsOffMain, 0);
}

TEST_F (ClapHostTransport, WithTheSwitchOffSpacePlaysTheSketch)
{
    open (CLAP_EXT_TRANSPORT_CONTROL, false);
    if (IsSkipped() || HasFatalFailure())
        return;
    const int wakes = host->processRequests.load();
    pressSpaceInTheRoll();
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return host->processRequests.load() > wakes; })) << "playback never asked to be processed";
    EXPECT_TRUE (sketchPlaysItself());
    EXPECT_TRUE (host->transportRequests.empty());
}

// A host without the extension: Space goes on to the host's top-level window, once.
TEST_F (ClapHostTransport, WithoutTheExtensionTheHostWindowGetsOneSpace)
{
    open (nullptr, true);
    if (IsSkipped() || HasFatalFailure())
        return;
    pressSpaceInTheRoll();
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return display->keysReceivedBy (parent).spaceReleases > 0; }))
        << "the host's window got no Space";
    EXPECT_FALSE (sketchPlaysItself());
    const auto keys = display->keysReceivedBy (parent);
    EXPECT_EQ (keys.spacePresses, 1);
    EXPECT_EQ (keys.spaceReleases, 1);
    EXPECT_EQ (keys.otherKeys, 0);
    EXPECT_TRUE (host->transportRequests.empty());
}

// A host that shows the plug-in in a window of its own, standing apart from its main window:
// the key goes to the main window of the host's process, or to the window the plug-in's
// window names as its owner.
TEST_F (ClapHostTransport, APluginWindowStandingApartHandsTheSpaceToTheHostsMainWindow)
{
    open (nullptr, true);
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto mainWindow = mainWindowApart();
    pressSpaceInTheRoll();
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return display->keysReceivedBy (mainWindow).spaceReleases > 0; }))
        << "the host's main window got no Space";
    EXPECT_EQ (display->keysReceivedBy (mainWindow).spacePresses, 1);
    EXPECT_EQ (display->keysReceivedBy (parent).spacePresses, 0) << "the plug-in's window means nothing to the host";
    EXPECT_EQ (display->inputFocus(), editorWindow) << "the main window had the keyboard for the key only";

    const auto owner = display->createWindow (300, 200);
    display->setTransientFor (parent, owner);
    pressSpaceInTheRoll();
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return display->keysReceivedBy (owner).spaceReleases > 0; }))
        << "the window named as the owner got no Space";
    EXPECT_EQ (display->keysReceivedBy (owner).spacePresses, 1);
    EXPECT_EQ (display->keysReceivedBy (mainWindow).spacePresses, 1);
    EXPECT_EQ (display->keysReceivedBy (parent).spacePresses, 0);
    EXPECT_FALSE (sketchPlaysItself());
    display->destroyWindow (owner);
    display->destroyWindow (mainWindow);
}

// A host showing several top-level windows of its own besides the plug-in's: the key and the
// keyboard lent for it go to the host's main window, the one mapped first as a window
// manager lists them, or without such a list the one made first, never merely the largest
// nor one typed as a utility window; the keyboard then comes back to the roll.
TEST_F (ClapHostTransport, TheKeyGoesToTheHostsMainWindowNotItsLargestWindow)
{
    open (nullptr, true);
    if (IsSkipped() || HasFatalFailure())
        return;
    const struct
    {
        const char* what;
        bool mainMadeFirst;   // else the other window is made first
        const char* otherType; // the other window's _NET_WM_WINDOW_TYPE, if any
        bool clientList;      // a window manager's list naming the main window before the other
    } cases[] = {
        { "no window manager, the main window made first", true, nullptr, false },
        { "no window manager, a utility window made first", false, "_NET_WM_WINDOW_TYPE_UTILITY", false },
        { "a window manager mapped the main window first", true, nullptr, true },
        { "a window manager mapped the main window first, though it was made later", false, nullptr, true },
    };
    const long us = static_cast<long> (::getpid());
    display->setProcessId (parent, us);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        unsigned long mainWindow = 0, other = 0;
        if (c.mainMadeFirst)
            mainWindow = display->createWindow (800, 600);
        other = display->createWindow (1200, 950);
        if (! c.mainMadeFirst)
            mainWindow = display->createWindow (800, 600);
        display->setProcessId (mainWindow, us);
        display->setProcessId (other, us);
        if (c.otherType != nullptr)
            display->setWindowType (other, c.otherType);
        if (c.clientList)
            display->setClientList ({ parent, mainWindow, other });

        pressSpaceInTheRoll();
        EXPECT_TRUE (host->pumpUntil (plugin, [&] { return display->keysReceivedBy (mainWindow).spaceReleases > 0; }))
            << "the host's main window got no Space";
        EXPECT_EQ (display->keysReceivedBy (mainWindow).spacePresses, 1);
        EXPECT_EQ (display->keysReceivedBy (other).spacePresses, 0);
        EXPECT_EQ (display->keysReceivedBy (parent).spacePresses, 0);
        EXPECT_GE (display->keysReceivedBy (mainWindow).focusIns, 1) << "the keyboard was not lent to the main window";
        EXPECT_EQ (display->keysReceivedBy (other).focusIns, 0);
        EXPECT_EQ (display->inputFocus(), editorWindow) << "the keyboard came back to the roll";

        display->setClientList ({});
        display->destroyWindow (other);
        display->destroyWindow (mainWindow);
    }
    EXPECT_FALSE (sketchPlaysItself());
}

// The key held down repeats its press: the host is asked once, and again after the release.
TEST_F (ClapHostTransport, AHeldSpaceAsksTheHostOnce)
{
    open (CLAP_EXT_TRANSPORT_CONTROL_DRAFT, true);
    if (IsSkipped() || HasFatalFailure())
        return;
    display->click (editorWindow, rollToolbarX, rollToolbarY);
    for (int press = 0; press < 6; ++press)
    {
        display->spaceKey (editorWindow, true);
        host->pumpFor (plugin, 30);
    }
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return ! host->transportRequests.empty(); }));
    display->spaceKey (editorWindow, false);
    host->pumpFor (plugin, 100);
    EXPECT_EQ (host->transportRequests.size(), 1u) << "held: one request";

    display->pressSpace (editorWindow);
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return host->transportRequests.size() >= 2; })) << "pressed again: a second request";
    EXPECT_EQ (host->transportRequests, (std::vector<std::string> { "toggle_play", "toggle_play" }));
}

// The musician's own key, held, for a host whose plug-in window stands apart from its main
// window, without a window manager: the server repeats the key, the keyboard is lent to the
// main window for each Space and comes back while the key is still down, and the window may
// handle a release late, when its message loop was held up until the next press was down too.
// Each hold is one Space for the host's main window, and none is lost.
TEST_F (ClapHostTransport, EachHoldOfTheKeyboardsSpaceIsOneSpaceForTheHost)
{
    open (nullptr, true);
    if (IsSkipped() || HasFatalFailure())
        return;
    // The display's own keyboard and focus are shared by every window on it: this runs only on
    // a display of its own, where no other test's window takes the key.
    const char* privateDisplay = std::getenv ("VELTRANCIO_PRIVATE_DISPLAY");
    if (! display->isOwnServer() && (privateDisplay == nullptr || std::string (privateDisplay) != "1"))
        GTEST_SKIP() << "runs on a display of its own";
    const auto mainWindow = mainWindowApart();
    display->click (editorWindow, rollToolbarX, rollToolbarY);
    ASSERT_TRUE (host->pumpUntil (plugin, [&] { return display->inputFocus() == editorWindow; }, 5000)) << "the roll has no keyboard";

    struct SpaceUpAtTheEnd // the display's keyboard is shared: Space never stays down for the tests after
    {
        XDisplayForTests& d;
        ~SpaceUpAtTheEnd() { d.spaceOnKeyboard (false); }
    } const spaceUp { *display };
    if (! display->spaceOnKeyboard (true))
        GTEST_SKIP() << "the display cannot press keys (no XTEST extension)";
    const auto spaces = [&] { return display->keysReceivedBy (mainWindow).spacePresses; };
    using namespace std::chrono_literals;

    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return spaces() >= 1; })) << "the first hold sent no Space";
    host->pumpFor (plugin, 1200); // past the repeat delay: the key repeats
    EXPECT_EQ (spaces(), 1) << "held: one Space";

    // Nothing is handled while the key goes up and, a moment later, down again.
    display->spaceOnKeyboard (false);
    std::this_thread::sleep_for (150ms);
    display->spaceOnKeyboard (true);
    std::this_thread::sleep_for (50ms);
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return spaces() >= 2; })) << "the second hold was lost";
    host->pumpFor (plugin, 1000);
    display->spaceOnKeyboard (false);
    host->pumpFor (plugin, 200);
    EXPECT_EQ (spaces(), 2) << "held: one Space";

    const auto beforeThird = spaces();
    display->spaceOnKeyboard (true);
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return spaces() > beforeThird; })) << "the third hold sent no Space";
    host->pumpFor (plugin, 300);
    display->spaceOnKeyboard (false);
    EXPECT_TRUE (host->pumpUntil (plugin, [&] { return display->keysReceivedBy (mainWindow).spaceReleases >= 3; }))
        << "the third release never came";
    host->pumpFor (plugin, 200);
    const auto keys = display->keysReceivedBy (mainWindow);
    EXPECT_EQ (keys.spacePresses, 3);
    EXPECT_EQ (keys.spaceReleases, 3) << "each Space sent is pressed and released";
    EXPECT_EQ (display->keysReceivedBy (parent).spacePresses, 0);
    EXPECT_EQ (display->inputFocus(), editorWindow) << "the keyboard came back to the roll";
    EXPECT_FALSE (sketchPlaysItself());
    display->destroyWindow (mainWindow);
}
