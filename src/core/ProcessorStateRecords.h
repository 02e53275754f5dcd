#pragma once
#include "core/ControllerLearnLatch.h"
#include "analysis/Oscilloscope.h"
#include "core/ProcessorRecords.h"
#include "model/NoteData.h"
#include "playback/HeldNoteSet.h"
#include "playback/HeldTriggerKeys.h"
#include "playback/PreviewQueue.h"
#include "playback/RecordedTakeRing.h"
#include "playback/ReusableNoteList.h"
#include "playback/RecordingState.h"
#include "playback/TriggerCue.h"
#include "playback/TriggerSetup.h"
#include "playback/TriggerVoice.h"
#include "platform/RealtimeWake.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

/* The records the processor is made of besides its engines and saved view: each groups the
   fields that one concern of the audio block and the editor share, under the names the rest
   of the plug-in uses. Members that both threads touch are atomics; rings are fixed arrays,
   so the audio thread allocates nothing for them. */

/** Where the block's sound and MIDI go, and how the MIDI is shaped. */
struct OutputSwitches
{
    std::atomic<bool> useBuiltInSynth { true };
    std::atomic<bool> useSamplerMode { false };
    std::atomic<bool> outputEnabled { true };
    std::atomic<bool> offlineRenderActive { false };
    std::atomic<bool> processingSuspended { false };
    std::atomic<bool> outputMuted { false };
    std::atomic<bool> midiOutputEnabled { true };
    std::atomic<bool> internalAudioEnabled { true };
    std::atomic<std::int32_t> mpePitchBendRange { 48 };
    /** The output mode's code (0 MPE, 1 pitch wheel), as the state document keeps it. */
    std::atomic<std::int32_t> midiOutputMode { 0 };
    std::atomic<std::int32_t> monoBendRange { 12 };
};

/** The output the oscilloscope reads: two sample rings and the sounding pitches. */
struct ScopeCapture
{
    static constexpr int captureRingSize = OscilloscopeCapture::ringSize;

    std::array<float, captureRingSize> captureRingLeft {};
    std::array<float, captureRingSize> captureRingRight {};
    std::atomic<std::int32_t> captureWriteLeft { 0 };
    std::atomic<std::int32_t> captureWriteRight { 0 };
    std::atomic<bool> captureEnabled { false };
    std::atomic<float> captureNoteFrequency { 0.0f };
    std::atomic<float> captureMinFrequency { 0.0f };
    std::atomic<float> captureMaxFrequency { 0.0f };
    std::array<MemberChannelPitch, 16> memberChannelPitch {}; ///< index: MIDI channel - 1
};

/** What drives playback. The integers are the codes `playbackMode` holds and the state
    document and the roll keep. */
enum class PlaybackMode : std::int32_t
{
    sketch = 0,  ///< the sketch plays with the host's (or the internal) transport
    trigger = 1, ///< trigger keys play cues
};

/** The mode of a stored code; codes other than 1 play the sketch. */
constexpr PlaybackMode playbackModeFromCode (int code) noexcept
{
    return code == static_cast<int> (PlaybackMode::trigger) ? PlaybackMode::trigger : PlaybackMode::sketch;
}

/** Trigger cues, their voices and modulation routes, and the hand-offs between the threads. */
struct TriggerPlaybackState
{
    static constexpr int numTriggerVoices = 8;

