#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

/** One note being recorded in MPE mode, with its expression as time-stamped points. */
struct RecordingVoice
{
    using PointList = std::vector<std::pair<double, double>>; ///< (beat, value)

    bool active = false;
    int channel = 0;
    int note = 0;
    int velocity = 100;
    double startBeat = 0.0;
    PointList pitch, pressure, slide, pan;

    /** Frees the voice, keeping the lists' capacity. */
    void reset() noexcept
    {
        active = false;
        channel = 0;
        note = 0;
        pitch.clear();
        pressure.clear();
        slide.clear();
        pan.clear();
    }
};

/** The recorder of incoming MIDI: one per processor. */
struct RecordingState
{
    struct PendingNote
    {
        bool active = false;
        int note = 0;
        int velocity = 100;
        double startBeat = 0.0;
    };

    struct HeldKey
    {
        bool active = false;
        int velocity = 100;
        int channel = 0;
    };

    std::atomic<bool> armed { false };
    std::atomic<bool> mpeMode { false };
    std::atomic<int> bendRange { 48 };
    // Which dimensions become curves; written by the editor, read by the audio thread.
    std::atomic<bool> recordPitch { false };
    std::atomic<bool> recordPressure { false };
    std::atomic<bool> recordSlide { false };
    std::atomic<bool> recordPan { false };
    std::atomic<bool> freeRunActive { false };
    std::atomic<double> freeRunBeat { 0.0 };
    int freeRunIdleBlocks = 0;
    std::array<PendingNote, 128> pending {};
    std::array<RecordingVoice, 32> voices {};
    double lastBeat = -1.0;
    std::atomic<bool> highSampleRate { false };
    std::array<HeldKey, 128> held {};
    bool wasRecording = false;
};

/** What the piano roll draws of the notes being recorded. */
struct LiveRecordingView
{
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    struct Slot
    {
        bool active = false;
        int note = 0;
        int velocity = 100;
        double startBeat = 0.0;
        double currentBeat = 0.0;
        std::array<Point, 128> pitchPoints {};
        std::array<Point, 128> pressurePoints {};
        std::array<Point, 128> slidePoints {};
        int pitchCount = 0;
        int pressureCount = 0;
        int slideCount = 0;
    };

    std::array<Slot, 16> slots {};
    std::atomic<int> changeCounter { 0 };

    /** Audio thread: hands slots[i] to the painter (call it after filling the slot). Never
        waits; a reader that meets a publish in progress tries again or skips the slot. */
    void publish (size_t i) noexcept;
    /** Any other thread: a consistent copy of the last published slot i. False when none
        was published or every try met a publish in progress. */
    bool read (size_t i, Slot& out) const noexcept;

private:
    // A sequence lock per slot over words written and read with relaxed atomics: odd while
    // a publish is under way. The painter never sees half of one publish and half of another.
    static constexpr size_t slotWords = (sizeof (Slot) + sizeof (std::uint64_t) - 1) / sizeof (std::uint64_t);
    struct PublishedSlot
    {
        std::atomic<std::uint32_t> sequence { 0 };
        std::array<std::atomic<std::uint64_t>, slotWords> words {};
    };
    std::array<PublishedSlot, 16> published {};
};

/** One recorded controller-lane point (24 bytes). */
struct LanePointRecord
{
    std::int32_t controllerKey = 0; ///< 0..127, -1 pitch bend, -2 channel pressure
    std::int32_t channel = 1;       ///< 1..16
    double beat = 0.0;
    double value = 0.0;
};
static_assert (sizeof (LanePointRecord) == 24);

/** A CC lane armed for recording. */
struct ArmedLaneTarget
{
    int controllerKey = 0;
    int channel = 1;
    int laneId = 0;
};
