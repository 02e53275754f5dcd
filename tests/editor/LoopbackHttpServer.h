#pragma once
#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vt::test
{
/** A tiny HTTP server on 127.0.0.1 for the network tests: records every request and answers
    with the reply the test chose, or holds the connection without answering (a stalled
    server) until it is stopped. Connections are served one at a time. */
class LoopbackHttpServer
{
public:
    struct Request
    {
        juce::String method, path;
        juce::StringPairArray headers; ///< names as sent
        juce::String body;
    };

    struct Reply
    {
        int status = 200;
        juce::String body;
        juce::String extraHeaders;   ///< "Name: value\r\n" lines
        bool stall = false;          ///< read the request, then never answer
        bool sendContentLength = true;
    };

    using Handler = std::function<Reply (const Request&)>;

    explicit LoopbackHttpServer (Handler);
    ~LoopbackHttpServer();

    /** "http://127.0.0.1:port" */
    juce::String baseUrl() const;
    int port() const noexcept { return boundPort; }

    /** Waits (up to timeoutMs) until at least n requests arrived; false on time-out. */
    bool waitForRequests (int n, int timeoutMs = 10000) const;
    std::vector<Request> requests() const;
    int connectionCount() const noexcept { return connections.load(); }

    /** Ends a stalled answer and stops serving. */
    void stop();

private:
    void serve();
    void handle (juce::StreamingSocket&);
    bool readRequest (juce::StreamingSocket&, Request&);

    Handler handler;
    juce::StreamingSocket listener;
    int boundPort = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> connections { 0 };
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Request> received;
    std::thread thread;
};
} // namespace vt::test