    /** The PlaybackMode code (0 sketch, 1 trigger cues), as the state document keeps it. */
    std::atomic<std::int32_t> playbackMode { 0 };
    PlaybackMode getPlaybackMode() const noexcept { return playbackModeFromCode (playbackMode.load()); }
    std::atomic<std::int32_t> triggerNote { -1 };
    std::atomic<bool> triggerActive { false };
    std::atomic<std::int32_t> heldTriggerKeyCount { 0 };
    std::vector<TriggerCue> triggerCues;
    std::atomic<bool> triggerEnabled { false };
    std::atomic<bool> triggerLoopWhileHeld { true };
    std::atomic<std::int32_t> triggerLearnCue { -1 };
    /** A key learned by the audio thread, (cue << 8) | note, for the message thread to write
        into triggerCues; -1 when none waits. */
    std::atomic<std::int32_t> learnedTriggerKey { -1 };
    HeldTriggerKeys heldTriggerKeys; ///< audio thread: held trigger key -> cue index
    std::int32_t monoCueIndex = -1;
    std::atomic<std::int32_t> triggerPolyMode { 0 };
    std::array<TriggerVoice, numTriggerVoices> triggerVoices {};
    std::array<std::uint8_t, 128> noteToVoice {};
    ReusableNoteList pendingTriggerNotes;
    std::array<TriggerPlayheadSlot, numTriggerVoices> triggerVoiceViews {};
    /** The message thread's route list; the audio thread reads only the published copy. */
    std::vector<TriggerModRoute> triggerModRoutes;
    std::int32_t nextTriggerRouteId = 1; ///< message thread
    TriggerInputState triggerInput;
    /** The trigger dialog shows its modulation matrix (message thread). Kept here, not in the
        roll, so it survives closing the dialog and the editor window; not saved. */
    bool triggerModMatrixOpen = false;
    /** The cues and routes published for the audio thread (lock-free, immutable copies). */
    TriggerSetupHandoff triggerSetup;
    juce::MidiBuffer triggerPassMidi; ///< audio thread: the input trigger playback leaves over
};

/** Playback on the processor's own playhead while the host is stopped. */
struct LocalPlayback
{
    std::atomic<bool> localPlayActive { false };
    /** Set while the host or the audio device has the processor prepared (between prepareToPlay
        and releaseResources): without it no block comes, and nothing can play. */
    std::atomic<bool> audioPrepared { false };
    std::atomic<double> internalPlayhead { 0.0 };
    std::atomic<bool> stopRequested { false };
    float lastPlayTriggerValue = 0.0f;
};

/** Previews from the user interface, MIDI passed through, and the last expression sent. */
struct PreviewState
{
    PreviewQueue previewRing; ///< holds its own read and write positions
    HeldPreviewNoteSet heldPreviewNotes;
    HeldInputNoteSet heldInputNotes;
    std::atomic<std::int32_t> lastOutputPressure { 127 };
    std::atomic<std::int32_t> lastOutputSlide { 64 };
    std::atomic<std::int32_t> lastOutputPan { 64 };
    std::atomic<std::int32_t> lastOutputBend { 8192 };
    std::atomic<bool> panicRequested { false };
};

/** Recording of incoming MIDI and MPE: the voices, the live view and the two rings. */
struct RecordingRings
{
    static constexpr int recordedNoteRingSize = 256;
    static constexpr int lanePointRingSize = 4096;

    RecordingState recordingState;
    std::atomic<std::int32_t> mpeControllerPreset { 0 };
    LiveRecordingView liveRecordingView;
    /** Finished recordings from the audio thread: raw points, built into notes by the reader. */
    RecordedTakeRing recordedTakes;
    /** Message thread: notes recorded from the computer keyboard, taken along by the reader. */
    std::vector<NoteData> keyboardRecordedNotes;
    /** Controller, pitch-wheel and channel-pressure messages for learning a CC lane. */
    ControllerLearnLatch controllerLearn;
    std::array<LanePointRecord, lanePointRingSize> lanePointRing;
    std::atomic<std::int32_t> lanePointWriteIndex { 0 }, lanePointReadIndex { 0 };
    std::mutex armedLaneMutex;
    std::vector<ArmedLaneTarget> armedLaneTargets;
    std::vector<ArmedLaneTarget> audioArmedLaneTargets;
    /** Grows by one each time the recorder starts recording (audio thread): the pass the
        notes being taken belong to. 0 until the first pass. */
    std::atomic<std::uint32_t> recordingPasses { 0 };
    /** Wakes the message thread to collect what waits in the rings; rung at most once per
        collection (collectionAsked stays set until the collection starts). */
    vt::platform::RealtimeWake collectionWake;
    std::atomic<bool> collectionAsked { false };
    /** Set when notes were replaced off the message thread: the collection that the wake
        brings passes them along the links. */
    std::atomic<bool> replacedNotesToSpread { false };
};
