#pragma once
#include "services/CancelToken.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace vt::web
{
/** One plain-HTTP request. The client speaks HTTP/1.0 over a socket, so every reply ends with
    the connection; "https" addresses are refused. */
struct HttpRequest
{
    juce::String method { "GET" };
    juce::String url;                  ///< "http://host[:port]/path"
    juce::String extraHeaders;         ///< header lines, "\r\n"-separated, without the final line end
    juce::MemoryBlock body;
    int timeoutMs = 5000;              ///< for connecting, and for each wait for reply data
    int maxRedirects = 5;
    std::size_t maxBodyBytes = 64 * 1024; ///< a longer reply is a failure
};

enum class HttpError
{
    none,
    badUrl,
    unsupportedScheme,
    resolve,
    connect,
    timeout,
    cancelled,
    io,
    badReply,
    tooLarge,
    tooManyRedirects
};

struct HttpResponse
{
    HttpError error = HttpError::none;
    int status = 0;
    juce::MemoryBlock body;

    bool connected() const noexcept { return error == HttpError::none; }
    bool succeeded() const noexcept { return connected() && status >= 200 && status < 300; }
    /** The body as text; empty when it is not valid UTF-8 (a reader then refuses it). */
    juce::String bodyText() const;
};

/** What the client keeps of a reply's head. */
struct ReplyHead
{
    int status = 0;
    juce::int64 contentLength = -1; ///< -1 when the head gives none
    juce::String location;
};

/** Reads a reply head: the bytes before the blank line, status line first. False when it is
    not valid UTF-8, does not start with "HTTP/" or has a status outside 100..999. */
bool parseReplyHead (const char* bytes, std::size_t size, ReplyHead& head);

/** The parts of an "http://" address. */
struct HttpAddress
{
    juce::String host;
    int port = 80;
    juce::String path { "/" };
};

/** Splits an address; false for anything but a well-formed "http://" address. */
bool parseHttpAddress (const juce::String& url, HttpAddress& out, HttpError& whyNot);

/** Sends the request and reads the whole reply, following redirects. Blocks the calling
    thread; every wait ends early when the token is cancelled. */
HttpResponse sendHttpRequest (const HttpRequest&, const CancelToken&);
} // namespace vt::web
