#pragma once

#include "playback/BlockNoteOffs.h"
#include "playback/NoteIndex.h"
#include "playback/NoteKeySet.h"
#include "playback/PlaybackNoteKey.h"
#include "playback/TriggerModState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

/** One MPE member channel (slot i plays on MIDI channel i + 2). */
struct MemberChannelSlot
{
    bool active = false;
    PlaybackNoteKey noteKey = -1;
    std::int32_t pitch = 0;
    double startBeat = 0.0;
    std::int32_t lastBend = 8192;
    std::int32_t lastPressure = 0;
    std::int32_t lastSlide = 0;
    std::int32_t lastPan = 0;
    /** Sample of the note-on inside the current block; -1 outside the block in which the note started. */
    std::int32_t noteOnOffset = -1;
};

/** One held note in pitch-wheel mode (all notes on channel 1). */
struct PitchWheelVoice
{
    bool active = false;
    PlaybackNoteKey noteKey = -1;
    std::int32_t pitch = 0;
    double startBeat = 0.0;
    /** Sample of the note-on inside the current block, -1 otherwise (so a
        steal in the same block never ends the note before it began). */
    std::int32_t noteOnOffset = -1;
};

/** The two output modes. The integers are the codes the settings and the state document keep. */
enum class OutputMode : std::int32_t
{
    mpe = 0,        ///< every note on a member channel of its own
    pitchWheel = 1, ///< every note on channel 1, one shared wheel following a lead note
};

/** The mode of a stored code; codes other than 1 play as MPE, as they always have. */
constexpr OutputMode outputModeFromCode (int code) noexcept
{
    return code == static_cast<int> (OutputMode::pitchWheel) ? OutputMode::pitchWheel : OutputMode::mpe;
}

/** Turns the notes that fall into a block's beat range into MIDI: MPE on member
    channels 2..15 (mode 0) or plain notes on channel 1 following one lead note
    (mode 1, pitch wheel).

    Runs on the thread that renders (audio or offline render). Nothing in the
    block path allocates once prepare() has sized the note index and the
    started-note set; the caller's MidiBuffer should have room reserved too.
    The only members other threads may touch are getActiveVoices() and
    requestPlaybackReset(). */
class MpeOutputEngine
{
public:
    static constexpr int numMembers = 14;
    static constexpr int numWheelVoices = 16;
    static constexpr std::size_t defaultNoteCapacity = 16384;

    MpeOutputEngine();
    ~MpeOutputEngine();
    MpeOutputEngine (const MpeOutputEngine&) = delete;
    MpeOutputEngine& operator= (const MpeOutputEngine&) = delete;

    /** Off the rendering thread (prepareToPlay): frees the member slots, forgets
        the configuration (the next playing block sends it again) and sizes the
        fixed storage for note lists of up to noteCapacity notes. Longer lists
        still play correctly, through linear scans. */
    void prepare (std::size_t noteCapacity = defaultNoteCapacity);

    /** Rendering thread, before renderBlock: the contents of the note list
        may have changed (a new snapshot taken, trigger copies rebuilt). The engine
        knows a list by its address and size: a list refilled in place, or a new
        list of the same size in the storage of a freed one, looks unchanged, so
        call it on every change. A list that comes without a lookup built for it
        is re-indexed once by the next block. */
    void notesChanged() noexcept { index.invalidate(); }

    /** Stores a new output mode; a different mode ends the notes of both modes
        in the next block and sends the new mode's configuration. */
    void setOutputMode (OutputMode mode) noexcept;
    OutputMode getOutputMode() const noexcept { return outputMode; }
    /** Member-channel and pitch-wheel bend ranges in semitones (kept within 1..96 when used). */
    void setBendRange (double semitones) noexcept { bendRange = semitones; }
    void setMonoBendRange (double semitones) noexcept { monoBendRange = semitones; }
    /** Member channels that notes passing through to the same output hold (bit i: MIDI channel
        i + 2). New notes take the other channels while one of those is free, so that a passing
        note and a sketch note never share a channel and key. Rendering thread, before renderBlock. */
    void setReservedMembers (std::uint32_t mask) noexcept { reservedMembers = mask; }
    /** The modulation trigger playback hands in before each block (rendering thread). */
    TriggerModState& triggerModulation() noexcept { return triggerMod; }
    /** Any thread: member slots (MPE) or pitch-wheel voices sounding, for the polyphony hint. */
    int getActiveVoices() const noexcept { return activeVoices.load(); }
    /** Rendering thread: the previous block was rendered with playing true. */
    bool isPlaying() const noexcept { return playing; }
    /** Rendering thread: a mode switch waits for the next block. */
    bool isReconfigurePending() const noexcept { return reconfigurePending; }

