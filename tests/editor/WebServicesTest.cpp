/*
 * These tests cover the HTTP client, the background jobs of WebServices, the usage heartbeat and
 * the download of the synth compatibility list. Most run against a loopback server that records
 * requests, so they can check what was sent as well as what came back. Jobs run off the message
 * thread and receive a CancelToken, while a downloaded list is merged into the SynthDatabase on
 * the message thread. The tests therefore wait for a request, then for idle services, and then run
 * the pending messages before they check the outcome.
 */
#include "LoopbackHttpServer.h"
#include "NetworkTestSupport.h"
#include "support/TempFolder.h"
#include "core/CompatListConnection.h"
#include "services/GlobalSettings.h"
#include "services/UsageHeartbeat.h"
#include "services/HttpClient.h"
#include "services/SynthCompatDownload.h"
#include "services/UpdateCheck.h"

#include <gtest/gtest.h>

using vt::test::LoopbackHttpServer;
using vt::web::HttpError;

namespace
{
// The set fourth field holds the answer back, so a client of this server waits until it is
// cancelled or times out.
LoopbackHttpServer::Reply stall (const LoopbackHttpServer::Request&) { return { 200, {}, {}, true }; }
LoopbackHttpServer::Reply ok (const LoopbackHttpServer::Request&) { return { 200, "{}" }; }
} // namespace

TEST (HttpClient, RefusesWhatItCannotSpeak)
{
    const vt::web::CancelToken token;
    struct Case
    {
        const char* url;
        HttpError error;
    };
    // https is a well-formed address that gets its own error, while the rest count as bad
    // addresses: another scheme, no host, a port above 65535, a port with a letter in it and a
    // host with a space.
    const Case cases[] = {
        { "https://127.0.0.1:1/x", HttpError::unsupportedScheme },
        { "ftp://127.0.0.1/x", HttpError::badUrl },
        { "http://", HttpError::badUrl },
        { "http://127.0.0.1:99999/", HttpError::badUrl },
        { "http://127.0.0.1:8x/", HttpError::badUrl },
        { "http://bad host/", HttpError::badUrl },
    };
    for (const auto& c : cases)
    {
        vt::web::HttpRequest request;
        request.url = c.url;
        EXPECT_EQ (vt::web::sendHttpRequest (request, token).error, c.error) << c.url;
    }

    // A port nobody listens on: the connection is refused, quickly and quietly.
    juce::StreamingSocket probe;
    // Port 0 lets the system pick a free port. It must be read while the socket is open, and
    // closing the socket then leaves a port without a listener.
    ASSERT_TRUE (probe.createListener (0, "127.0.0.1"));
    const auto closedPort = probe.getBoundPort();
    probe.close();
    vt::web::HttpRequest request;
    request.url = "http://127.0.0.1:" + juce::String (closedPort) + "/";
    EXPECT_EQ (vt::web::sendHttpRequest (request, token).error, HttpError::connect);
}

TEST (HttpClient, RedirectsAreFollowedUpToTheLimit)
{
    LoopbackHttpServer server ([] (const LoopbackHttpServer::Request& r)
    {
        // Each answer points to the next number, /hop0 to /hop1 and so on, so the chain never ends
        // by itself.
        const int hop = r.path.getTrailingIntValue();
        return LoopbackHttpServer::Reply { 307, "", "Location: /hop" + juce::String (hop + 1) + "\r\n" };
    });
    const vt::web::CancelToken token;
    vt::web::HttpRequest request;
    request.url = server.baseUrl() + "/hop0";
    request.maxRedirects = 3;
    EXPECT_EQ (vt::web::sendHttpRequest (request, token).error, HttpError::tooManyRedirects);
    // The first request plus three followed redirects makes four; the redirect in the fourth
    // answer, to /hop4, is the one refused.
    EXPECT_EQ (server.requests().size(), 4u);
}

