#pragma once
#include "model/NoteData.h"
#include "playback/RecordingPoints.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

/** Finished recordings, from the audio thread to the message thread, as raw material.

    The audio thread only copies a take's settings and its recorded point lists into fixed
    storage (a ring of headers and a ring of points, both allocated with the ring); the message
    thread reads them back, simplifies the curves and builds the note. So ending a note on the
    audio thread allocates nothing. One producer (the audio thread), one consumer (the message
    thread's collection of recordings, which runs with or without a window).

    The point ring holds every recording voice's four lists at their fullest plus room to spare,
    so a chord released in one block always arrives whole; a take is dropped only when 255 takes
    wait unread, or when the reader has left the point ring full for a long while. Every drop is
    counted, for the window to report. */
class RecordedTakeRing
{
public:
    static constexpr int headerCapacity = 256;
    /** Recording voices whose lists may all end in one block (RecordingState's voices). */
    static constexpr std::size_t voiceCount = 32;
    static constexpr std::size_t pointCapacity = voiceCount * 4 * vt::recording::maxPointsPerList + (1u << 16);

    RecordedTakeRing();

    /** Audio thread: a note without curves. */
    bool pushPlain (int note, int velocity, double startBeat, double length) noexcept;

    /** Audio thread: a note with its four point lists (pitch, pressure, slide, pan). */
    bool pushVoice (const vt::recording::RecordedNoteSpec& spec, const vt::recording::PointList& pitch,
                    const vt::recording::PointList& pressure, const vt::recording::PointList& slide,
                    const vt::recording::PointList& pan) noexcept;

    /** Message thread: builds the oldest waiting take into a note; false when none waits. */
    bool pop (NoteData& out);

    /** Either thread: takes waiting (exact only on one of the two threads). */
    int waiting() const noexcept;

    /** Any thread: takes dropped since the ring was made (they did not fit). */
    std::uint64_t droppedTakes() const noexcept { return dropped.load (std::memory_order_acquire); }

    /** Message thread: takes dropped since the last call (the first call counts from the start). */
    std::uint64_t takeUnreportedDrops() noexcept
    {
        const auto now = droppedTakes();
        const auto fresh = now - reportedDrops;
        reportedDrops = now;
        return fresh;
    }

    /** The bytes of the fixed storage. */
    static constexpr std::size_t storageBytes() noexcept
    {
        return pointCapacity * sizeof (vt::recording::RecordedPoint) + headerCapacity * sizeof (Header);
    }

private:
    struct Header
    {
        vt::recording::RecordedNoteSpec spec;
        bool curves = false;
        std::uint64_t pointStart = 0;
        std::array<std::uint32_t, 4> counts {};
    };

    bool pushHeader (const Header&) noexcept;
    bool drop() noexcept;

    std::array<Header, headerCapacity> headers {};
    std::atomic<int> headerWrite { 0 }, headerRead { 0 };
    std::unique_ptr<vt::recording::RecordedPoint[]> points;
    std::uint64_t pointWrite = 0;                 ///< audio thread's running count of points written
    std::atomic<std::uint64_t> pointRead { 0 };   ///< running count of points released by the reader
    std::atomic<std::uint64_t> dropped { 0 };
    std::uint64_t reportedDrops = 0; ///< message thread only
};