    /** Any thread: asks the rendering thread to forget its play state (after
        a change of mode or bend ranges) at the start of its next block. */
    void requestPlaybackReset() noexcept { resetRequested.store (true, std::memory_order_release); }

    /** Renders one block of `notes`. `lookup`, when it was built for this very list (the
        store builds one with each note snapshot), serves the block's lookups, so a changed
        list costs the rendering thread nothing; without one the engine indexes the list
        itself when it changes. */
    void renderBlock (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat, double endBeat,
                      int numSamples, bool isPlaying, const vt::NoteLookup* lookup = nullptr);
    /** Renders the stretch of a block that starts at sample `firstSample` of `out` and lasts
        `numSamples` samples, over [startBeat, endBeat): a block in which playback wraps (a loop)
        or stops is rendered as its stretches, in order, each after the one before. With
        `wrapped` the stretch begins where the position jumped back: everything sounding is
        released on its first sample and the notes sounding at startBeat start on that very
        sample. Nothing here allocates while a stretch's events fit the room prepare() made. */
    void renderStretch (juce::MidiBuffer& out, int firstSample, const std::vector<NoteData>& notes, double startBeat,
                        double endBeat, int numSamples, bool isPlaying, bool wrapped,
                        const vt::NoteLookup* lookup = nullptr);
    void sendMpeConfiguration (juce::MidiBuffer& out);
    void resyncAt (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double beat);
    void renderBlockPitchWheel (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat,
                                double endBeat, int numSamples);
    int allocatePitchWheelVoice (juce::MidiBuffer& out, int sampleOffset);
    PlaybackNoteKey pickPitchWheelLead (const std::vector<NoteData>& notes);
    void releaseAllVoices (juce::MidiBuffer& out);
    void silenceAllVoices (juce::MidiBuffer& out);
    void allNotesOffPitchWheel (juce::MidiBuffer& out);
    void releaseTriggerVoice (juce::MidiBuffer& out, int sampleOffset, int voiceIndex);
    void allNotesOff (juce::MidiBuffer& out);
    void resetMemberSlots() noexcept;
    /** Rendering thread only; other threads use requestPlaybackReset(). */
    void resetPlaybackState() noexcept;

private:
    TriggerModState triggerMod;
    std::array<MemberChannelSlot, numMembers> members {};
    std::int32_t nextMember = 0;
    std::uint32_t reservedMembers = 0;
    bool playing = false;
    bool configured = false;
    /** The block being rendered begins at a loop's wrap (set by renderStretch for one block). */
    bool wrapRequested = false;
    bool wrapping = false;
    /** A later stretch of a block, rendered here and then moved to its place in the block. */
    juce::MidiBuffer stretchOut;
    double lastBlockEnd = -1.0;
    vt::NoteKeySet startedNotes;
    std::atomic<std::int32_t> activeVoices { 0 };
    double bendRange = 48.0;
    OutputMode outputMode = OutputMode::mpe;
    bool reconfigurePending = false;
    double monoBendRange = 12.0;
    std::array<PitchWheelVoice, numWheelVoices> wheelVoices {};
    std::int32_t wheelBend = 8192;
    std::int32_t wheelPressure = 0;
    std::int32_t wheelSlide = 64;
    std::int32_t wheelPan = 64;

