/*
 * These tests drive the update check from version text to the banner. Version parsing and reply
 * parsing are tested on plain strings, then runUpdateCheck and startUpdateCheck are run against a
 * loopback HTTP server whose replies each test chooses. The answers end up in an
 * UpdateCheckResult, which keeps the highest version and which UpdateBanner reads to decide
 * whether to show itself. Tests that need web hosts set them through a ScopedWebHosts object.
 */
#include "LoopbackHttpServer.h"
#include "NetworkTestSupport.h"
#include "editor/UpdateBanner.h"
#include "services/UpdateCheck.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using vt::test::LoopbackHttpServer;

TEST (UpdateCheck, VersionsCompareByTheirFourNumbers)
{
    for (const char* newer : { "0.9.9.2", "0.9.10", "1.0", "0.9.91", "1", " 2.x" })
        EXPECT_TRUE (vt::web::isNewerVersion (newer)) << newer;
    for (const char* notNewer : { "0.9.9.1", "0.9.9", "0.8", "", "abc", "0.9.9.1.7", "-1.0", "0..10" })
        EXPECT_FALSE (vt::web::isNewerVersion (notNewer)) << notNewer;
    const auto v = vt::web::parseVersion ("3..7.2.9");
    EXPECT_EQ (v, (vt::web::ParsedVersion { 3, 0, 7, 2 }));
    // A number too large for an int is clamped to the maximum instead of wrapping round.
    EXPECT_EQ (vt::web::parseVersion ("99999999999.1").major, std::numeric_limits<int>::max());
}

TEST (UpdateCheck, OnlyAnObjectWithALatestValueIsAnAnswer)
{
    struct Case
    {
        const char* body;
        const char* latest;
    };
    // A numeric value is accepted as its text, but a nested object is not. A bare 2.0 or an array
    // may be readable JSON and still gives an empty string, because only an object can carry the
    // answer.
    const Case cases[] = {
        { R"({"latest": "1.2.3"})", "1.2.3" },
        { R"({"latest": 1})", "1" },
        { R"({"latest": ""})", "" },
        { R"({"version": "2.0"})", "" },
        { R"(["1.0"])", "" },
        { "<html>not found</html>", "" },
        { "2.0", "" },
        { R"({"latest": {"v": 2}})", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vt::web::parseVersionReply (c.body), juce::String (c.latest)) << c.body;
}

TEST (UpdateCheck, TheHighestVersionSeenIsKept)
{
    UpdateCheckResult result;
    // The first version is stored even though it is older than the running build, so a true return
    // means stored, not that an update exists.
    EXPECT_TRUE (result.setLatestVersion ("0.9.9"));
    EXPECT_FALSE (result.isUpdateAvailable());
    EXPECT_TRUE (result.setLatestVersion ("0.9.9.2"));
    EXPECT_TRUE (result.isUpdateAvailable());
    EXPECT_FALSE (result.setLatestVersion ("0.9.9.1")); // a late, older reply
    EXPECT_EQ (result.getLatestVersion(), "0.9.9.2");
    EXPECT_TRUE (result.isUpdateAvailable());
    EXPECT_TRUE (result.setLatestVersion ("0.9.10"));
    EXPECT_EQ (result.getLatestVersion(), "0.9.10");
}

TEST (UpdateCheck, RepliesFromTheServer)
{
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Reply reply;
        const char* stored;
    };
    // The latest value in this body is valid, so only the size can explain an empty result.
    const juce::String huge = "{\"latest\": \"9.0\", \"pad\": \"" + juce::String::repeatedString ("x", 70 * 1024) + "\"}";
    const Case cases[] = {
        { "newer", { 200, R"({"latest": "1.2.3"})" }, "1.2.3" },
        { "not found", { 404, R"({"latest": "9.9"})" }, "" },
        { "not JSON", { 200, "Service Unavailable" }, "" },
        { "not an object", { 200, R"(["9.9"])" }, "" },
        { "oversized", { 200, huge }, "" },
        { "oversized without length", { 200, huge, {}, false, false }, "" },
        { "without length", { 200, R"({"latest": "3.0"})", {}, false, false }, "3.0" },
        { "redirected", { 302, "", "Location: /api/moved\r\n" }, "4.0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopbackHttpServer server ([&c] (const LoopbackHttpServer::Request& r)
        {
            // Only the redirected case asks for this path; its 4.0 shows that the redirect
            // target's body was used.
            if (r.path == "/api/moved")
                return LoopbackHttpServer::Reply { 200, R"({"latest": "4.0"})" };
            return c.reply;
        });
        UpdateCheckResult result;
        const vt::web::CancelToken token;
        vt::web::runUpdateCheck (result, server.baseUrl(), token);
        EXPECT_EQ (result.getLatestVersion(), juce::String (c.stored));
        const auto requests = server.requests();
        // Stops here when nothing arrived, since the next lines index the first request. With a
        // redirect, that first request is still /api/version.
        ASSERT_FALSE (requests.empty());
        EXPECT_EQ (requests[0].method, "GET");
        EXPECT_EQ (requests[0].path, "/api/version");
    }
}

