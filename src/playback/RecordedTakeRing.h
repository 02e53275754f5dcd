#pragma once
#include "core/model/NoteData.h"
#include "playback/RecordingPoints.h"

#include <array>
#include <atomic>
#include <cstdint>

/** Finished recordings, from the audio thread to the message thread, as raw material.

    The audio thread only copies a take's settings and its recorded point lists into fixed
    storage (a ring of headers and a ring of points); the message thread reads them back,
    simplifies the curves and builds the note. So ending a note on the audio thread allocates
    nothing. One producer (the audio thread), one consumer (the editor's timer). A take that
    does not fit (255 waiting takes, or its points exceed the free point space) is dropped. */
class RecordedTakeRing
{
public:
    static constexpr int headerCapacity = 256;
    static constexpr std::uint32_t pointCapacity = 1u << 16;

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

private:
    struct Header
    {
        vt::recording::RecordedNoteSpec spec;
        bool curves = false;
        std::uint32_t pointStart = 0;
        std::array<std::uint32_t, 4> counts {};
    };

    bool pushHeader (const Header&) noexcept;

    std::array<Header, headerCapacity> headers {};
    std::atomic<int> headerWrite { 0 }, headerRead { 0 };
    std::array<vt::recording::RecordedPoint, pointCapacity> points {};
    std::uint32_t pointWrite = 0;                 ///< audio thread's running count of points written
    std::atomic<std::uint32_t> pointRead { 0 };   ///< running count of points released by the reader
};