TEST (HttpClient, AStalledServerIsCancelledNotWaitedOut)
{
    LoopbackHttpServer server (stall);
    vt::web::CancelToken token;
    vt::web::HttpResponse response;
    std::thread client ([&]
    {
        vt::web::HttpRequest request;
        request.url = server.baseUrl() + "/api/version";
        // Ten minutes is far longer than the test should take, so a prompt end can only come from
        // the cancel.
        request.timeoutMs = 600000;
        response = vt::web::sendHttpRequest (request, token);
    });
    // Waiting for the request makes sure the cancel hits a client that is already waiting for its
    // answer, not one that has yet to connect.
    ASSERT_TRUE (server.waitForRequests (1));
    token.cancel();
    // The client thread writes response, so it may be read only after the join.
    client.join();
    EXPECT_EQ (response.error, HttpError::cancelled);
}

TEST (WebServices, TheLastLeaseStopsAndJoinsEveryJob)
{
    LoopbackHttpServer server (stall);
    auto& services = vt::web::WebServices::getInstance();
    {
        const vt::web::WebServices::Lease lease;
        const juce::String url = server.baseUrl() + "/api/version";
        // The address is captured by value, so the job does not depend on a local of the inner
        // block.
        services.start ([url] (const vt::web::CancelToken& token)
        {
            vt::web::HttpRequest request;
            request.url = url;
            request.timeoutMs = 600000;
            vt::web::sendHttpRequest (request, token);
        });
        // This job waits on its token alone and makes no request, which is why two jobs run but
        // only one request is awaited. Both would last ten minutes if the end of the lease did not
        // cancel them.
        services.start ([] (const vt::web::CancelToken& token) { token.waitFor (600000); });
        ASSERT_TRUE (server.waitForRequests (1));
        EXPECT_EQ (services.countRunning(), 2);
    }
    EXPECT_EQ (services.countRunning(), 0); // joined before the lease's destructor returned
    // A non-zero return means the job was accepted, so the stop at the end of the last lease is
    // not permanent.
    EXPECT_NE (services.start ([] (const vt::web::CancelToken&) {}), 0u) << "accepts jobs again";
    EXPECT_TRUE (vt::test::servicesIdle());
}

TEST (UsageHeartbeat, PostsTheReportToTheSite)
{
    const vt::test::TempFolder temp;
    LoopbackHttpServer server (ok);
    const vt::test::ScopedWebHosts hosts ({ server.baseUrl(), "http://127.0.0.1:1" });
    UsageHeartbeat heartbeat;
    heartbeat.start (UsageHeartbeat::configuredHost(), 0);
    // The heartbeat is sent in the background even with a delay of 0, so stop must come after the
    // request has arrived or it could cancel the send.
    ASSERT_TRUE (server.waitForRequests (1));
    heartbeat.stop();

    const auto request = server.requests().front();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.path, "/api/heartbeat");
    EXPECT_EQ (request.headers.getValue ("Content-Type", {}), "application/json");
    EXPECT_EQ (request.headers.getValue ("Host", {}), "127.0.0.1:" + juce::String (server.port()));
    const auto body = juce::JSON::parse (request.body);
    auto* obj = body.getDynamicObject();
    ASSERT_NE (obj, nullptr) << request.body;
    const char* keys[] = { "session_id", "version", "os", "daw" };
    // The loop below reads names by index, so the count must be right first. It also fixes the
    // order of the keys, not just their presence.
    ASSERT_EQ (obj->getProperties().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (obj->getProperties().getName (i).toString(), juce::String (keys[i]));
    EXPECT_EQ (body["session_id"].toString(), GlobalSettings::getInstance().sessionId);
    EXPECT_EQ (body["session_id"].toString().length(), 32);
    EXPECT_EQ (body["version"].toString(), "0.9.91");
    EXPECT_EQ (body["os"].toString(), "Linux");
    EXPECT_TRUE (body["daw"].toString().isNotEmpty());
    EXPECT_FALSE (request.body.containsAnyOf ("\r\n"));
    // An empty host name is reported as "Unknown DAW", so the field is never blank.
    EXPECT_TRUE (UsageHeartbeat::buildBody ("x", {}).contains ("Unknown DAW"));
}