TEST (UpdateCheck, RunsOnTheServicesOnlyWhenAVersionServerIsConfigured)
{
    LoopbackHttpServer server ([] (const auto&) { return LoopbackHttpServer::Reply { 200, R"({"latest": "5.0"})" }; });
    UpdateCheckResult result;
    {
        const vt::test::ScopedWebHosts none ({});
        EXPECT_FALSE (vt::web::startUpdateCheck (result));
        EXPECT_TRUE (vt::web::downloadPageUrl().isEmpty());
    }
    {
        const vt::test::ScopedWebHosts hosts ({ {}, server.baseUrl() });
        EXPECT_TRUE (vt::web::startUpdateCheck (result));
        // The check runs as a background job, so its result has to be waited for.
        EXPECT_TRUE (vt::test::waitUntil ([&] { return result.isUpdateAvailable(); }));
        // Only the second host is set here, and the download page falls back to it.
        EXPECT_EQ (vt::web::downloadPageUrl(), server.baseUrl() + "/plugins/veltrancio");
    }
    EXPECT_TRUE (vt::test::servicesIdle());
    EXPECT_EQ (result.getLatestVersion(), "5.0");
    // One connection in all proves that the start refused in the first block sent nothing.
    EXPECT_EQ (server.connectionCount(), 1);
}

TEST (UpdateBanner, ShowsOnceAnUpdateIsKnownAndOpensTheDownloadPage)
{
    // The two ports differ so that the address recorded at the end shows which host was used: the
    // first one.
    const vt::test::ScopedWebHosts hosts ({ "http://127.0.0.1:9", "http://127.0.0.1:8" });
    UpdateCheckResult result;
    UpdateBanner banner (result);
    juce::StringArray opened;
    banner.openPage = [&] (const juce::String& url) { opened.add (url); };
    EXPECT_FALSE (banner.isVisible());
    EXPECT_FALSE (banner.showIfUpdateAvailable());

    result.setLatestVersion ("1.0");
    EXPECT_TRUE (banner.showIfUpdateAvailable());
    EXPECT_TRUE (banner.isVisible());
    EXPECT_FALSE (banner.showIfUpdateAvailable()); // already shown

    banner.setBounds (0, 0, 600, 26);
    const auto image = vt::test::paintToImage (banner, 600, 26);
    EXPECT_EQ (image.getPixelAt (1, 13), juce::Colour (0xff22c55e));
    EXPECT_EQ (image.getPixelAt (300, 2), juce::Colour (0xff0f172a));
    // Counts light pixels instead of testing fixed ones, because glyph positions depend on the
    // font.
    int bright = 0; // the message text
    for (int x = 10; x < 200; ++x)
        for (int y = 0; y < 26; ++y)
            bright += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (bright, 30);
    const auto buttonFace = image.getPixelAt (600 - 86, 6);
    EXPECT_NE (buttonFace, juce::Colour (0xff0f172a));

    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // The press lies on the message, not on the button, and uses the right mouse button; it still
    // opens the page.
    banner.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 10.0f }, right,
                                        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &banner, &banner, juce::Time(), { 20.0f, 10.0f },
                                        juce::Time(), 1, false));
    EXPECT_EQ (opened, juce::StringArray ("http://127.0.0.1:9/plugins/veltrancio"));
}
