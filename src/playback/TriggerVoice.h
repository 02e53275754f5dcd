#pragma once
#include <array>
#include <atomic>

/** One poly trigger voice: a held key playing a cue's window of the sketch. Audio thread only. */
struct TriggerVoice
{
    bool active = false;
    int cueIndex = -1;
    double start = 0.0;          ///< internal playhead when the key was pressed
    double cueBeat = 0.0;
    double loopLength = -1.0;
    double loopBackOffset = 0.0;
    int note = -1;
    int channel = -1;
    int bend = 8192;
    int pressure = 0;
    int slide = 64;
    int velocity = 100;

    void reset() noexcept { *this = TriggerVoice {}; }
};

/** What the editor draws of a running trigger voice: written by the audio thread. */
struct TriggerPlayheadSlot
{
    std::atomic<bool> active { false };
    std::atomic<double> start { 0.0 };
    std::atomic<double> cueBeat { 0.0 };
    std::atomic<double> loopLength { -1.0 };
    std::atomic<double> loopBackOffset { 0.0 };
    /** Atomic like the rest: a voice reused by the audio thread writes them while the
        editor still reads the view it saw active a moment ago. */
    std::atomic<int> cueIndex { -1 };
    std::atomic<int> colorIndex { 0 };

    void reset() noexcept
    {
        active.store (false);
        start.store (0.0);
        cueBeat.store (0.0);
        loopLength.store (-1.0);
        loopBackOffset.store (0.0);
        cueIndex.store (-1);
        colorIndex.store (0);
    }
};

/** Live input seen by the trigger modulation routes. */
struct TriggerInputState
{
    TriggerInputState()
    {
        for (auto& c : cc)
            c.store (0);
    }

    std::atomic<int> noteBend { 8192 };
    std::atomic<int> pressure { 0 };
    std::atomic<int> slide { 64 };
    std::atomic<int> pitchWheel { 8192 };
    std::array<std::atomic<int>, 128> cc;
    std::atomic<int> velocity { 100 };
    int lastChannel = -1; ///< audio thread only
    std::atomic<bool> learnSourceArmed { false };
    std::atomic<int> learnedSourceType { -1 };
    std::atomic<int> learnedSourceCC { 0 };
};
