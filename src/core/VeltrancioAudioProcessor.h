#pragma once
#include "analysis/AudioScan.h"
#include "analysis/Oscilloscope.h"
#include "core/BreadcrumbLog.h"
#include "core/HostTransportRequest.h"
#include "core/InstanceRegistry.h"
#include "core/LoopStretches.h"
#include "core/MappableParameter.h"
#include "core/MappedTargetFollowing.h"
#include "core/ProcessorRecords.h"
#include "core/ProcessorStateRecords.h"
#include "core/RecordingDrain.h"
#include "core/RollDisplayOptions.h"
#include "core/RollViewState.h"
#include "core/SamplerFileRecord.h"
#include "model/CCLane.h"
#include "model/NoteData.h"
#include "model/SketchStore.h"
#include "services/UsageHeartbeat.h"
#include "instruments/hosting/PluginHost.h"
#include "instruments/hosting/SynthDatabase.h"
#include "instruments/sampler/BuiltInSampler.h"
#include "instruments/synth/BuiltInSynth.h"
#include "playback/HeldNoteSet.h"
#include "playback/MpeOutputEngine.h"
#include "playback/PreviewQueue.h"
#include "playback/RecordingState.h"
#include "playback/TriggerCue.h"
#include "playback/TriggerVoice.h"
#include "playback/VeltrancioPlayHead.h"
#include "platform/RealtimeWake.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

/** The plug-in object a host creates for each instance: the sketch, the output engine,
    the sound sources, the rings between the threads, every saved view and tool setting,
    and the 130 host parameters.

    Threads. The host's main thread builds, prepares, releases and destroys it and saves
    and loads its state; the host's audio thread runs processBlock. Members that both
    threads touch are atomics; rings are fixed arrays inside the object, so the audio
    thread allocates nothing for them.

    The state the audio block shares with the editor comes in named records (output
    switches, scope capture, trigger playback, local playback, previews, recording); the
    processor is made of them, so their fields keep their names on the processor too. */
