/*
 * Turns the count of lost notes into a text for the user and, when logging is on, a log line.
 */
#include "core/RecordingDropWarning.h"

#include "core/VeltrancioAudioProcessor.h"
#include "platform/MidiDebugLog.h"

#include <algorithm>
#include <cstdint>

namespace vt::core
{
juce::String takeRecordingDropWarning (VeltrancioAudioProcessor& p)
{
    const auto dropped = p.recordedTakes.takeUnreportedDrops();
    if (dropped == 0)
        return {};
    auto& log = MidiDebugLog::instance();
    if (log.isEnabled())
    {
        MidiLogLine line;
        // Capped at 2^30 so the cast to int cannot overflow; the returned text carries the
        // uncapped count.
        line << "EDITOR: recorded notes dropped=" << (int) std::min<std::uint64_t> (dropped, 1u << 30);
        log.write (line);
    }
    return juce::String ((juce::int64) dropped) + (dropped == 1 ? " recorded note was lost" : " recorded notes were lost");
}
} // namespace vt::core
