/*
 * Carries short text lines from one posting thread to one flushing thread through a ring of fixed
 * slots, then appends them to a log file. The poster stores only writeIndex and the flusher only
 * readIndex, so neither waits for a lock.
 */
#include "platform/BreadcrumbLog.h"

#include "platform/SpecialFolders.h"

#include <cstring>

BreadcrumbLog::BreadcrumbLog()
{
    startTimer (1000);
}

BreadcrumbLog::~BreadcrumbLog()
{
    stopTimer();
    flush();
}

juce::File BreadcrumbLog::getLogFile()
{
    return vt::platform::appDataFolder().getChildFile ("plugin_load_breadcrumbs.log");
}

bool BreadcrumbLog::post (const char* text) noexcept
{
    const int w = writeIndex.load (std::memory_order_relaxed);
    const int next = (w + 1) % numSlots;
    // One slot stays empty so that equal indices can only mean an empty ring: 16 slots hold at
    // most 15 lines.
    if (next == readIndex.load (std::memory_order_acquire))
        return false;
    auto& line = lines[(size_t) w];
    line.timeMs = juce::Time::currentTimeMillis();
    std::strncpy (line.text.data(), text != nullptr ? text : "", line.text.size() - 1);
    line.text.back() = 0;
    // Stored last, so a flush that sees the new index also sees the finished slot.
    writeIndex.store (next, std::memory_order_release);
    return true;
}

void BreadcrumbLog::flush()
{
    int r = readIndex.load (std::memory_order_relaxed);
    const int w = writeIndex.load (std::memory_order_acquire);
    if (r == w)
        return;
    juce::String text;
    for (; r != w; r = (r + 1) % numSlots)
    {
        const auto& line = lines[(size_t) r];
        text << juce::Time (line.timeMs).formatted ("%H:%M:%S") << "  " << line.text.data() << "\r\n";
    }
    readIndex.store (w, std::memory_order_release);
    const auto file = getLogFile();
    file.getParentDirectory().createDirectory();
    file.appendText (text, false, false, "\r\n");
}
