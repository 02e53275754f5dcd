/*
 * Works out how long the roll's timeline is and where playback stops, as plain functions of their
 * inputs. The length calculation replaces or clamps non-finite and huge values before it turns
 * them into integers.
 */
#include "pianoroll/view/Timeline.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
double lastNoteEnd (const std::vector<NoteData>& notes) noexcept
{
    double end = 0.0;
    for (const auto& n : notes)
    {
        const double e = n.start + n.len;
        // NaN fails both tests and minus infinity the second, so neither moves the end.
        if (std::isfinite (e))
            end = std::max (end, e);
        else if (e > 0.0) // +inf
            end = maxTimelineBeats;
    }
    return std::min (end, static_cast<double> (maxTimelineBeats));
}

TimelineLength computeTimelineLength (const TimelineInputs& in) noexcept
{
    constexpr std::int64_t cap = maxTimelineBeats;
    const double e = std::isfinite (in.contentEnd) ? std::clamp (in.contentEnd, 0.0, static_cast<double> (cap)) : 0.0;
    // The 35 is 32 beats plus 3 to round up in the integer division: an end at 10 gives 45 / 4 * 4
    // = 44.
    const std::int64_t c = (static_cast<std::int64_t> (std::ceil (e)) + 35) / 4 * 4;

    const float base = static_cast<float> (std::max<std::int64_t> (64, c));
    const float zoom = in.zoomX > 0.0f && std::isfinite (in.zoomX) ? in.zoomX : 2.0f;
    const float scroll = std::isfinite (in.scrollX) ? in.scrollX : 0.0f;
    // The visible end: 64 beats at zoom 2 with scroll 10 give 42, and v becomes 49 / 4 * 4 = 48.
    const float s = std::ceil (base / zoom + scroll);
    const std::int64_t sClamped = static_cast<std::int64_t> (std::clamp (s, -1.0e9f, static_cast<float> (cap)));
    const std::int64_t v = (sClamped + 7) / 4 * 4;

    const auto l = static_cast<int> (std::min<std::int64_t> (cap, std::max<std::int64_t> ({ 64, c, v })));
    if (in.autoExpand)
        return { l, in.expandedTimelineBeats };
    if (l > in.expandedTimelineBeats)
        return { l, l };
    return { in.expandedTimelineBeats, in.expandedTimelineBeats };
}

double playbackEndBeat (const PlaybackEndInputs& in) noexcept
{
    if (in.loopMarkerDisabled)
        return 999999.0;
    if (in.loopEndManual && in.loopEndBeat > 0.0)
        return in.loopEndBeat;
    if (in.playingWhileRecording && in.recordingEndBeat > 0.0)
        return in.recordingEndBeat;
    if (! in.hasNotes)
        return 16.0;
    // A last end at 17 gives 20, and one at 16 stays 16.
    return std::ceil (in.lastNoteEnd / 4.0) * 4.0;
}
} // namespace vt::roll
