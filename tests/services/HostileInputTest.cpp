/*
 * Feeds malformed HTTP replies, theme files and settings files to their readers and checks that
 * each is refused without harm to what surrounds it. deepTexts supplies brackets nested 20000
 * deep, which go through the version, synth list, theme and settings readers. OneReplyServer sends
 * raw bytes over a loopback socket, so the HTTP client is tested along its whole path as well as
 * through its head parser. The settings tests use a registry of their own, while the theme test
 * works on the shared theme list and guards it. Well-formed inputs stand beside the bad ones to
 * show that not everything is refused.
 */
#include "support/TempFolder.h"
#include "support/SharedSettingsGuards.h"
#include "services/GlobalSettings.h"
#include "services/SavedThemes.h"
#include "services/ShortcutRegistry.h"
#include "services/HttpClient.h"
#include "services/SynthCompatDownload.h"
#include "services/UpdateCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
// objectStart must be an open object that ends where a value is expected, such as {"x": because
// the last two texts append an array and the closing brace. Those two put a lone quote of one kind
// inside a string of the other kind. A depth check that confused the two would take the brackets
// after it for string contents and miss the nesting.
std::vector<juce::String> deepTexts (const juce::String& objectStart)
{
    // The brackets balance, so a refusal can't be put down to a missing one.
    const auto opens = juce::String::repeatedString ("[", 20000), closes = juce::String::repeatedString ("]", 20000);
    return { opens + closes,
             objectStart + "['\"'," + opens + closes + "]}",
             objectStart + "[\"'\"," + opens + closes + "]}" };
}

/** Answers one connection on 127.0.0.1 with the given bytes, whatever was asked. */
class OneReplyServer
{
public:
    // The port is bound before the thread starts, so url() is usable as soon as the constructor
    // returns, and a client that connects early waits in the listen queue.
    explicit OneReplyServer (std::string replyBytes) : reply (std::move (replyBytes))
    {
        // Port 0 lets the system pick a free port, which url() reads back with getBoundPort().
        listening = listener.createListener (0, "127.0.0.1");
        thread = std::thread ([this]
        {
            // Blocks until a client connects or the destructor closes the listener; the second
            // case gives null and the thread ends without replying.
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr)
                return;
            std::string request;
            char buffer[1024];
            // The end of the request head may be split between two reads, so the search covers
            // everything gathered so far. Five seconds without data ends the wait, and the reply
            // is sent all the same.
            while (request.find ("\r\n\r\n") == std::string::npos && client->waitUntilReady (true, 5000) == 1)
            {
                // false takes whatever has arrived; true would wait for the full 1024 bytes, which
                // a short request never fills.
                const int n = client->read (buffer, sizeof (buffer), false);
                if (n <= 0)
                    break;
                request.append (buffer, static_cast<std::size_t> (n));
            }
            client->write (reply.data(), static_cast<int> (reply.size()));
            client->close();
        });
    }
    // Closing has to come before joining: if no client ever connected, the thread still waits for
    // one and join() would not return.
    ~OneReplyServer()
    {
        listener.close();
        thread.join();
    }
    juce::String url() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/"; }
    // Stays false when the port could not be bound; a test asserts it before it connects.
    bool listening = false;

private:
    std::string reply;
    juce::StreamingSocket listener;
    std::thread thread;
};
} // namespace

TEST (HostileReplies, AHeadThatIsNotUtf8IsABadReply)
{
    vt::web::ReplyHead head;
    // c3 a9 is a valid UTF-8 pair, so bytes above ASCII are not refused as such.
    const std::string good = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nX-Name: caf\xc3\xa9";
    EXPECT_TRUE (vt::web::parseReplyHead (good.data(), good.size(), head));
    EXPECT_EQ (head.status, 200);
    EXPECT_EQ (head.contentLength, 2);
    // A length of more digits than a 64-bit count holds reads as too large, never as negative.
    for (const char* lengthLine : { "99999999999999999999999", "18446744073709551617" })
    {
        // The second number is 2^64 + 1: arithmetic that wraps at 64 bits would turn it into 1, a
        // believable length.
        const auto huge = std::string ("HTTP/1.0 200 OK\r\nContent-Length: ") + lengthLine;
        vt::web::ReplyHead h;
        ASSERT_TRUE (vt::web::parseReplyHead (huge.data(), huge.size(), h));
        EXPECT_GT (h.contentLength, 64 * 1024);
    }
    // Leading zeros make the number longer but not larger, so an overflow check that only counted
    // digits would get this one wrong.
    const std::string padded = "HTTP/1.0 200 OK\r\nContent-Length: 000000000000000000000012";
    ASSERT_TRUE (vt::web::parseReplyHead (padded.data(), padded.size(), head));
    EXPECT_EQ (head.contentLength, 12);
    // In UTF-8, e9 announces two more bytes and d3 one more, but here the head ends at once. A
    // decoder that relied on the lead byte would read past the end.
    for (const std::string& bytes : { std::string ("HTTP/1.0 200 OK\r\nX-Name: caf\xe9"), std::string ("HTTP/1.0 200 OK\r\n\xd3") })
    {
        vt::web::ReplyHead refused;
        EXPECT_FALSE (vt::web::parseReplyHead (bytes.data(), bytes.size(), refused));
    }

    // The same through a connection: a captive portal's Latin-1 header ends the check as a bad reply.
    OneReplyServer server ("HTTP/1.0 200 OK\r\nX-Portal: caf\xe9\r\n\r\n{\"latest\":\"9.9\"}");
    ASSERT_TRUE (server.listening);
    vt::web::HttpRequest request;
    request.url = server.url();
    const auto response = vt::web::sendHttpRequest (request, vt::web::CancelToken());
    // The body on its own would be a usable version reply; it does not rescue a head that can't be
    // read.
    EXPECT_EQ (response.error, vt::web::HttpError::badReply);
}

