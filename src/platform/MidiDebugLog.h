#pragma once
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <mutex>

/** One log line built on the audio thread: fixed storage, never allocates. */
class MidiLogLine
{
public:
    static constexpr int capacity = 200;

    MidiLogLine& operator<< (const char* text) noexcept;
    MidiLogLine& operator<< (int value) noexcept;
    /** A beat or length with four decimals. */
    MidiLogLine& beats (double value) noexcept;

    const char* c_str() const noexcept { return buffer.data(); }
    int size() const noexcept { return length; }

private:
    void put (char c) noexcept;
    std::array<char, capacity> buffer {};
    int length = 0;
};

/** The process-wide diagnostic log of MIDI and MPE recording, "mpe_record.log" in the
    application-data folder, switched on and off by the marker files "MPE_RECORD_LOG" and
    "MPE_RECORD_STOP" on the desktop.

    The audio thread only checks `isEnabled` (one atomic load) and, while on, posts a line
    into a fixed lock-free queue (several instances may post at once); the message thread
    stamps nothing and writes the queued lines in `flush`. The audio thread never takes a
    lock, allocates or touches the file.

    Interface for the editor: call `serviceFromTimer()` at every tick of its timer. */
class MidiDebugLog
{
public:
    static MidiDebugLog& instance();

    // ---- Audio thread (any number of them) ----
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_acquire); }
    /** Queues one line stamped with the milliseconds since the log was opened; false when
        the log is off or the queue is full (the line is dropped). */
    bool write (const MidiLogLine& line) noexcept;

    // ---- Message thread ----
    /** pollMarkerFiles, then flush: what the editor's timer calls each tick. */
    void serviceFromTimer();
    /** Acts on the marker files: LOG while off opens a fresh log, STOP while on closes it. */
    void pollMarkerFiles();
    /** (Re)creates the log file and switches the log on. */
    void open();
    /** Writes the queued lines to the file and flushes it. */
    void flush();
    /** Writes the stop line and closes the file (the log goes off). */
    void stop();

    static juce::File logFile();
    static juce::File startMarker();
    static juce::File stopMarker();

    /** Message thread: lines dropped because the queue was full, since the log was opened. */
    std::uint64_t droppedLines() const noexcept { return dropped.load(); }

    MidiDebugLog() = default;
    ~MidiDebugLog();
    MidiDebugLog (const MidiDebugLog&) = delete;
    MidiDebugLog& operator= (const MidiDebugLog&) = delete;

private:
    static constexpr std::size_t queueSize = 4096; // a power of two

    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        std::int64_t ms = 0;
        std::int32_t length = 0;
        std::array<char, MidiLogLine::capacity> text {};
    };

    void writeQueuedLines();

    std::atomic<bool> enabled { false };
    std::atomic<std::int64_t> startTicks { 0 };
    std::atomic<std::uint64_t> dropped { 0 };
    std::mutex mutex; // message thread only: guards stream against two message-side callers
    std::ofstream stream;

    std::unique_ptr<std::array<Cell, queueSize>> cells = makeCells();
    std::atomic<std::size_t> enqueuePos { 0 };
    std::size_t dequeuePos = 0;

    static std::unique_ptr<std::array<Cell, queueSize>> makeCells();
};