TEST (UsageHeartbeat, TheDelayIsCancellable)
{
    const vt::test::TempFolder temp;
    LoopbackHttpServer server (ok);
    UsageHeartbeat heartbeat;
    // With a delay of one hour, the heartbeat is still waiting when stop is called, and no
    // connection may have been made.
    heartbeat.start (server.baseUrl(), 60 * 60 * 1000);
    EXPECT_TRUE (heartbeat.isRunning());
    heartbeat.stop();
    EXPECT_FALSE (heartbeat.isRunning());
    EXPECT_EQ (server.connectionCount(), 0);
}

TEST (WebServices, NothingIsSentWithoutAConfiguredHost)
{
    const vt::test::TempFolder temp;
    LoopbackHttpServer server (ok);
    // The server is running but no host points to it, so any connection it counts would be a
    // request sent without configuration.
    const vt::test::ScopedWebHosts none ({});
    UsageHeartbeat heartbeat;
    heartbeat.start (UsageHeartbeat::configuredHost(), 0);
    EXPECT_FALSE (heartbeat.isRunning());
    UpdateCheckResult result;
    EXPECT_FALSE (vt::web::startUpdateCheck (result));
    SynthDatabase db;
    vt::web::connectCompatListDownload (db);
    db.startCompatListDownload();
    // The database counts the download as started even though no job was run for it.
    EXPECT_TRUE (db.hasStartedCompatListDownload());
    EXPECT_EQ (vt::web::WebServices::getInstance().countRunning(), 0);
    EXPECT_EQ (server.connectionCount(), 0);
}

TEST (SynthCompatList, RecordsAreReadOneByOne)
{
    // Names are trimmed and lower-cased, and a record without a usable text name is dropped, as
    // with "" or 12. Notes may be missing and become empty. When two names match after
    // lower-casing, the later record wins: "Vital" and "vital" leave one entry with tier 0 and
    // "second".
    const auto list = vt::web::parseSynthCompatList (R"([
        { "name" : " Nova Synth ", "tier" : "verified", "notes" : "MPE on" },
        {"name": "Capital", "tier": "Verified", "notes": "x"},
        {"name": "NoNotes", "tier": "compatible"},
        {"name": "NoTier", "notes": "only notes"},
        {"name": "Drums", "tier": "not_synth", "notes": "say \"hi\"\\n"},
        {"name": "Vital", "tier": "compatible", "notes": "first"},
        {"name": "vital", "tier": "verified", "notes": "second"},
        {"name": "", "tier": "verified"},
        {"tier": "verified", "notes": "nameless"},
        {"name": 12, "tier": "verified"}
    ])");
    ASSERT_TRUE (list.has_value());
    // Tiers are stored as numbers: verified is 0, compatible is 1, not_synth is 2 and anything
    // else is 3. The words are case-sensitive, so "Verified" becomes 3, the same as a missing
    // tier.
    const SynthCompatList expected {
        { "nova synth", { 0, "MPE on" } },
        { "capital", { 3, "x" } },
        { "nonotes", { 1, "" } },
        { "notier", { 3, "only notes" } },
        { "drums", { 2, "say \"hi\"\\n" } },
        { "vital", { 0, "second" } },
    };
    EXPECT_EQ (*list, expected);

    EXPECT_EQ (vt::web::parseSynthCompatList (R"({"synths": [{"name": "Wrapped", "tier": "verified"}]})")->size(), 1u);
    // An empty array is a valid list with no entries, unlike text that is not JSON, which gives no
    // list at all.
    EXPECT_TRUE (vt::web::parseSynthCompatList ("[]")->empty());
    EXPECT_FALSE (vt::web::parseSynthCompatList ("<html>").has_value());
    EXPECT_FALSE (vt::web::parseSynthCompatList ("").has_value());
    EXPECT_EQ (vt::web::synthTierFromWord ("not_synth"), 2);
    EXPECT_EQ (vt::web::synthTierFromWord (""), 3);
}