class VeltrancioAudioProcessor : public juce::AudioProcessor,
                                 public OutputSwitches,
                                 public ScopeCapture,
                                 public TriggerPlaybackState,
                                 public LocalPlayback,
                                 public PreviewState,
                                 public RecordingRings
{
public:
    using VeltrancioPlayHead = ::VeltrancioPlayHead;

    static constexpr int numMappableParameters = 128;

    VeltrancioAudioProcessor();
    ~VeltrancioAudioProcessor() override;

    const juce::String getName() const override { return "Veltrancio"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    /** A host's reset: ends every note and voice at the next block, as a panic does. */
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 10.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return true; }

    /** The main editor window from the registered factory (core/EditorFactory.h); nullptr and
        no editor when none is registered. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // ---- Local playback (message thread) ----

    /** Stops local playback when it runs: localPlayActive goes false before stopRequested rises. */
    void stopLocalPlayback();
    /** Stops local playback when it runs; otherwise stores the playhead, then starts it. */
    void toggleLocalPlayback (double startBeat);

    // ---- Preview queue (message thread) ----

    /** Queues a short MIDI message for the next block. False when it was not queued (too
        long, or the queue is full; a note-on is refused first so that releases still fit). */
    bool pushPreviewMidi (const juce::MidiMessage&);

    /** Set by a plug-in wrapper before any use: called on the message thread when local
        playback or a preview starts, so that a host which let the plug-in sleep runs it. */
    std::function<void()> onWakeRequested;

    /** Set by a plug-in wrapper whose host lets the plug-in drive its transport; empty when
        the host offers no such request (or there is no host). Message thread only: the host
        takes these requests on its main thread. */
    std::function<void (HostTransportRequest)> onHostTransportRequest;

    // ---- Host parameters (message thread unless said otherwise) ----

    MappableParameter* getMappableParameter (int slot) const noexcept;
    /** Maps a slot to a parameter of the hosted instrument, or to a setting of the built-in
        synthesiser when none is hosted; the slot takes that target's current value. */
    void setParameterMapping (int slot, int index, const juce::String& name);
    /** The current value (0..1) of what a slot mapped to `index` reaches, when there is one. */
    std::optional<float> mappedTargetValue (int index) const;
    /** Gives each mapped slot whose target moved by itself (a knob of the built-in synthesiser's
        panel, the hosted instrument's own editor) the target's value, telling the host, once
        the target no longer rounds to the slot's value; such a move is a change of the saved
        state (noteSavedStateChanged), the host's values passed on to a target are not. Message
        thread; the plug-in's wrapper calls it with its other main-thread work. */
    void followMappedTargets();
    /** Whether mapped slots reach the built-in synthesiser's settings (no instrument hosted,
        the built-in synthesiser the sound source), as the slots' value callback decides. */
    bool slotsReachBuiltInSynth() const;
    /** After a state load: what the load left is taken as it is at the next look, and every
        value the host sets a slot to reaches its target. */
    void forgetMappedTargetLooks() noexcept;
    void clearParameterMapping (int slot);
    void resetMappingsForBuiltInSynth();
    /** The musician takes hold of (begins) or lets go of a setting of the built-in synthesiser
        in the window (its index in builtInSlotNames): every slot that reaches it tells the host
        of a gesture. Meanwhile the hand wins: the host's values for those slots (its automation
        playing on) do not reach the setting. When it ends the slot takes the setting's last
        value, told inside the gesture, and the host's next value reaches the setting again. An
        end closes every gesture a begin opened. Message thread. */
    void touchBuiltInSetting (int setting, bool begins);
    /** The value callback of every slot; runs on whichever thread set the value. Lock-free. */
    void onMappedParameterChanged (int slot, float value);
    /** Moves "_undo_guard" across 0.5 in one gesture so that the host records an edit. */
    void notifyHostOfStateChange();

    // ---- Saved-state revision (any thread, lock-free) ----

    /** Grows with every change the processor counts in what the state saves: each note or
        lane change of the sketch store (an edit, a take, undo and redo, a loaded file, a Link
        push) and each noteSavedStateChanged. The settings the state document keeps have their
        own fingerprint (settingsFingerprint in core/StateDocument.h). */
    std::uint64_t savedStateRevision() const noexcept
    {
        return static_cast<std::uint64_t> (sketchStore.getChangeCounter()) + static_cast<std::uint64_t> (sketchStore.getLaneChangeCounter())
             + savedStateChanges.load();
    }
    /** Counts a change to saved state that neither the store nor the settings fingerprint sees
        (for example the hosted instrument's own settings). Call it when a value really
        changed: writing back the same value is no change. */
    void noteSavedStateChanged() noexcept { savedStateChanges.fetch_add (1); }

    // ---- Trigger cues ----

    /** Publishes triggerCues and triggerModRoutes (at most 8 and 16) to the audio thread as one
        immutable copy, lock-free; routes without an id get one. Message thread. */
    void publishTriggerCues();
    /** The same as publishTriggerCues: call it after changing triggerModRoutes. */
    void publishTriggerModRoutes();
    /** Message thread (the editor's timer): writes a key the audio thread learned into its cue
        and republishes. True when a key was taken in. */
    bool applyLearnedTriggerKey();
    /** Route edits by stable id, each republished. add returns the new id (0: the list is full). */
    int addTriggerModRoute (TriggerModRoute route);
    bool removeTriggerModRoute (int id);
    bool editTriggerModRoute (int id, const std::function<void (TriggerModRoute&)>& edit);

    // ---- Recording rings ----

    /** Message thread: a note recorded from the computer keyboard; the reader of the recorded
        notes takes it along with the audio thread's. (The audio thread has its own ring.) */
    bool pushRecordedNote (const NoteData& note);
    /** Message thread (the collection): the next recorded note, built from the audio thread's
        raw take or taken from the keyboard queue; false when none waits. */
    bool popRecordedNote (NoteData& out);
    bool pushRecordedLanePoint (const LanePointRecord& point) noexcept;
    /** Any thread, real-time safe: something waits in the recording rings; the message thread
        collects it soon (collectRecordings), with or without a window. */
    void askForRecordingCollection() noexcept;
    /** Message thread: moves every recorded note and lane point waiting into the sketch, the
        notes of one recording pass in one undo step, then tells onRecordingCollected. Runs by
        itself after askForRecordingCollection and before the state is saved. */
    void collectRecordings();
    /** Set by a window while it is open (message thread): called after a collection moved notes
        or lane points into the sketch, with the new notes' ids, inside the collection's undo step. */
    std::function<void (const std::vector<int>& noteIds, int lanePoints)> onRecordingCollected;

    // ---- Link (message thread; LinkOperations.cpp) ----

    /** Uses the other instance's notes (own notes saved on the first borrowing). */
    void linkNotesFrom (VeltrancioAudioProcessor* other);
    /** Exchanges borrowed notes with the instance they are borrowed from, when either side
        changed them since the last exchange: the side that did not change gets the other's
        notes; when both did, both get the lender's notes with this instance's changes on top.
        What a side takes in is no step of its history: its own steps get the change, so its
        undo and redo go through its own actions alone. Waits while either sketch holds a
        dialog's preview. True when the exchange changed the notes of either side. */
    bool syncNotesToLinkedInstance();
    /** Carries a change of this instance's notes along the links as far as they reach, in this
        one call: every instance an exchange changes passes it on in turn, to the instances that
        borrow its notes and to the one it borrows from. An instance with a window open is
        passed over (its window exchanges its notes itself, between its gestures), and so is
        this instance's own exchange with its lender unless `withOwnLender` (a window calls this
        after its own exchange, when no panel of it holds the exchange back). */
    void spreadLinkedNotes (bool withOwnLender);
    /** Any thread but the audio thread: the notes were replaced from outside any window (a
        state the host loaded). Without a window of this instance open, the change goes along
        the links at once when called on the message thread, else at the message thread's next
        turn (with a window open, its timer exchanges it). */
    void spreadReplacedNotes();
    /** Gives borrowed notes back: a last push to the lender, then the saved own notes. */
    void unlinkNotes();
    /** Uses the other instance's sound source and slot mappings (own ones saved first). */
    void linkSynthFrom (VeltrancioAudioProcessor* other);
    /** Restores the saved own sound source and mappings. */
    void unlinkSynth();

    // ---- Other services ----

    SynthDatabase& getSynthDatabase();
    /** What an Oscilloscope reads of this processor's output capture. */
    OscilloscopeCapture getOscilloscopeCapture() noexcept
    {
        return { captureRingLeft.data(), captureRingRight.data(), &captureWriteLeft, &captureWriteRight,
                 &captureEnabled, &captureNoteFrequency, &captureMinFrequency, &captureMaxFrequency, &currentSampleRate };
    }
    /** Message thread: appends the audio thread's diagnostic lines to the breadcrumb file. */
    void flushBreadcrumbs() { breadcrumbLog.flush(); }

    // State document element factories.
    static std::unique_ptr<juce::XmlElement> createRootElement() { return std::make_unique<juce::XmlElement> ("Veltrancio"); }
    static std::unique_ptr<juce::XmlElement> createParamMappingsElement() { return std::make_unique<juce::XmlElement> ("ParamMappings"); }
    static std::unique_ptr<juce::XmlElement> createSavedExprGradsElement() { return std::make_unique<juce::XmlElement> ("SavedExprGrads"); }
    static std::unique_ptr<juce::XmlElement> createCCLanesElement() { return std::make_unique<juce::XmlElement> ("CCLanes"); }

private:
    /** Makes sure the framework's message manager exists before the timers below. A plug-in
        wrapper or an application normally owns it; without one (a benchmark, a bare test
        program) the processors start it and the last one destroyed shuts it down, after
        its own members are gone, so that nothing of the framework is left at exit. */
    struct FrameworkHold
    {
        FrameworkHold();
        ~FrameworkHold();
        FrameworkHold (const FrameworkHold&) = delete;
        FrameworkHold& operator= (const FrameworkHold&) = delete;
        bool holds = false;
    };
    const FrameworkHold frameworkReady;

public:
    // ======== Model and identity ========
    SketchStore sketchStore;
    juce::String instanceName;
    /** The name of the file the sketch was last opened from or saved to ("song.vt"), kept with
        the state so that it comes back with the sketch; empty for a new sketch. Message thread. */
    juce::String sketchFileName;

    // ======== Engines and sound sources ========
    MpeOutputEngine outputEngine;
    PluginHost pluginHost;
    BuiltInSynth builtInSynth;
    BuiltInSampler builtInSampler;
    AudioScan audioScan;
    std::unique_ptr<SynthDatabase> synthDatabase;

    // ======== Link ========
    std::unique_ptr<LinkSavedSetup> linkSavedSetup;
    VeltrancioAudioProcessor* synthLinkSource = nullptr;
    VeltrancioAudioProcessor* notesLinkSource = nullptr;
    std::uint64_t notesLinkSyncedRevision = 0;
    /** The lender's change counter at the last exchange. */
    std::uint64_t notesLinkLenderRevision = 0;
    /** The notes both sides held after the last exchange, as this store and as the lender's
        held them (each in its own ids): an edit is told from a new note by the id it keeps. */
    std::vector<NoteData> notesLinkAgreedOwn;
    std::vector<NoteData> notesLinkAgreedLender;
    /** Every note the two sides have held as one since the borrowing began: this store's id
        to the lender's, and back. A note one side deleted comes back there as the note it
        was, not as a new one, when the other side's undo brings it back. */
    std::map<int, int> notesLinkLenderIdOf, notesLinkOwnIdOf;
    std::atomic<bool> linkedBack { false };

    // ======== Transport (output switches: OutputSwitches) ========
    std::int32_t blockCounter = 0;
    std::atomic<double> hostPpqPosition { 0.0 };
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<bool> hostIsPlaying { false };
    /** Rung by the audio thread when a block plays after one that did not, or the other way
        round: the editor shows it at once instead of on its next tick. */
    vt::platform::RealtimeWake playStateWake;
    bool blockWasPlaying = false; ///< audio thread: whether the last block played
    bool synthWasSounding = false; ///< audio thread: whether a built-in synth voice sounded after the last block
    /** Audio thread: wakes the window when the built-in synthesiser starts sounding from
        silence, so its panel follows the note from the first frame. */
    void wakeOnSynthSounding() noexcept;
    double currentSampleRate = 44100.0;
    std::int32_t currentBlockSize = 512;
    juce::MidiBuffer outMidi;
    VeltrancioPlayHead playHead;

    // ======== Editor, view and tool settings ========
    std::int32_t editorW = 1400, editorH = 850;
    std::atomic<double> loopStartBar { 1.0 };
    double loopEndBeat = -1.0;
    bool loopEndManual = false;
    std::atomic<double> loopCount { 1.0 };
    std::atomic<double> loopLengthBeats { 16.0 };
    std::atomic<bool> stateRestored { false };
    /** The MPE bend range came from a project (or was already seeded from the user's default). */
    bool bendRangeSettled = false;
    /** How many of the store's refused edits a window has told the musician of (message thread):
        a window opened later does not tell them again. */
    std::uint64_t toldRefusedEdits = 0;
    std::atomic<bool> inRollLoopEnabled { false };
    std::atomic<double> inRollLoopStart { 0.0 };
    std::atomic<double> inRollLoopEnd { 0.0 };
    RollViewState rollView;          ///< the piano roll's saved view (the roll inherits it)
    RollDisplayOptions rollDisplay;  ///< the piano roll's saved display options
    double joinLen = 0.5;
    bool joinRand = false;
    double joinRMin = 0.01, joinRMax = 1.0;
    std::int32_t uiToolAux = 0;
    double uiRampD = 7.0, uiRampT = 0.25;
    bool uiRampExt = false, uiRampEnd = false;
    double uiStrumAmt = 0.125;
    std::int32_t uiStrumDir = 0;
    bool uiStrumKeep = true;
    std::vector<NoteDesign> savedDesigns;
    std::vector<ExprGradient> savedExprGrads;
    std::map<std::int32_t, CustomNoteSetting> customNoteSettings;
    /** The window's hand-over of the roll's view and display options and its loop end, made as
        they change and on the window's tick (message thread). What the saved state keeps of
        them and differs from the values held is told through keptSettingChanged(); equal
        values cost a comparison. */
    void keepRollSettings (const RollViewState&, const RollDisplayOptions&, double newLoopEndBeat, bool newLoopEndManual);
    /** The one place every window hand-over of a setting the saved state keeps reports a
        change (message thread): the roll's view, display options and loop end, the loop's
        start, count and playback mode, the generators' memory, per-pitch settings, saved
        designs and the window's size. */
    void keptSettingChanged() noexcept;
    /** Moves once per keptSettingChanged(). */
    std::atomic<std::uint32_t> keptSettingsRevision { 0 };

    // ---- Saved settings read and written by the state document ----
    /** A restored "HostedPlugin" element naming an instrument that is not loaded; saved back
        unchanged until an instrument is loaded, so a save never drops it. Message thread. */
    std::unique_ptr<juce::XmlElement> unappliedHostedPluginState;
    /** A restored "Theme" element the skin service did not take in full (a skin this build does
        not have), and the service's own element right after that restore. While the skin stays
        as the restore left it, the document's element is saved back unchanged. Message thread. */
    std::unique_ptr<juce::XmlElement> unappliedThemeState;
    std::unique_ptr<juce::XmlElement> themeStateAfterRestore;
    /** The sampler's file as the last restored document named it, when it could not be read
        then (gone, or not audio): the sampler is left without a sample and says why, and the
        file and its region are saved back unchanged until a sample is loaded. Message thread. */
    std::optional<SamplerFileRecord> unappliedSamplerFile;

    // ======== Host parameters (owned by the parameter list) ========
    std::array<MappableParameter*, numMappableParameters> mappableParameters {};
    /** Each mapped slot and its target as followMappedTargets last saw them (message thread;
        a state load forgets them, so what it leaves is taken as it is). */
    std::array<std::optional<vt::core::SlotLook>, numMappableParameters> slotLooks {};
    /** Per slot, any thread: the slot value last read from its target (a value that target
        already rounds to, so it is not passed back to it; not a number once another value
        came), and how many values the slot has passed on to its target. */
    struct SlotPassing
    {
        std::atomic<float> readFromTarget { std::numeric_limits<float>::quiet_NaN() };
        std::atomic<std::uint32_t> valuesPassedOn { 0 };
    };
    std::array<SlotPassing, numMappableParameters> slotPassing {};
    /** Slots whose gesture touchBuiltInSetting began and has not ended (set on the message
        thread, read by the value callback on any thread). */
    std::array<std::atomic<bool>, numMappableParameters> slotTouched {};

    juce::AudioParameterFloat* undoGuardParameter = nullptr;
    juce::AudioParameterFloat* playTriggerParameter = nullptr;

    // ======== Metronome and diagnostics ========
    std::atomic<bool> metronomeEnabled { false };
    std::atomic<bool> countInClickRequested { false }; ///< message thread asks for one normal click
    juce::AudioBuffer<float> accentClick, normalClick;
    double clickSampleRate = 44100.0;
    std::int32_t accentClickPosition = -1, normalClickPosition = -1;
    std::int32_t lastClickBeat = -1;
    bool diagBreadcrumbWritten = false;
    std::int32_t routeDiagCountdown = 0;
    bool lastHasPlugin = false;

    // ======== Audio-thread note lists ========
    /** The sketch as last handed over by the store (valid until the next block). */
    const PlaybackSnapshot* audioSnapshot = nullptr;
    /** The notes of audioSnapshot, and the same with chopped notes expanded. */
    const std::vector<NoteData>* audioNotes = nullptr;
    const std::vector<NoteData>* playbackNotes = nullptr;
    ReusableNoteList cueWindowNotes;
    /** The room prepared for trigger and cue-window copies (message thread, under the store's
        lock), its generation, and the generation the audio side has taken. */
    NoteCopySizes preparedCopySizes { 8, 0, 0, 0 };
    vt::notecopy::OwnCopyShapes ownTriggerCopyShapes, ownWindowCopyShapes;
    std::int64_t copyStorageGeneration = 0;
    std::atomic<std::int64_t> adoptedCopyGeneration { 0 };

private:
    static constexpr std::size_t noteCopyCount = 512;
    /** Store hook: storage for copies of a new playback list that needs more room. */
    void prepareCopyStorage (PlaybackSnapshot&);
    /** Audio thread, with a fresh snapshot: takes the storage prepared with it. */
    void adoptCopyStorage() noexcept;
    struct BlockContext; // the transport values that the steps of one block share
    void loadClickSounds();
    void onInstanceRemoved (VeltrancioAudioProcessor* removed);
    /** Gives a slot its target's value, telling the host, without passing it back to the target
        (the slot's steps would move the target by up to half a step). Message thread. */
    void giveSlotTargetValue (MappableParameter&, float targetValue);

    // The parts of processBlock, in the order it runs them.
    void renderPanic (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    bool serveStopRequest (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void releaseForOutputOff (juce::AudioBuffer<float>&, juce::MidiBuffer&);
    void endHeldNotes();
    void renderSource (juce::AudioBuffer<float>&, bool mergeInput, const juce::MidiBuffer& input);
    void servePlayTrigger();
    void serveTriggerLearn (const juce::MidiBuffer&);
    void serveTriggerInput (juce::MidiBuffer&);
    void readHostTransport (BlockContext&);
    void computeBlockStart (BlockContext&);
    void advanceInternalPlayhead (BlockContext&);
    /** The loop internal playback runs round: the roll's loop, else the playback end. */
    vt::LoopRun internalLoop() const noexcept;
    void computeMonoCueWindow (BlockContext&);
    /** Mono trigger playback without looping stops half a beat after the last note ends. */
    void stopMonoTriggerAfterNotes (double end);
    void scheduleTriggerNotes (BlockContext&);
    void scheduleTriggerPolyNotes (double blockStart, double blockLength);
    const std::vector<NoteData>& chooseNoteList (BlockContext&);
    void configureEngine();
    void applyTriggerModulation();
    void rememberOutputExpression();
    void renderLanes (const BlockContext&);
    void drainPreviews (const BlockContext&);
    void serveRecording (double blockStart, double blockLength, int numSamples, bool playing, const juce::MidiBuffer&);
    void writeRouteBreadcrumb();
    void routeToSource (juce::AudioBuffer<float>&, juce::MidiBuffer&, const BlockContext&);
    void mixMetronome (juce::AudioBuffer<float>&, const BlockContext&);
    void refreshLiveRecordingView (double blockStart);
    void prepareRecorder();
    void captureOutput (const juce::AudioBuffer<float>&, const juce::MidiBuffer&);
    void addHeldInput (const juce::MidiBuffer& input);

    bool outputWasEnabled = true; ///< audio thread: the output switch as the last block saw it
    vt::core::RecordingUndoStep recordingUndoStep; ///< message thread: the collections' undo step
    std::atomic<std::uint64_t> savedStateChanges { 0 };
    std::array<LaneSample, SketchStore::maxLaneSamples> laneSamples {};
    BreadcrumbLog breadcrumbLog;
    UsageHeartbeat heartbeat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltrancioAudioProcessor)
};