    int findNote (const std::vector<NoteData>& notes, PlaybackNoteKey key) const noexcept;
    int allocateMemberChannelAt (juce::MidiBuffer& out, int sampleOffset, int& effectiveOffset);
    int allocatePitchWheelVoiceAt (juce::MidiBuffer& out, int sampleOffset, int& effectiveOffset);
    /** Starts a note on a member channel (a free one, or the earliest-started one stolen): its
        bend, pressure, slide and pan at valueBeat at the set-up sample, then the note-on; the
        key is remembered as started. Returns the slot. */
    int startMemberVoice (juce::MidiBuffer& out, const NoteData& note, double valueBeat, int setup, int noteOn);
    /** Releases the member notes that end before the block's last sample, each at the sample
        of its end (never before its note-on); `startedHere` limits it to notes started in this
        block. The note-offs wait in pendingOffs, so a steal before them can drop them. */
    void endMemberNotes (const std::vector<NoteData>& notes, double startBeat, double span, int numSamples,
                         bool startedHere);
    /** Sends a slot's waiting note-off, with its pressure reset; nothing when none waits. */
    void sendPendingNoteOff (juce::MidiBuffer& out, int slot);
    void sendPendingNoteOffs (juce::MidiBuffer& out);
    /** A note ended in this block may start again from the next block on (not in this one,
        where it may lie in the range of notes starting). */
    void forgetStartedAfterBlock (PlaybackNoteKey key) noexcept;
    void forgetEndedKeys() noexcept;
    /** The note slot i plays at `sample` of this block (a note released later in the block
        included), with its key; -1 when none. */
    int memberNoteAt (int slot, int sample, PlaybackNoteKey& key) const noexcept;
    void renderExpression (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat, double span,
                           int numSamples);
    void renderWheelExpression (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat,
                                double span, int numSamples, int wheelAtStart);
    /** The lead among the voices set up by `atSample` (voices from earlier blocks always). */
    int pickLeadVoice (const std::vector<NoteData>& notes, int atSample) const noexcept;
    void resyncPitchWheel (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat, int numSamples);
    void endWheelNotes (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat, double endBeat,
                        int numSamples, bool startedHere);
    void startWheelNote (juce::MidiBuffer& out, const std::vector<NoteData>& notes, int noteIndex, double startBeat,
                         double span, int numSamples);
    /** Fills a pitch-wheel voice with a note and remembers its key as started. */
    PitchWheelVoice& claimWheelVoice (int voiceIndex, const NoteData& note, int noteOn);
    void beginWheelBlock (int numSamples) noexcept;
    int wheelStepBefore (int sample) const noexcept;
    void sendSetupBend (juce::MidiBuffer& out, int value, int sample);
    bool wheelGlidesAt (int sample) const noexcept;
    void applyResetRequest (juce::MidiBuffer& out, bool isPlaying);
    void recountMembers() noexcept;
    void recountWheelVoices() noexcept;
    int noteOnVelocity (const NoteData& note, PlaybackNoteKey key) const noexcept;
    double memberRange() const noexcept;
    double wheelRange() const noexcept;

    /** Builds the configuration messages once, off the rendering thread. */
    void buildConfiguration();

    vt::NoteIndex index;
    // The configuration messages, ready to be appended whole (about ninety messages at
    // sample 0; added one by one, each would search the block's buffer from its start).
    // Only the member channels' bend range bytes change, in place, with the range.
    juce::MidiBuffer configuration;
    std::array<int, numMembers> configurationRangeByte {};
    int configurationRange = -1;
    std::atomic<bool> resetRequested { false };
    int blockSamples = 2; // length of the block being rendered (resynchronised note-ons stay inside it)
    // Per block: the note index of each member slot's and wheel voice's note (-1 gone).
    std::array<int, numMembers> slotNote {};
    std::array<int, numWheelVoices> voiceNote {};
    // Per block: a member note released inside the block (its index, key and note-off sample,
    // -1 none), so its expression runs up to its end and its channel is reused only after it.
    std::array<int, numMembers> endingNote {};
    std::array<PlaybackNoteKey, numMembers> endingKey {};
    std::array<int, numMembers> endingAt {};
    std::array<int, numMembers> endingOn {}; // its note-on sample in this block, -1 before the block
    // Per block: a member note-off not yet sent (sample -1: none). It goes out when its channel
    // or its key is taken, else after the block's note starts, so a steal can still cancel it.
    struct PendingNoteOff
    {
        int sample = -1;
        int pitch = 0;
        int velocity = 0;
    };
    std::array<PendingNoteOff, numMembers> pendingOffs {};
    vt::mpe::BlockNoteOffs blockOffs;
    std::array<PlaybackNoteKey, 64> endedKeys {};
    std::size_t endedKeyCount = 0;

    // Pitch-wheel mode, per block: where each voice started this block sets the
    // wheel up (-1: before the block) and where its glide begins, and the last
    // set-up bend that precedes each expression step (index wheelSteps: after the last).
    static constexpr int expressionSteps = 16;
    struct WheelMark
    {
        int sample = -1;
        int value = 0;
    };
    std::array<int, numWheelVoices> voiceSetup {};
    std::array<int, numWheelVoices> voiceClaim {};
    std::array<WheelMark, expressionSteps + 1> wheelMarks {};
    int wheelStep = 1;
    int wheelSteps = 0;
};