namespace
{
// Connects a fresh database to a loopback server through the first web host. The member order
// matters: hosts needs the address of the server, and since members are destroyed in reverse, the
// database goes before the hosts and the server.
class CompatDownload : public ::testing::Test
{
protected:
    juce::String reply = R"([{"name": " Nova Synth ", "tier": "verified", "notes": "MPE on"}])";
    // The handler reads reply when a request arrives, so a test can change the body until it
    // starts the download.
    LoopbackHttpServer server { [this] (const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply { 200, reply }; } };
    vt::test::ScopedWebHosts hosts { { server.baseUrl(), {} } };
    std::unique_ptr<SynthDatabase> db = std::make_unique<SynthDatabase>();
    // The callback holds its own share of the counter, so the count can still be read after a test
    // has destroyed the database.
    std::shared_ptr<int> changes = std::make_shared<int> (0);

    CompatDownload()
    {
        vt::web::connectCompatListDownload (*db);
        db->onChanged = [c = changes] { ++*c; };
    }
};
} // namespace

TEST_F (CompatDownload, TheFirstScanDownloadsOnceAndTheMessageThreadMerges)
{
    db->startCompatListDownload();
    db->startCompatListDownload();
    // The merge runs on the message thread, which is this one, so messages must be pumped or the
    // count would stay at 0.
    ASSERT_TRUE (vt::test::pumpUntil ([this] { return *changes > 0; }));
    EXPECT_EQ (*changes, 1);
    // The lookup ignores case, and the stored name has lost the spaces around it.
    const auto entry = db->findCompatEntry ("NOVA SYNTH");
    ASSERT_TRUE (entry.has_value());
    EXPECT_EQ (*entry, (SynthCompatInfo { 0, "MPE on" }));
    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, "/api/admin/synth-compat");
}

TEST_F (CompatDownload, AnOversizedListIsIgnored)
{
    // Each repeated record has 36 characters, so 40000 of them make 1,440,000, above the 1,048,576
    // checked below. The last record has no comma after it, which keeps the array valid and leaves
    // size as the only reason to reject it.
    reply = "[" + juce::String::repeatedString (R"({"name": "Pad", "tier": "verified"},)", 40000) + R"({"name": "Last"}])";
    ASSERT_GT (reply.length(), 1024 * 1024);
    db->startCompatListDownload();
    ASSERT_TRUE (server.waitForRequests (1));
    // Once the job has ended and the messages have been flushed, a merge would already have shown
    // up, so a count of 0 is final.
    ASSERT_TRUE (vt::test::servicesIdle());
    ASSERT_TRUE (vt::test::flushMessages());
    EXPECT_EQ (*changes, 0);
    EXPECT_TRUE (db->getCompatEntries().empty());
}

TEST_F (CompatDownload, ADatabaseGoneBeforeTheMergeDropsTheList)
{
    db->startCompatListDownload();
    ASSERT_TRUE (server.waitForRequests (1));
    ASSERT_TRUE (vt::test::servicesIdle()); // the merge is posted but has not run
    // Destroys the database between the posting of the merge and its run; the message must then do
    // nothing instead of reaching a deleted object.
    db.reset();
    ASSERT_TRUE (vt::test::flushMessages());
    EXPECT_EQ (*changes, 0);
}

TEST_F (CompatDownload, AMergeKeepsEntriesTheListDoesNotName)
{
    db->mergeSynthCompatEntries ({ { "old", { 1, "kept" } }, { "nova synth", { 2, "replaced" } } });
    db->startCompatListDownload();
    // The direct merge above already counts as one change, so the download's merge is the second
    // one to wait for.
    ASSERT_TRUE (vt::test::pumpUntil ([this] { return *changes > 1; }));
    EXPECT_EQ (db->findCompatEntry ("old"), (SynthCompatInfo { 1, "kept" }));
    EXPECT_EQ (db->findCompatEntry ("nova synth"), (SynthCompatInfo { 0, "MPE on" }));
}
