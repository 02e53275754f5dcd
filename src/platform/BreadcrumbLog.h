#pragma once
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>

/** Diagnostic lines of the audio block, appended to "plugin_load_breadcrumbs.log" in the
    application-data folder (the plug-in loader writes to the same file).

    The audio thread only copies a line into a fixed slot (no allocation, no file access);
    a message-thread timer stamps the lines with the local time of posting and appends them.
    When the slots are full a line is dropped. */
class BreadcrumbLog : private juce::Timer
{
public:
    static constexpr int maxLineLength = 192;
    static constexpr int numSlots = 16;

    BreadcrumbLog();
    ~BreadcrumbLog() override;

    /** Audio thread: queues one line (without stamp and line feed). False when full. */
    bool post (const char* text) noexcept;

    /** Message thread: appends the queued lines to the file. */
    void flush();

    static juce::File getLogFile();

private:
    void timerCallback() override { flush(); }

    struct Line
    {
        std::int64_t timeMs = 0;
        std::array<char, maxLineLength> text {};
    };
    std::array<Line, numSlots> lines {};
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> readIndex { 0 };
};

/** Appends text to a fixed character buffer, always NUL-terminated; never allocates. */
class FixedLine
{
public:
    FixedLine& operator<< (const char* s) noexcept
    {
        while (s != nullptr && *s != 0 && length < BreadcrumbLog::maxLineLength - 1)
            buffer[(size_t) length++] = *s++;
        buffer[(size_t) length] = 0;
        return *this;
    }
    const char* c_str() const noexcept { return buffer.data(); }

private:
    std::array<char, BreadcrumbLog::maxLineLength> buffer {};
    int length = 0;
};
