/*
 * Performs blocking HTTP exchanges over non-blocking sockets, one connection per request. An
 * address is split, connected to, sent the request and read from, and a redirect starts the same
 * round again with a new address. Connecting, sending and receiving share one wait function, which
 * applies the timeout and watches the cancel token. The first failure ends the call and is
 * returned as an error value. Nothing is kept between calls.
 */
#include "services/HttpClient.h"

#include "platform/SafeText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vt::web
{
namespace
{
constexpr std::size_t maxHeaderBytes = 16 * 1024;
constexpr int flagPollSliceMs = 50; // only when the token has no wake descriptor

using Clock = std::chrono::steady_clock;

/** Owns one socket descriptor. */
class Socket
{
public:
    // Takes over the descriptor, which is closed when the object goes out of scope; a negative one
    // is left alone.
    explicit Socket (int descriptor) noexcept : fd (descriptor) {}
    ~Socket()
    {
        if (fd >= 0)
            ::close (fd);
    }
    // A copy would close the same descriptor twice.
    Socket (const Socket&) = delete;
    Socket& operator= (const Socket&) = delete;
    int get() const noexcept { return fd; }

private:
    int fd;
};

/** Waits until fd is ready for events, the token is cancelled or timeoutMs passes. */
HttpError waitFor (int fd, short events, int timeoutMs, const CancelToken& token)
{
    // The deadline is fixed once, so interrupted or sliced polls do not restart the timeout.
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        // Checked before polling, so a cancelled token wins even when the socket is ready.
        if (token.isCancelled())
            return HttpError::cancelled;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        if (left <= 0)
            return HttpError::timeout;
        // poll ignores an entry with a negative descriptor, so a token without a wake descriptor
        // needs no separate call.
        pollfd p[2] = { { fd, events, 0 }, { token.wakeFd(), POLLIN, 0 } };
        // Without a wake descriptor the poll returns at least every 50 ms so that the loop can
        // look at the token again.
        const int slice = token.wakeFd() >= 0 ? (int) left : juce::jmin ((int) left, flagPollSliceMs);
        const int n = ::poll (p, 2, slice);
        if (n < 0 && errno != EINTR)
            return HttpError::io;
        if (n > 0 && (p[1].revents & POLLIN) != 0)
            return HttpError::cancelled;
        // This includes error and hang-up events, which poll reports unasked; the caller's next
        // socket call finds out which it was.
        if (n > 0 && p[0].revents != 0)
            return HttpError::none;
    }
}

// Tries the resolved addresses in turn until one accepts. On success the caller owns fdOut; on
// failure it is left untouched. The timeout applies to each address, so two silent ones at 5000 ms
// take about ten seconds.
HttpError connectTo (const HttpAddress& address, int timeoutMs, const CancelToken& token, int& fdOut)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // Name resolution is the one wait that cannot be cancelled; numeric addresses skip it.
    if (::getaddrinfo (address.host.toRawUTF8(), juce::String (address.port).toRawUTF8(), &hints, &found) != 0 || found == nullptr)
        return HttpError::resolve;
    HttpError result = HttpError::connect;
    for (auto* a = found; a != nullptr; a = a->ai_next)
    {
        // Non-blocking mode lets connect return at once, so the wait can be timed and cancelled;
        // close-on-exec keeps the socket out of programs the process starts.
        const int fd = ::socket (a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect (fd, a->ai_addr, a->ai_addrlen) == 0)
        {
            fdOut = fd;
            result = HttpError::none;
            break;
        }
        if (errno == EINPROGRESS)
        {
            // A socket turns writable when the attempt ends, whether it worked or not; SO_ERROR
            // tells the two apart.
            result = waitFor (fd, POLLOUT, timeoutMs, token);
            int soError = 0;
            socklen_t len = sizeof (soError);
            if (result == HttpError::none && ::getsockopt (fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0)
            {
                fdOut = fd;
                break;
            }
            // The wait went well but the connection did not. Leaving none here would report
            // success without a descriptor.
            if (result == HttpError::none)
                result = HttpError::connect;
        }
        ::close (fd);
        // Cancelling stops the whole search, while a timeout or refusal moves on to the next
        // address.
        if (result == HttpError::cancelled)
            break;
    }
    ::freeaddrinfo (found);
    return result;
}

// Sends in as many pieces as the socket accepts; the timeout starts anew for each wait.
HttpError sendAll (int fd, const juce::MemoryBlock& data, int timeoutMs, const CancelToken& token)
{
    std::size_t sent = 0;
    while (sent < data.getSize())
    {
        if (const auto e = waitFor (fd, POLLOUT, timeoutMs, token); e != HttpError::none)
            return e;
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise
        // SIGPIPE could end the whole process.
        const auto n = ::send (fd, (const char*) data.getData() + sent, data.getSize() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return HttpError::io;
        if (n > 0)
            sent += (std::size_t) n;
    }
    return HttpError::none;
}

/** host[:port] as written in a Host header or an address (IPv6 literals in brackets). */
juce::String authorityOf (const HttpAddress& a, bool alwaysWithPort)
{
    // Brackets keep the colons of an IPv6 address apart from the port's: "::1" with port 8080
    // becomes "[::1]:8080".
    const auto host = a.host.containsChar (':') ? "[" + a.host + "]" : a.host;
    return (alwaysWithPort || a.port != 80) ? host + ":" + juce::String (a.port) : host;
}

juce::MemoryBlock buildRequest (const HttpRequest& r, const HttpAddress& a)
{
    juce::String head;
    head << r.method << " " << a.path << " HTTP/1.0\r\n"
         << "Host: " << authorityOf (a, false) << "\r\n"
         << "User-Agent: Veltrancio/" << JucePlugin_VersionString << "\r\n"
         << "Connection: close\r\n";
    // Trimming drops a trailing line end, which would otherwise form the blank line that ends the
    // head too early.
    if (r.extraHeaders.trim().isNotEmpty())
        head << r.extraHeaders.trim() << "\r\n";
    // A POST with an empty body still states a length of 0; only a GET without a body omits the
    // line.
    if (r.method != "GET" || r.body.getSize() > 0)
        head << "Content-Length: " << (juce::int64) r.body.getSize() << "\r\n";
    head << "\r\n";
    juce::MemoryBlock out (head.toRawUTF8(), head.getNumBytesAsUTF8());
    out.append (r.body.getData(), r.body.getSize());
    return out;
}
} // namespace

bool parseReplyHead (const char* bytes, std::size_t size, ReplyHead& head)
{
    // A head that is not UTF-8 (a Latin-1 byte from a captive portal, say) is refused: as a
    // string it would be read past its end.
    const auto text = vt::safetext::utf8Text (bytes, size);
    if (! text)
        return false;
    const auto lines = juce::StringArray::fromLines (*text);
    if (lines.isEmpty() || ! lines[0].startsWith ("HTTP/"))
        return false;
    // "HTTP/1.1 200 OK" leaves "200 OK", from which 200 is read. Without a number the result is 0,
    // refused below.
    head.status = lines[0].fromFirstOccurrenceOf (" ", false, false).trimStart().getIntValue();
    if (head.status < 100 || head.status > 999)
        return false;
    // Splitting at the first colon keeps those inside a Location address. When a header is
    // repeated, the later one counts.
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto name = lines[i].upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = lines[i].fromFirstOccurrenceOf (":", false, false).trim();
        // A value such as "-5" is skipped, so the length stays unknown and the body runs until the
        // connection closes.
        if (name.equalsIgnoreCase ("Content-Length") && value.containsOnly ("0123456789") && value.isNotEmpty())
            // More digits than a 64-bit count holds: too large for any reply, never negative.
            head.contentLength = value.trimCharactersAtStart ("0").length() > 18 ? std::numeric_limits<juce::int64>::max()
                                                                                   : value.getLargeIntValue();
        else if (name.equalsIgnoreCase ("Location"))
            head.location = value;
    }
    return true;
}