TEST (HostileReplies, BodiesThatAreNotUtf8OrNestedTooDeeplyGiveNoAnswer)
{
    vt::web::HttpResponse response;
    // The byte fd can't occur anywhere in UTF-8. bodyText() answers with an empty string, which
    // one parser turns into an empty optional and the other into an empty version.
    response.body.append ("\xfd", 1);
    EXPECT_TRUE (response.bodyText().isEmpty());
    EXPECT_FALSE (vt::web::parseSynthCompatList (response.bodyText()).has_value());
    EXPECT_TRUE (vt::web::parseVersionReply (response.bodyText()).isEmpty());

    vt::web::HttpResponse fine;
    const std::string text = "{\"latest\":\"2.1\",\"note\":\"\xc3\xa9\"}";
    fine.body.append (text.data(), text.size());
    EXPECT_EQ (vt::web::parseVersionReply (fine.bodyText()), "2.1");

    // The second and third texts hold a readable "latest" ahead of the nesting, so an empty answer
    // shows that the whole text was refused, not read up to the deep part.
    for (const auto& deep : deepTexts ("{\"latest\":\"9.9\",\"x\":"))
    {
        EXPECT_TRUE (vt::web::parseVersionReply (deep).isEmpty());
        EXPECT_FALSE (vt::web::parseSynthCompatList (deep).has_value());
    }
}

TEST (HostileFiles, SavedThemesNestedTooDeeplyAreNotRead)
{
    vt::test::TempFolder temp;
    const auto file = temp.get().getChildFile ("deep.vtktheme");
    for (const auto& deep : deepTexts ("{\"name\":\"Deep\",\"x\":"))
    {
        file.replaceWithText (deep);
        const auto theme = SavedTheme::fromFile (file);
        EXPECT_TRUE (theme.name.isEmpty());
        // A refused file yields the same colour as a default-constructed theme.
        EXPECT_EQ (theme.getColour (0), SavedTheme().getColour (0));
    }
    // The counterpart that must still load: a name in single quotes, and an apostrophe and
    // brackets that are only text inside a string.
    file.replaceWithText ("{\"name\":'Single',\"note\":\"'[[[\"}");
    EXPECT_EQ (SavedTheme::fromFile (file).name, "Single");

    // A deep file among good ones costs only itself.
    const auto folder = temp.get().getChildFile ("Themes");
    folder.createDirectory();
    folder.getChildFile ("a.vtktheme").replaceWithText ("{\"name\":\"Kept\",\"background\":\"#FF102030\"}");
    folder.getChildFile ("b.vtktheme").replaceWithText (deepTexts ("{\"name\":\"Deep\",\"x\":")[1]);
    // Taken before the clear below, while the shared list still holds its earlier contents.
    const vt::test::ScopedRestore keepThemes (getSavedThemes());
    getSavedThemes().clear();
    loadSavedThemes (folder);
    // An assertion that stops the test, because the next checks index the first entry.
    ASSERT_EQ (getSavedThemes().size(), 1u);
    EXPECT_EQ (getSavedThemes()[0].name, "Kept");
    EXPECT_EQ (getSavedThemes()[0].background, 0xff102030u);
}

