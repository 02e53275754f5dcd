/*
 * Carries short text lines from audio threads to a log file through a fixed ring of cells. A
 * writer claims a position, fills its cell without taking a lock and publishes it through the
 * cell's sequence number. The message side drains the cells in claim order under the mutex and
 * hands each one back for the next lap. Marker files, polled from a timer, switch the log on and
 * off, and the enabled flag gates new lines.
 */
#include "platform/MidiDebugLog.h"

#include "platform/SpecialFolders.h"

#include <chrono>
#include <cmath>

namespace
{
std::int64_t nowTicks() noexcept
{
    return std::chrono::duration_cast<std::chrono::microseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// ---- MidiLogLine ----

void MidiLogLine::put (char c) noexcept
{
    // One byte stays reserved for the terminator, so a line keeps at most 199 characters and the
    // rest is cut off silently.
    if (length < capacity - 1)
    {
        buffer[(std::size_t) length++] = c;
        buffer[(std::size_t) length] = 0;
    }
}

MidiLogLine& MidiLogLine::operator<< (const char* text) noexcept
{
    while (text != nullptr && *text != 0)
        put (*text++);
    return *this;
}

MidiLogLine& MidiLogLine::operator<< (int value) noexcept
{
    char digits[12];
    int n = 0;
    // Widened first, because negating the lowest int would overflow in 32 bits.
    auto v = (std::int64_t) value;
    if (v < 0)
    {
        put ('-');
        v = -v;
    }
    // Digits come out lowest first and are put in reverse; the body runs once even for 0, which
    // prints "0".
    do
    {
        digits[n++] = (char) ('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 12);
    while (n > 0)
        put (digits[--n]);
    return *this;
}

MidiLogLine& MidiLogLine::beats (double value) noexcept
{
    // The bound keeps value * 10000 within 1e16, which fits 64 bits; finite values beyond it also
    // print as "inf" or "-inf".
    if (! std::isfinite (value) || std::abs (value) > 1.0e12)
        return *this << (std::isnan (value) ? "nan" : (value < 0 ? "-inf" : "inf"));
    // The sign is taken after rounding, so -0.00001 prints "0.0000" without a minus.
    auto scaled = (std::int64_t) std::llround (value * 10000.0);
    if (scaled < 0)
    {
        put ('-');
        scaled = -scaled;
    }
    const auto whole = scaled / 10000;
    const auto frac = scaled % 10000;
    char digits[20];
    int n = 0;
    auto w = whole;
    do
    {
        digits[n++] = (char) ('0' + w % 10);
        w /= 10;
    } while (w > 0 && n < 20);
    while (n > 0)
        put (digits[--n]);
    put ('.');
    // Each place is put separately to keep leading zeros: 1.0625 scales to 10625, whole 1 and frac
    // 625, giving "1.0625".
    put ((char) ('0' + frac / 1000));
    put ((char) ('0' + frac / 100 % 10));
    put ((char) ('0' + frac / 10 % 10));
    put ((char) ('0' + frac % 10));
    return *this;
}

// ---- MidiDebugLog ----

MidiDebugLog& MidiDebugLog::instance()
{
    static MidiDebugLog log;
    return log;
}

std::unique_ptr<std::array<MidiDebugLog::Cell, MidiDebugLog::queueSize>> MidiDebugLog::makeCells()
{
    auto c = std::make_unique<std::array<Cell, queueSize>>();
    // Sequence i marks cell i as free for position i, the first lap.
    for (std::size_t i = 0; i < queueSize; ++i)
        (*c)[i].sequence.store (i, std::memory_order_relaxed);
    return c;
}

MidiDebugLog::~MidiDebugLog() = default;

juce::File MidiDebugLog::logFile() { return vt::platform::appDataFolder().getChildFile ("mpe_record.log"); }
juce::File MidiDebugLog::startMarker() { return vt::platform::desktopFolder().getChildFile ("MPE_RECORD_LOG"); }
juce::File MidiDebugLog::stopMarker() { return vt::platform::desktopFolder().getChildFile ("MPE_RECORD_STOP"); }

bool MidiDebugLog::write (const MidiLogLine& line) noexcept
{
    if (! isEnabled())
        return false;
    const auto ms = (nowTicks() - startTicks.load (std::memory_order_relaxed)) / 1000;

    // Bounded multi-producer queue: each cell's sequence says whose turn it is.
    auto& q = *cells;
    std::size_t pos = enqueuePos.load (std::memory_order_relaxed);
    Cell* cell = nullptr;
    for (;;)
    {
        cell = &q[pos & (queueSize - 1)];
        const std::size_t seq = cell->sequence.load (std::memory_order_acquire);
        // Zero means free for this position, positive that another writer took it, negative that
        // last lap's line is still unread. Position 4096 maps to cell 0: unread, its sequence is 1
        // and the queue is full; once drained it is 4096 and the cell can be claimed.
        const auto diff = (std::ptrdiff_t) seq - (std::ptrdiff_t) pos;
        if (diff == 0)
        {
            // A failed exchange reloads pos, so the loop retries with the current position.
            if (enqueuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                break;
        }
        else if (diff < 0)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            return false;
        }
        else
            pos = enqueuePos.load (std::memory_order_relaxed);
    }
    cell->ms = ms;
    cell->length = line.size();
    std::copy (line.c_str(), line.c_str() + line.size(), cell->text.begin());
    // Publishes the cell: the release pairs with the reader's acquire, so the fields above must be
    // written first.
    cell->sequence.store (pos + 1, std::memory_order_release);
    return true;
}

void MidiDebugLog::writeQueuedLines()
{
    auto& q = *cells;
    for (;;)
    {
        Cell& cell = q[dequeuePos & (queueSize - 1)];
        // A cell claimed but not yet published ends the drain, even if later ones are ready; this
        // keeps the lines in order.
        if (cell.sequence.load (std::memory_order_acquire) != dequeuePos + 1)
            return;
        // Without an open file the lines are still consumed, which frees their cells.
        if (stream.is_open())
        {
            stream << cell.ms << "ms  ";
            stream.write (cell.text.data(), cell.length);
            stream << "\r\n";
        }
        cell.sequence.store (dequeuePos + queueSize, std::memory_order_release);
        ++dequeuePos;
    }
}

void MidiDebugLog::serviceFromTimer()
{
    pollMarkerFiles();
    flush();
}

void MidiDebugLog::pollMarkerFiles()
{
    const auto start = startMarker();
    if (start.existsAsFile() && ! isEnabled())
    {
        start.deleteFile();
        open();
    }
    // Checked after the start marker, so with both present while off the log opens and closes in
    // one poll.
    const auto stopFile = stopMarker();
    if (stopFile.existsAsFile() && isEnabled())
    {
        stopFile.deleteFile();
        stop();
    }
}

void MidiDebugLog::open()
{
    const std::lock_guard lock (mutex);
    writeQueuedLines(); // lines of an earlier session go to the old file (or nowhere)
    const auto folder = vt::platform::appDataFolder();
    folder.createDirectory();
    const auto file = logFile();
    if (stream.is_open())
        stream.close();
    if (file.existsAsFile())
        file.deleteFile();
    stream.clear();
    stream.open (file.getFullPathName().toStdString(), std::ios::out | std::ios::binary | std::ios::trunc);
    dropped.store (0);
    startTicks.store (nowTicks());
    // Set after startTicks, so a writer that sees this store also sees the new start time.
    enabled.store (true, std::memory_order_release);
    if (stream.is_open())
        stream << "=== MPE Record Log Started ===\r\n";
}

void MidiDebugLog::flush()
{
    const std::lock_guard lock (mutex);
    writeQueuedLines();
    if (stream.is_open())
        stream.flush();
}

void MidiDebugLog::stop()
{
    // Switched off before draining, so new lines are refused while the rest is written.
    enabled.store (false, std::memory_order_release);
    const std::lock_guard lock (mutex);
    writeQueuedLines();
    if (stream.is_open())
    {
        stream << "=== STOPPED ===\r\n";
        stream.close();
    }
}