namespace
{
/** Reads the reply head and body from a connected socket. */
HttpResponse readReply (int fd, const HttpRequest& r, const CancelToken& token, ReplyHead& head)
{
    HttpResponse response;
    juce::MemoryBlock received;
    // Zero means the blank line has not been found yet; once found, the value is at least 4.
    std::size_t headEnd = 0;
    char buffer[8192];
    for (;;)
    {
        // With a known length the loop ends as soon as the body is there, without waiting for the
        // server to close.
        if (headEnd > 0 && head.contentLength >= 0 && received.getSize() - headEnd >= (std::size_t) head.contentLength)
            break;
        if (const auto e = waitFor (fd, POLLIN, r.timeoutMs, token); e != HttpError::none)
            return { e, 0, {} };
        const auto n = ::recv (fd, buffer, sizeof (buffer), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return { HttpError::io, 0, {} };
        if (n == 0)
            break; // the server closed the connection: the reply is complete
        received.append (buffer, (std::size_t) n);
        if (headEnd == 0)
        {
            const auto* bytes = (const char*) received.getData();
            // The search restarts at the first byte each time, so a blank line split between two
            // reads is still found.
            const auto scanned = juce::jmin (received.getSize(), maxHeaderBytes + 4);
            const char blankLine[] = "\r\n\r\n";
            const auto* end = std::search (bytes, bytes + scanned, blankLine, blankLine + 4);
            if (end == bytes + scanned)
            {
                if (received.getSize() > maxHeaderBytes)
                    return { HttpError::badReply, 0, {} };
                continue;
            }
            if (! parseReplyHead (bytes, (std::size_t) (end - bytes), head))
                return { HttpError::badReply, 0, {} };
            headEnd = (std::size_t) (end - bytes) + 4;
            // Refuses a declared length over the limit before the rest of the body is received.
            if (head.contentLength > (juce::int64) r.maxBodyBytes)
                return { HttpError::tooLarge, head.status, {} };
        }
        // Catches replies that declare no length, or send more than they declared.
        if (headEnd > 0 && received.getSize() - headEnd > r.maxBodyBytes)
            return { HttpError::tooLarge, head.status, {} };
    }
    if (headEnd == 0)
        return { HttpError::badReply, 0, {} };
    auto bodySize = received.getSize() - headEnd;
    if (head.contentLength >= 0)
    {
        if (bodySize < (std::size_t) head.contentLength)
            return { HttpError::badReply, head.status, {} }; // the connection ended early
        // Bytes beyond the declared length are dropped.
        bodySize = (std::size_t) head.contentLength;
    }
    response.status = head.status;
    response.body.append ((const char*) received.getData() + headEnd, bodySize);
    return response;
}

juce::String resolveLocation (const juce::String& location, const HttpAddress& from)
{
    if (location.startsWithIgnoreCase ("http://") || location.startsWithIgnoreCase ("https://"))
        return location;
    const auto base = "http://" + authorityOf (from, true);
    return location.startsWith ("/") ? base + location : base + "/" + location;
}
} // namespace

juce::String HttpResponse::bodyText() const
{
    return vt::safetext::utf8Text (body.getData(), body.getSize()).value_or (juce::String());
}

bool parseHttpAddress (const juce::String& url, HttpAddress& out, HttpError& whyNot)
{
    // Set first, so the plain false returns below already carry their reason. The output may be
    // partly filled when parsing fails.
    whyNot = HttpError::badUrl;
    if (url.startsWithIgnoreCase ("https://"))
    {
        whyNot = HttpError::unsupportedScheme;
        return false;
    }
    if (! url.startsWithIgnoreCase ("http://"))
        return false;
    const auto rest = url.substring (7);
    const int slash = rest.indexOfChar ('/');
    const auto authority = slash < 0 ? rest : rest.substring (0, slash);
    out.path = slash < 0 ? juce::String ("/") : rest.substring (slash);
    juce::String host = authority;
    juce::String port;
    // Bracketed hosts come first because their own colons would be taken for the port separator:
    // "[::1]:8080" gives "::1" and "8080".
    if (authority.startsWith ("["))
    {
        const int close = authority.indexOfChar (']');
        if (close < 0)
            return false;
        host = authority.substring (1, close);
        port = authority.substring (close + 1).fromFirstOccurrenceOf (":", false, false);
    }
    else if (authority.containsChar (':'))
    {
        host = authority.upToFirstOccurrenceOf (":", false, false);
        port = authority.fromFirstOccurrenceOf (":", false, false);
    }
    // Host and path are written into the request head, where a space or line end would break its
    // lines.
    if (host.isEmpty() || host.containsAnyOf (" \t\r\n@") || out.path.containsAnyOf (" \t\r\n"))
        return false;
    // Five digits at most keep the number within an int; 99999 passes here and fails the range
    // check below.
    if (port.isNotEmpty() && (! port.containsOnly ("0123456789") || port.length() > 5))
        return false;
    out.host = host;
    out.port = port.isEmpty() ? 80 : port.getIntValue();
    if (out.port < 1 || out.port > 65535)
        return false;
    whyNot = HttpError::none;
    return true;
}

HttpResponse sendHttpRequest (const HttpRequest& original, const CancelToken& token)
{
    // A copy, since following a redirect rewrites the address and sometimes the method and body.
    auto request = original;
    for (int redirects = 0;; ++redirects)
    {
        HttpAddress address;
        HttpError whyNot = HttpError::none;
        if (! parseHttpAddress (request.url, address, whyNot))
            return { whyNot, 0, {} };
        int fd = -1;
        if (const auto e = connectTo (address, request.timeoutMs, token, fd); e != HttpError::none)
            return { e, 0, {} };
        // Owns the descriptor from here, so each return and each new round closes this connection.
        const Socket socket (fd);
        if (const auto e = sendAll (fd, buildRequest (request, address), request.timeoutMs, token); e != HttpError::none)
            return { e, 0, {} };
        // Made anew each round, so a Location from an earlier reply cannot cause another redirect.
        ReplyHead head;
        auto response = readReply (fd, request, token, head);
        const bool redirect = response.connected() && head.location.isNotEmpty()
                              && (head.status == 301 || head.status == 302 || head.status == 303
                                  || head.status == 307 || head.status == 308);
        if (! redirect)
            return response;
        // With a limit of 5, five redirects are followed and a sixth is an error; with 0 the first
        // one is.
        if (redirects >= request.maxRedirects)
            return { HttpError::tooManyRedirects, head.status, {} };
        request.url = resolveLocation (head.location, address);
        // 303 asks for the result to be fetched with GET; the other codes repeat the same method
        // and body.
        if (head.status == 303)
        {
            request.method = "GET";
            request.body.reset();
        }
    }
}
} // namespace vt::web
