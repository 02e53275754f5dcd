#include "platform/MidiDebugLog.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct LogFolders
{
    LogFolders()
    {
        root.getFile().createDirectory();
        vt::platform::desktopFolder().createDirectory();
    }
    ~LogFolders() { MidiDebugLog::instance().stop(); }

    juce::TemporaryFile root;
    const vt::platform::ScopedFolderOverride folders { root.getFile() };
};

MidiLogLine line (const char* text)
{
    MidiLogLine l;
    l << text;
    return l;
}
} // namespace

// Without markers nothing happens and nothing is written.
TEST (MidiDebugLog, NoMarkerNoFile)
{
    LogFolders f;
    auto& log = MidiDebugLog::instance();
    log.serviceFromTimer();
    EXPECT_FALSE (log.isEnabled());
    EXPECT_FALSE (log.write (line ("x")));
    EXPECT_FALSE (MidiDebugLog::logFile().exists());
}

// The LOG marker opens a fresh log within one tick and is deleted; lines are stamped and end
// in CR LF; the STOP marker closes it with the footer; a STOP while off is left alone, and a
// folder named like a marker is ignored.
TEST (MidiDebugLog, MarkersStartAndStopTheLog)
{
    LogFolders f;
    auto& log = MidiDebugLog::instance();
    MidiDebugLog::stopMarker().create();
    MidiDebugLog::startMarker().createDirectory();
    log.serviceFromTimer();
    EXPECT_TRUE (MidiDebugLog::stopMarker().existsAsFile()) << "STOP while off does nothing";
    EXPECT_FALSE (log.isEnabled()) << "a folder is no marker";
    MidiDebugLog::startMarker().deleteRecursively();
    MidiDebugLog::stopMarker().deleteFile();

    MidiDebugLog::startMarker().create();
    log.serviceFromTimer();
    EXPECT_FALSE (MidiDebugLog::startMarker().exists());
    ASSERT_TRUE (log.isEnabled());
    MidiLogLine l;
    l << "VOICE_ON: ch=" << 2 << " startBeat=";
    l.beats (4.25);
    EXPECT_TRUE (log.write (l));
    log.serviceFromTimer();
    auto text = MidiDebugLog::logFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("=== MPE Record Log Started ===\r\n"));
    const auto stamped = text.fromFirstOccurrenceOf ("\r\n", false, false);
    EXPECT_TRUE (stamped.upToFirstOccurrenceOf ("ms  ", false, false).containsOnly ("0123456789")) << stamped;
    EXPECT_TRUE (stamped.endsWith ("ms  VOICE_ON: ch=2 startBeat=4.2500\r\n")) << stamped;

    MidiDebugLog::stopMarker().create();
    log.serviceFromTimer();
    EXPECT_FALSE (log.isEnabled());
    EXPECT_FALSE (MidiDebugLog::stopMarker().exists());
    EXPECT_TRUE (MidiDebugLog::logFile().loadFileAsString().endsWith ("4.2500\r\n=== STOPPED ===\r\n"));

    // Starting again replaces the file.
    MidiDebugLog::startMarker().create();
    log.serviceFromTimer();
    text = MidiDebugLog::logFile().loadFileAsString();
    EXPECT_EQ (text, "=== MPE Record Log Started ===\r\n");
}

// Beats print with four decimals, rounded; integers with their sign.
TEST (MidiDebugLog, LineFormatting)
{
    MidiLogLine l;
    l << -12 << " ";
    l.beats (8.01) << " ";
    l.beats (-0.00004) << " ";
    l.beats (123.45678);
    EXPECT_STREQ (l.c_str(), "-12 8.0100 0.0000 123.4568");
    MidiLogLine longLine;
    for (int i = 0; i < 100; ++i)
        longLine << "abcdef";
    EXPECT_EQ (longLine.size(), MidiLogLine::capacity - 1);
}

// Several audio threads post at once while the message thread writes out: every line arrives once.
TEST (MidiDebugLog, ConcurrentWritersLoseNothingTheQueueHolds)
{
    LogFolders f;
    auto& log = MidiDebugLog::instance();
    log.open();
    constexpr int perThread = 500;
    std::vector<std::thread> writers;
    std::atomic<int> accepted { 0 };
    for (int t = 0; t < 3; ++t)
        writers.emplace_back ([&, t] {
            for (int i = 0; i < perThread; ++i)
            {
                MidiLogLine l;
                l << "T" << t << " " << i;
                if (log.write (l))
                    accepted.fetch_add (1);
            }
        });
    for (int i = 0; i < 50; ++i)
        log.flush();
    for (auto& w : writers)
        w.join();
    log.stop();
    juce::StringArray lines;
    lines.addLines (MidiDebugLog::logFile().loadFileAsString());
    int body = 0;
    for (const auto& s : lines)
        if (s.contains ("ms  T"))
            ++body;
    EXPECT_EQ (body, accepted.load());
    EXPECT_EQ (accepted.load() + (int) log.droppedLines(), 3 * perThread);
}
