/*
 * Runs a small HTTP server on a background thread, so tests can exchange real requests over the
 * loopback interface. The constructor opens the port and starts `serve()`, which hands each
 * accepted connection to `handle()`; that reads one request, asks the test's handler for a reply,
 * records the request, then sends the reply or holds it back. The mutex guards the recorded
 * requests, and one condition variable wakes both waiting tests and a stalled answer. `stop()`
 * raises a flag that the loops check between short waits, then joins the thread.
 */
#include "LoopbackHttpServer.h"

#include <chrono>
#include <sys/socket.h>

namespace vt::test
{
namespace
{
// Limits each socket wait, so a loop notices `stopping` within about 20 ms.
constexpr int pollSliceMs = 20;
}

LoopbackHttpServer::LoopbackHttpServer (Handler h) : handler (std::move (h))
{
    // Port 0 lets the system pick a free port, so the number is known only once the listener is
    // open.
    if (! listener.createListener (0, "127.0.0.1"))
        throw std::runtime_error ("no loopback listener");
    boundPort = listener.getBoundPort();
    thread = std::thread ([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

// The first call does the work and later ones return at once, so the destructor may follow an
// explicit stop. Not to be called from the handler, which runs on the thread being joined.
void LoopbackHttpServer::stop()
{
    if (stopping.exchange (true))
        return;
    {
        const std::lock_guard<std::mutex> lock (mutex); // a stalled answer is either waiting or sees the flag
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
    // Closed only after the join, when `serve()` no longer uses the listener.
    listener.close();
}

juce::String LoopbackHttpServer::baseUrl() const { return "http://127.0.0.1:" + juce::String (boundPort); }

// Counts requests since the server started, not since this call: with two already recorded,
// waiting for two returns at once.
bool LoopbackHttpServer::waitForRequests (int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return (int) received.size() >= n; });
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Returns a copy made under the lock, so the caller can go through it while more requests
    // arrive.
    return received;
}

void LoopbackHttpServer::serve()
{
    while (! stopping.load())
    {
        if (listener.waitUntilReady (true, pollSliceMs) != 1)
            continue;
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            continue;
        // Counted before reading, so a connection that never completes a request still counts here
        // but not in `requests()`.
        ++connections;
        handle (*client);
    }
}

bool LoopbackHttpServer::readRequest (juce::StreamingSocket& socket, Request& request)
{
    juce::MemoryBlock data;
    char buffer[4096];
    int headEnd = -1;
    int contentLength = 0;
    // Keeps a client that sends half a request from holding the only serving thread for longer
    // than 30 seconds.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (! stopping.load() && juce::Time::getMillisecondCounter() < deadline)
    {
        const auto text = data.toString();
        if (headEnd < 0 && (headEnd = text.indexOf ("\r\n\r\n")) >= 0)
        {
            const auto lines = juce::StringArray::fromLines (text.substring (0, headEnd));
            request.method = lines[0].upToFirstOccurrenceOf (" ", false, false);
            request.path = lines[0].fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
            for (int i = 1; i < lines.size(); ++i)
                request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                     lines[i].fromFirstOccurrenceOf (":", false, false).trim());
            contentLength = request.headers.getValue ("Content-Length", "0").getIntValue();
        }
        // The 4 is the blank line's "\r\n\r\n": a 60-byte head with a 10-byte body is complete at
        // 74 bytes.
        if (headEnd >= 0 && (int) data.getSize() >= headEnd + 4 + contentLength)
        {
            request.body = juce::String::fromUTF8 ((const char*) data.getData() + headEnd + 4, contentLength);
            return true;
        }
        if (socket.waitUntilReady (true, pollSliceMs) != 1)
            continue;
        const int n = socket.read (buffer, (int) sizeof (buffer), false);
        if (n <= 0)
            return false;
        data.append (buffer, (size_t) n);
    }
    return false;
}

void LoopbackHttpServer::handle (juce::StreamingSocket& socket)
{
    Request request;
    if (! readRequest (socket, request))
        return;
    // Called without the lock, so the handler may itself call `requests()`; the present request is
    // not in there yet.
    const auto reply = handler (request);
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Recorded before any answer goes out, so a client that has its reply finds its request
        // listed.
        received.push_back (request);
    }
    changed.notify_all();
    if (reply.stall)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // Waiting releases the mutex, so tests can still read the requests, but no other
        // connection is served until `stop()`.
        changed.wait (lock, [this] { return stopping.load(); });
        return;
    }
    juce::String head;
    head << "HTTP/1.0 " << reply.status << (reply.status == 200 ? " OK" : " Status") << "\r\n"
         << "Content-Type: application/json\r\n" << reply.extraHeaders;
    // Without this header the client learns where the body ends only from the connection closing.
    // The length is in UTF-8 bytes, not characters.
    if (reply.sendContentLength)
        head << "Content-Length: " << (int) reply.body.getNumBytesAsUTF8() << "\r\n";
    head << "\r\n";
    const auto bytes = head + reply.body;
    // Sent without SIGPIPE: a client may hang up before reading a long reply.
    const char* data = bytes.toRawUTF8();
    std::size_t left = bytes.getNumBytesAsUTF8();
    while (left > 0 && ! stopping.load())
    {
        if (socket.waitUntilReady (false, pollSliceMs) != 1)
            continue;
        // May take only part of the data, so the pointer and the remaining count move on by what
        // was sent.
        const auto n = ::send (socket.getRawSocketHandle(), data, left, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        data += n;
        left -= (std::size_t) n;
    }
}
} // namespace vt::test