TEST (HostileFiles, ASettingsFileNestedTooDeeplyIsSetAsideAndTheDefaultsUsed)
{
    vt::test::TempFolder temp;
    const auto file = temp.get().getChildFile ("Veltrancio/settings.json");
    file.getParentDirectory().createDirectory();
    int round = 0;
    const int action = 1;
    // Two real changes, scale 150 and key q, stand before the nested part. If the file were
    // applied piece by piece before the refusal, one of them would show up below.
    const auto rebound = "{\"uiScale\":150,\"shortcuts\":{\"" + ShortcutRegistry::getActionJsonName (action) + "\":{\"key\":\"q\"}},\"x\":";
    for (const auto& deep : deepTexts (rebound))
    {
        SCOPED_TRACE (round);
        file.replaceWithText (deep);
        ShortcutRegistry registry;
        // Read before GlobalSettings is constructed, since its constructor is what loads the file
        // into the registry.
        const auto defaultKey = registry.getKeyText (action);
        GlobalSettings settings (file, registry);

        EXPECT_EQ (settings.uiScale, 100);
        EXPECT_EQ (registry.getKeyText (action), defaultKey);
        EXPECT_TRUE (registry.isDefaultBinding (action));
        // The damaged file is kept beside a fresh one, each refusal under a name of its own.
        const auto aside = settings.getSetAsideFile();
        ASSERT_TRUE (aside.existsAsFile());
        EXPECT_EQ (aside.getParentDirectory(), file.getParentDirectory());
        EXPECT_TRUE (aside.getFileName().startsWith ("settings.json"));
        EXPECT_EQ (aside.loadFileAsString(), deep);
        // Round 0 leaves the fresh file and one set aside, 0 + 2 = 2; round 2 leaves the fresh
        // file and three, 2 + 2 = 4. A reused name would overwrite an earlier copy and hold the
        // count down.
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), round + 2);
        // Nothing here calls save(), so constructing the settings has already written the fresh
        // file.
        EXPECT_TRUE (juce::JSON::parse (file.loadFileAsString()).isObject());
        // The musician is told once.
        const auto notice = settings.takeSetAsideNotice();
        EXPECT_TRUE (notice.contains (aside.getFullPathName()));
        EXPECT_TRUE (settings.takeSetAsideNotice().isEmpty());
        ++round;
    }
    // An empty file holds nothing to keep: it is replaced in place.
    file.replaceWithText (" \n");
    // A new pair is needed because the file is read during construction. White space alone counts
    // as empty, so no copy is made and no notice is given.
    ShortcutRegistry registry;
    GlobalSettings settings (file, registry);
    EXPECT_EQ (settings.getSetAsideFile(), juce::File());
    EXPECT_TRUE (settings.takeSetAsideNotice().isEmpty());
}

// Being readable JSON is not enough: [1, 2] parses but is not an object, and it gets the same
// treatment as a text cut off in the middle.
TEST (HostileFiles, ASettingsFileThatDoesNotParseIsSetAsideNotSavedOver)
{
    vt::test::TempFolder temp;
    const auto file = temp.get().getChildFile ("Veltrancio/settings.json");
    file.getParentDirectory().createDirectory();
    const auto key = ShortcutRegistry::getActionJsonName (1);
    // Edited by hand: one comma missing, a brace not closed, a list for an object, a number.
    for (const juce::String& broken : { "{\"uiScale\":150 \"shortcuts\":{\"" + key + "\":{\"key\":\"q\"}}}",
                                       juce::String ("{\"uiScale\":150,"), juce::String ("[1, 2]"), juce::String ("7") })
    {
        SCOPED_TRACE (broken);
        // Also removes the copy set aside in the round before, so each text starts in an empty
        // folder.
        for (const auto& f : file.getParentDirectory().findChildFiles (juce::File::findFiles, false))
            f.deleteFile();
        ASSERT_TRUE (file.replaceWithText (broken));
        ShortcutRegistry registry;
        GlobalSettings settings (file, registry);
        // The first two texts ask for 150 before they break off, and none of that may be kept.
        EXPECT_EQ (settings.uiScale, 100);
        const auto aside = settings.getSetAsideFile();
        ASSERT_TRUE (aside.existsAsFile());
        EXPECT_EQ (aside.getParentDirectory(), file.getParentDirectory());
        EXPECT_EQ (aside.loadFileAsString(), broken) << "the musician's file is kept as it was";
        EXPECT_TRUE (juce::JSON::parse (file.loadFileAsString()).isObject()) << "a fresh file takes its place";
        const auto notice = settings.takeSetAsideNotice();
        EXPECT_TRUE (notice.contains (aside.getFullPathName())) << notice;
        EXPECT_TRUE (settings.takeSetAsideNotice().isEmpty()) << "told once";
    }
}
