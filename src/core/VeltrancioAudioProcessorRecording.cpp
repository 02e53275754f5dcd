// Recording of the host's input on the audio thread: plain notes, MPE voices with their
// expression points, armed-lane points and the last controller seen; and the live view.
// Finished notes leave as raw takes (RecordedTakeRing): nothing here allocates.
#include "core/VeltrancioAudioProcessor.h"

#include "platform/MidiDebugLog.h"
#include "playback/RawMidiEvent.h"
#include "playback/RecordingPoints.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using vt::recording::appendRecordedPoint;

// Floor in beats for the length of a finished note. A key-up on the same sample as its key-down
// would give length 0; finishVoice and pushPlain raise it to a sixteenth of a beat.
constexpr double minimumLength = 0.0625;

const char* flag (bool b) noexcept { return b ? "1" : "0"; }

/** One block of the recorder: the block's beats and the recorder's decisions for it. */
class RecorderPass
{
public:
    // N is at least 1 because event positions are divided by it; a block of 0 samples would
    // otherwise divide by zero.
    RecorderPass (VeltrancioAudioProcessor& proc, double blockStart, double blockLength, int numSamples, bool playing)
        : p (proc), rs (proc.recordingState), B (blockStart), L (blockLength), N (std::max (1, numSamples)), P (playing),
          log (MidiDebugLog::instance())
    {
    }

    // The order matters: gate sets mpe, recActive and recBeat, which the later steps read. Held
    // keys start before the block's own events, so a key-up in this same block finds its note
    // already open.
    void run (const juce::MidiBuffer& midi)
    {
        copyArmedLanes();
        if (gate (midi))
        {
            // wasRecording is still false on the first recording block after a stop, so the pass
            // count rises once per take and not once per block. The flag is set only after this
            // test.
            if (recActive && ! rs.wasRecording)
            {
                p.recordingPasses.fetch_add (1, std::memory_order_relaxed);
                startHeldKeys();
            }
            if (recActive)
                rs.wasRecording = true;
            // Must come before the events: notes left open from before a jump are closed first, so
            // an event whose beat lies after the jump cannot end a note with a start from before
            // it.
            detectLoop();
            for (const auto meta : midi)
                input (RawMidiEvent (meta));
        }
        // Key-ups are not followed while the recorder is disarmed. A key still marked as held here
        // could have been let go unseen and would start a false note when recording begins again.
        if (! rs.armed.load())
            for (auto& h : rs.held)
                h.active = false;
        // Runs whether or not the recorder is armed, as learning a controller does not depend on
        // recording.
        rememberLastController (midi);
        // Whatever this or an earlier block left unread: the message thread takes it soon,
        // with or without a window.
        if (p.recordedTakes.waiting() > 0
            || p.lanePointReadIndex.load (std::memory_order_relaxed) != p.lanePointWriteIndex.load (std::memory_order_relaxed))
            p.askForRecordingCollection();
    }

private:
    VeltrancioAudioProcessor& p;
    RecordingState& rs;
    const double B, L;
    const int N;
    const bool P;
    MidiDebugLog& log;
    bool mpe = false;
    // True when new notes may start in this block. Key-ups and expression for open notes do not
    // depend on it.
    bool recActive = false;
    // Beat of the block's first sample, on the transport or on the free-running clock; input adds
    // each event's offset to it.
    double recBeat = 0.0;

    // ---- Gate ----

    /** True when the input loop runs for this block. */
    bool gate (const juce::MidiBuffer& midi)
    {
        // The transport's beat is the default; runFreeClock and startFreeClock replace it when the
        // recorder's own clock counts.
        recBeat = B;
        mpe = rs.mpeMode.load();
        if (! rs.armed.load())
        {
            // Disarming discards notes that are still open: reset marks them inactive without
            // pushing them to the ring.
            reset();
            return false;
        }
        if (P)
        {
            if (rs.freeRunActive.load())
                startTakeFromFreeClock();
            recActive = true;
            return true;
        }
        if (mpe)
        {
            // With recActive false, input starts no note for a new key. It is noted here instead,
            // and startHeldKeys begins it on the first playing block.
            noteHeldKeys (midi);
            rs.wasRecording = false;
            return true; // sounding voices keep their expression; no voice starts
        }
        // When the idle clock runs out in this block, control falls through to startFreeClock, so
        // a key played in the same block begins a new clock at beat 0 and is not lost.
        if (rs.freeRunActive.load() && runFreeClock())
            return true;
        if (startFreeClock (midi))
            return true;
        // Reached only when startFreeClock found no note-on in the block, so this call can only
        // release keys noted earlier, for example in MPE mode before the mode was changed.
        noteHeldKeys (midi);
        rs.wasRecording = false;
        reset();
        return false;
    }

    bool anythingOpen() const noexcept
    {
        return std::any_of (rs.pending.begin(), rs.pending.end(), [] (const auto& e) { return e.active; })
               || std::any_of (rs.voices.begin(), rs.voices.end(), [] (const auto& v) { return v.active; });
    }

    /** The free-running clock of plain mode while the transport stands: true while it runs. */
    bool runFreeClock() noexcept
    {
        // Looks at the state before this block's events. Fifty blocks in a row with nothing open
        // are tolerated and the fifty-first stops the clock, so phrases with short rests between
        // them share one time line.
        if (anythingOpen())
            rs.freeRunIdleBlocks = 0;
        else if (++rs.freeRunIdleBlocks > 50)
        {
            rs.freeRunActive.store (false);
            rs.freeRunBeat.store (0.0);
            rs.freeRunIdleBlocks = 0;
            return false;
        }
        // The block uses the stored beat and leaves the beat of its own end for the next block.
        // With 1.5 stored and L = 0.04, this block starts at 1.5 and the next at 1.54.
        recBeat = rs.freeRunBeat.load();
        rs.freeRunBeat.store (recBeat + L);
        recActive = true;
        return true;
    }

    /** The transport starts while the stopped recorder's own clock runs: keys played in a
        count-in, or a key held while Play is pressed. The clock's beats have nothing to do
        with the transport's, so the clock ends here: what is still held begins with the take,
        at this block, and lasts to its key-up. The jump from the clock's beat to the
        transport's is no loop. Notes let go before stay where the clock put them. */
    void startTakeFromFreeClock() noexcept
    {
        rs.freeRunActive.store (false);
        rs.freeRunBeat.store (0.0);
        rs.freeRunIdleBlocks = 0;
        // A plain note has only its start to move. A voice also has point lists with beats from
        // the old clock, so restartVoice rebuilds them from their last values.
        for (auto& e : rs.pending)
            if (e.active)
                e.startBeat = recBeat;
        for (auto& v : rs.voices)
            if (v.active)
                restartVoice (v, recBeat);
        // A negative lastBeat makes detectLoop skip its comparison for this block and just store
        // the new beat.
        rs.lastBeat = -1.0;
    }

    /** Plain mode, stopped: the first key played starts the clock, at beat 0 for that key. */
    bool startFreeClock (const juce::MidiBuffer& midi) noexcept
    {
        for (const auto meta : midi)
        {
            const RawMidiEvent e (meta);
            if (! e.isNoteOn())
                continue;
            // Cancels the offset that input adds later. For a key at sample 128 of 512 with L =
            // 0.04, the block starts at -0.01 and the key lands on beat 0; the next block starts
            // at 0.03.
            recBeat = -(double) e.sample / N * L;
            rs.freeRunActive.store (true);
            rs.freeRunBeat.store (recBeat + L);
            rs.freeRunIdleBlocks = 0;
            recActive = true;
            return true;
        }
        return false;
    }

    // Keeps the velocity and channel of each key that is down, so startHeldKeys can begin it later
    // as it was played. There is one entry per note number, whatever the channel.
    void noteHeldKeys (const juce::MidiBuffer& midi) noexcept
    {
        for (const auto meta : midi)
        {
            const RawMidiEvent e (meta);
            // The number indexes held directly, so anything above 127 has to be turned away first.
            if (e.d1 > 127)
                continue;
            auto& h = rs.held[(std::size_t) e.d1];
            if (e.isNoteOn())
                h = { true, e.d2, e.channel };
            else if (e.isNoteOff())
                h.active = false;
        }
    }

    // Returns the recorder to its idle state and drops open notes without finishing them. Keys in
    // held stay, because gate calls this after noting them; run clears them when the recorder is
    // disarmed.
    void reset() noexcept
    {
        rs.lastBeat = -1.0;
        for (auto& e : rs.pending)
            e.active = false;
        for (auto& v : rs.voices)
            v.reset();
        rs.freeRunActive.store (false);
        rs.freeRunIdleBlocks = 0;
        rs.wasRecording = false;
    }

    // The audio thread must not wait for the lock. If another thread holds it, the targets copied
    // in an earlier block stay in use for this one.
    void copyArmedLanes() noexcept
    {
        std::unique_lock lock (p.armedLaneMutex, std::try_to_lock);
        if (! lock.owns_lock())
            return;
        auto& dst = p.audioArmedLaneTargets;
        // Limited to the capacity so that assign never reallocates on the audio thread. With room
        // for 64 and 70 targets armed, the first 64 are copied; prepareRecorder makes the room.
        const auto n = std::min (p.armedLaneTargets.size(), dst.capacity());
        dst.assign (p.armedLaneTargets.begin(), p.armedLaneTargets.begin() + (std::ptrdiff_t) n);
    }

    // ---- Voices ----

    RecordingVoice* freeVoice() noexcept
    {
        // Returns null when every voice is sounding. startMemberVoice then ends the oldest one;
        // startHeldKeys and masterInput leave the new note out.
        for (auto& v : rs.voices)
            if (! v.active)
                return &v;
        return nullptr;
    }

    RecordingVoice* findVoice (int channel, int note) noexcept
    {
        for (auto& v : rs.voices)
            if (v.active && v.channel == channel && v.note == note)
                return &v;
        return nullptr;
    }

    // Expression on a channel that holds several notes goes to the one with the latest start. The
    // strict comparison lets the earlier slot win when two starts are equal.
    RecordingVoice* newestVoice (int channel) noexcept
    {
        RecordingVoice* best = nullptr;
        for (auto& v : rs.voices)
            if (v.active && v.channel == channel && v.startBeat > -1.0 && (best == nullptr || v.startBeat > best->startBeat))
                best = &v;
        return best;
    }

    // Gives each list a first point at the note's start, so a curve has a value from its first
    // beat. The values arrive as copies, which lets restartVoice read them from the same voice
    // that is reset here.
    static void startVoice (RecordingVoice& v, int channel, int note, int velocity, double beat,
                            double pitch = 0.0, double pressure = 0.0, double slide = 0.5, double pan = 0.5) noexcept
    {
        v.reset();
        v.active = true;
        v.channel = channel;
        v.note = note;
        v.velocity = velocity;
        v.startBeat = beat;
        v.pitch.emplace_back (beat, pitch);
        v.pressure.emplace_back (beat, pressure);
        v.slide.emplace_back (beat, slide);
        v.pan.emplace_back (beat, pan);
    }

    // Hands the voice to the ring but leaves it active with its points. The caller must then reset
    // or restart it, or the same note would be pushed again at its next end.
    void finishVoice (RecordingVoice& v, double length, int releaseVelocity) noexcept
    {
        vt::recording::RecordedNoteSpec spec;
        spec.note = v.note;
        spec.velocity = v.velocity;
        spec.releaseVelocity = releaseVelocity;
        spec.startBeat = v.startBeat;
        spec.length = std::max (minimumLength, length);
        // These options are read when the note ends, so a change made while it sounds applies to
        // the whole note.
        spec.fine = rs.highSampleRate.load();
        spec.takePressure = rs.recordPressure.load();
        spec.takeSlide = rs.recordSlide.load();
        spec.takePan = rs.recordPan.load();
        if (! p.recordedTakes.pushVoice (spec, v.pitch, v.pressure, v.slide, v.pan))
            logDrop (spec.note, spec.startBeat);
    }

    void pushPlain (int note, int velocity, double start, double length) noexcept
    {
        if (! p.recordedTakes.pushPlain (note, velocity, start, std::max (minimumLength, length)))
            logDrop (note, start);
    }

    /** A finished note the ring had no room for (the message thread has not read the waiting ones). */
    void logDrop (int note, double start) noexcept
    {
        if (! log.isEnabled())
            return;
        MidiLogLine line;
        line << "TAKE_DROPPED: note=" << note << " start=";
        // The 64-bit count is capped at 2^30 before the cast, so it fits an int.
        line.beats (start) << " waiting=" << p.recordedTakes.waiting()
                           << " dropped=" << (int) std::min<std::uint64_t> (p.recordedTakes.droppedTakes(), 1u << 30);
        log.write (line);
    }

    // Begins keys that were already down when recording starts, at the block's first beat and with
    // their original velocity. The true key-down came before the take and has no beat in it.
    void startHeldKeys() noexcept
    {
        for (int note = 0; note < 128; ++note)
        {
            auto& h = rs.held[(std::size_t) note];
            if (! h.active)
                continue;
            // Cleared before the note starts, so a key that stays down is begun once and not again
            // at the next take.
            h.active = false;
            if (mpe && h.channel >= 2 && h.channel <= 15)
            {
                if (auto* v = freeVoice())
                    startVoice (*v, h.channel, note, h.velocity, recBeat);
            }
            else
                rs.pending[(std::size_t) note] = { true, note, h.velocity, recBeat };
        }
    }

    /** The voice starts again at `beat` with the last values of its lists as first points. */
    static void restartVoice (RecordingVoice& v, double beat) noexcept
    {
        // The fallbacks are the same neutral values startVoice uses by default: no bend, no
        // pressure, and the middle for slide and pan.
        const auto last = [] (const RecordingVoice::PointList& l, double fallback) { return l.empty() ? fallback : l.back().second; };
        startVoice (v, v.channel, v.note, v.velocity, beat, last (v.pitch, 0.0), last (v.pressure, 0.0), last (v.slide, 0.5),
                    last (v.pan, 0.5));
    }

    /** Where open notes end when the transport jumps back: where the last block took the
        transport, or the loop's end when that block crossed it (the wrap came from there). A
        loop end elsewhere, the editor's "no loop" end among them, says nothing of this jump. */
    double endAtJump() const noexcept
    {
        // Example with lastBeat 7.9 and L = 0.2: the block reached 8.1. A loop end at 8 lies
        // inside that stretch and is returned; one at 16 does not, so the result is 8.1.
        const double reached = rs.lastBeat + L;
        // Stays negative when no loop is set. detectLoop calls only with lastBeat at 0 or above,
        // so -1 fails the range test and the reached beat is used.
        double loopEnd = -1.0;
        if (p.inRollLoopEnabled.load() && p.inRollLoopEnd.load() > p.inRollLoopStart.load())
            loopEnd = p.inRollLoopEnd.load();
        else if (p.loopLengthBeats.load() > 0.0)
            loopEnd = p.loopLengthBeats.load();
        // The tiny margin accepts a loop end that equals the reached beat except for rounding.
        return loopEnd >= rs.lastBeat && loopEnd <= reached + 1e-9 ? loopEnd : reached;
    }

    // Splits open notes where the transport jumps back, so that no note gets a negative length and
    // a key held over the wrap continues in the next round.
    void detectLoop() noexcept
    {
        // Only a step back of more than half a beat counts as a jump. Smaller steps back and moves
        // forward leave open notes alone.
        if (rs.lastBeat >= 0.0 && recBeat < rs.lastBeat - 0.5)
        {
            // Needs the old lastBeat, so it must be read before the end of this method overwrites
            // it.
            const double loopEnd = endAtJump();
            for (auto& v : rs.voices)
            {
                if (! v.active)
                    continue;
                // No key-up took place, so the release velocity is the middle value 64. The voice
                // is pushed before the restart because the restart replaces its points.
                finishVoice (v, loopEnd - v.startBeat, 64);
                restartVoice (v, recBeat);
            }
            for (auto& e : rs.pending)
                if (e.active)
                {
                    // A key down since 6.5 with the loop end at 8 leaves a note of length 1.5. The
                    // entry stays active from the new beat, and its key-up or the next jump ends
                    // the second part.
                    pushPlain (e.note, e.velocity, e.startBeat, loopEnd - e.startBeat);
                    e.startBeat = recBeat;
                }
        }
        rs.lastBeat = recBeat;
    }

    // ---- Input ----

    void input (const RawMidiEvent& e)
    {
        if (e.type == 0xf0 || e.size <= 0)
            return;
        // The cast keeps the division from being done in integers. Sample 256 of 512 with recBeat
        // 4 and L = 0.04 gives beat 4.02.
        const double beat = recBeat + ((double) e.sample / N) * L;
        if (log.isEnabled())
            logInput (e, beat);
        // In MPE mode channel 1 speaks for the whole zone and channels 2 to 15 carry single
        // voices. Channel 16 is handled as plain input even then.
        if (! mpe || e.channel < 1 || e.channel > 15)
            plainInput (e, beat);
        else if (e.channel == 1)
            masterInput (e, beat);
        else
            memberInput (e, beat);
        armedLaneInput (e, beat);
    }

    // pending is indexed by note number alone, so plain notes are not told apart by channel.
    // Starting needs recActive; ending does not, so a note already open can still be closed.
    void plainInput (const RawMidiEvent& e, double beat) noexcept
    {
        if (e.d1 > 127)
            return;
        auto& entry = rs.pending[(std::size_t) e.d1];
        if (e.isNoteOn() && recActive)
            entry = { true, e.d1, e.d2, beat };
        else if (e.isNoteOff() && entry.active)
        {
            pushPlain (entry.note, entry.velocity, entry.startBeat, beat - entry.startBeat);
            entry.active = false;
        }
    }

    // The wheel rests at 8192, which gives 0. With a range of 48, the value 12288 is half way up
    // and gives 24 semitones; 0 gives -48.
    double bendSemitones (const RawMidiEvent& e) const noexcept
    {
        return (e.pitchWheelValue() - 8192) / 8192.0 * rs.bendRange.load();
    }

    /** Pressure, slide or pan into the newest voice on the channel. */
    void expressionInput (const RawMidiEvent& e, double beat) noexcept
    {
        RecordingVoice::PointList* list = nullptr;
        double value = 0.0;
        auto* v = newestVoice (e.channel);
        if (v == nullptr)
            return;
        if (e.isChannelPressure())
        {
            list = &v->pressure;
            value = (e.d1 & 0x7f) / 127.0;
        }
        else if (e.isController() && (e.d1 == 74 || e.d1 == 10))
        {
            // Controller 74 feeds slide and controller 10 feeds pan. Any other controller leaves
            // list null and is dropped here, though armedLaneInput still sees it.
            list = e.d1 == 74 ? &v->slide : &v->pan;
            value = (e.d2 & 0x7f) / 127.0;
        }
        if (list == nullptr)
            return;
        const bool fine = rs.highSampleRate.load();
        appendRecordedPoint (*list, beat, value, fine ? 0.005 : 0.015, fine ? 0.005 : 0.02);
    }

    // Bend on the master channel moves every sounding voice, whichever channel it is on. Pressure,
    // slide and pan sent here reach only the newest voice that was itself played on channel 1.
    void masterInput (const RawMidiEvent& e, double beat) noexcept
    {
        if (e.isPitchWheel())
        {
            for (auto& v : rs.voices)
                if (v.active)
                    appendRecordedPoint (v.pitch, beat, bendSemitones (e), 0.015, 0.1);
        }
        else if (e.isNoteOn())
        {
            if (recActive && e.d1 <= 127)
                if (auto* v = freeVoice())
                    startVoice (*v, 1, e.d1, e.d2, beat);
        }
        else if (e.isNoteOff())
        {
            if (auto* v = findVoice (1, e.d1))
            {
                finishVoice (*v, beat - v->startBeat, 64);
                v->reset();
            }
        }
        else
            expressionInput (e, beat);
    }

    // A key-up is handled even when recActive is false, so a voice still sounding after the
    // transport stops gets its real end and release velocity.
    void memberInput (const RawMidiEvent& e, double beat) noexcept
    {
        if (e.isNoteOn())
        {
            if (recActive && e.d1 <= 127)
                startMemberVoice (e, beat);
        }
        else if (e.isNoteOff())
        {
            if (auto* v = findVoice (e.channel, e.d1))
            {
                const double length = std::max (minimumLength, beat - v->startBeat);
                if (log.isEnabled())
                {
                    MidiLogLine line;
                    line << "VOICE_OFF: ch=" << e.channel << " note=" << e.d1 << " start=";
                    line.beats (v->startBeat) << " len=";
                    line.beats (length) << " pitchPts=" << (int) v->pitch.size() << " pressPts=" << (int) v->pressure.size();
                    log.write (line);
                }
                finishVoice (*v, length, e.d2);
                v->reset();
            }
        }
        else if (e.isPitchWheel())
        {
            // Bend applies to every voice on the channel, unlike pressure, slide and pan, which
            // expressionInput gives to the newest one alone.
            for (auto& v : rs.voices)
                if (v.active && v.channel == e.channel)
                    appendRecordedPoint (v.pitch, beat, bendSemitones (e), 0.015, 0.01);
        }
        else
            expressionInput (e, beat);
    }

    void startMemberVoice (const RawMidiEvent& e, double beat) noexcept
    {
        auto* v = freeVoice();
        if (v == nullptr)
        {
            // Every voice busy: the one that started first ends here and makes room.
            v = &rs.voices[0];
            // All voices are active here, because freeVoice found none, so each startBeat compared
            // belongs to a sounding note.
            for (auto& candidate : rs.voices)
                if (candidate.startBeat < v->startBeat)
                    v = &candidate;
            finishVoice (*v, beat - v->startBeat, 64);
            if (log.isEnabled())
            {
                MidiLogLine line;
                line << "POOL_FULL: evicted oldest voice ch=" << v->channel << " note=" << v->note;
                log.write (line);
            }
            // Comes after the log line, which still reads the channel and note of the voice that
            // had to go.
            v->reset();
        }
        startVoice (*v, e.channel, e.d1, e.d2, beat);
        if (log.isEnabled())
        {
            MidiLogLine line;
            line << "VOICE_ON: ch=" << e.channel << " note=" << e.d1 << " vel=" << e.d2 << " startBeat=";
            line.beats (beat);
            log.write (line);
        }
    }

    // Turns an event into a key and a value from 0 to 1 for the armed lanes. Controllers use their
    // own number as key, pitch bend -1 and channel pressure -2; the negative keys cannot collide
    // with a controller.
    void armedLaneInput (const RawMidiEvent& e, double beat) noexcept
    {
        const auto& targets = p.audioArmedLaneTargets;
        if (targets.empty())
            return;
        int key = 0;
        double value = 0.0;
        if (e.isController())
        {
            key = e.d1 & 0x7f;
            value = (e.d2 & 0x7f) / 127.0;
        }
        else if (e.isChannelPressure())
        {
            key = -2;
            value = (e.d1 & 0x7f) / 127.0;
        }
        else if (e.isPitchWheel())
        {
            key = -1;
            // Scaled over the full wheel range from 0 to 1, not around the centre as in
            // bendSemitones.
            value = e.pitchWheelValue() / 16383.0;
        }
        else
            return;
        for (const auto& t : targets)
            if (t.controllerKey == key && t.channel == e.channel)
            {
                p.pushRecordedLanePoint ({ key, e.channel, beat, value });
                // One event gives one point, even if several targets share the same key and
                // channel.
                return;
            }
    }

    void logInput (const RawMidiEvent& e, double beat) noexcept
    {
        MidiLogLine line;
        if (e.isNoteOn() || e.isNoteOff())
        {
            line << "MIDI " << (e.isNoteOn() ? "NOTE_ON " : "NOTE_OFF") << " ch=" << e.channel << " note=" << e.d1
                 << " vel=" << e.d2 << " beat=";
            line.beats (beat) << " recBeat=";
            line.beats (recBeat) << " freeRun=" << flag (rs.freeRunActive.load()) << " recActive=" << flag (recActive)
                                 << " effPlaying=" << flag (P);
        }
        else if (e.isPitchWheel())
        {
            line << "MIDI PB ch=" << e.channel << " val=" << e.pitchWheelValue() << " beat=";
            line.beats (beat);
        }
        else if (e.isChannelPressure())
        {
            line << "MIDI AT ch=" << e.channel << " val=" << e.d1 << " beat=";
            line.beats (beat);
        }
        else if (e.isController())
        {
            line << "MIDI CC ch=" << e.channel << " cc=" << e.d1 << " val=" << e.d2 << " beat=";
            line.beats (beat);
        }
        else
            return;
        log.write (line);
    }

    // Uses the same keys as armedLaneInput. Events are offered in order, so the last controller in
    // the block is also the last one offered.
    void rememberLastController (const juce::MidiBuffer& midi) noexcept
    {
        for (const auto meta : midi)
        {
            const RawMidiEvent e (meta);
            int key = 0;
            if (e.isController())
                key = e.d1 & 0x7f;
            else if (e.isPitchWheel())
                key = -1;
            else if (e.isChannelPressure())
                key = -2;
            else
                continue;
            p.controllerLearn.offer (key, e.channel);
        }
    }
};
} // namespace

// Makes the room the audio thread later fills without allocating. It waits for the lock and may
// move the storage of audioArmedLaneTargets, so it must not run while a block is being recorded.
void VeltrancioAudioProcessor::prepareRecorder()
{
    for (auto& v : recordingState.voices)
        for (auto* list : { &v.pitch, &v.pressure, &v.slide, &v.pan })
            list->reserve (vt::recording::maxPointsPerList);
    const std::lock_guard lock (armedLaneMutex);
    audioArmedLaneTargets.reserve (std::max<std::size_t> (64, armedLaneTargets.size()));
}

// The pass object lives for one block. What has to last between blocks is kept in recordingState.
void VeltrancioAudioProcessor::serveRecording (double blockStart, double blockLength, int numSamples, bool playing,
                                               const juce::MidiBuffer& midi)
{
    RecorderPass (*this, blockStart, blockLength, numSamples, playing).run (midi);
}

// Fills the slots from the front, sounding voices first and plain notes after them, then switches
// off the rest. Notes beyond the number of slots are still recorded but not shown.
void VeltrancioAudioProcessor::refreshLiveRecordingView (double blockStart)
{
    auto& view = liveRecordingView;
    auto& rs = recordingState;
    if (! rs.armed.load())
    {
        // Only slots that were active are published, so an idle view costs no repeated writes.
        for (std::size_t i = 0; i < view.slots.size(); ++i)
            if (std::exchange (view.slots[i].active, false))
                view.publish (i);
        return;
    }
    // While the recorder's own clock runs, its stored beat is the time line the open notes started
    // on; the transport's beat would not match them.
    const double current = rs.freeRunActive.load() ? rs.freeRunBeat.load() : blockStart;
    std::size_t used = 0;
    // Copies the newest points, at most 128, with time scaled to the note's length so far. Of 300
    // points the copy starts at index 172; for a note from beat 4 seen at beat 6, a point at beat
    // 5 gets 0.5.
    const auto copyTail = [] (const RecordingVoice::PointList& list, std::array<LiveRecordingView::Point, 128>& out,
                              double start, double span) {
        const auto n = std::min<std::size_t> (list.size(), out.size());
        const auto first = list.size() - n;
        for (std::size_t i = 0; i < n; ++i)
            out[i] = { (float) ((list[first + i].first - start) / span), (float) list[first + i].second };
        return (int) n;
    };
    for (const auto& v : rs.voices)
    {
        if (! v.active || used >= view.slots.size())
            continue;
        auto& s = view.slots[used++];
        s.active = true;
        s.note = v.note;
        s.velocity = v.velocity;
        s.startBeat = v.startBeat;
        s.currentBeat = current;
        const double span = current - v.startBeat;
        // A note that has just begun can have a span of zero or less, and copyTail divides by it.
        // Such a note is shown without curves.
        const bool drawable = span > 0.001;
        s.pitchCount = drawable ? copyTail (v.pitch, s.pitchPoints, v.startBeat, span) : 0;
        s.pressureCount = drawable ? copyTail (v.pressure, s.pressurePoints, v.startBeat, span) : 0;
        s.slideCount = drawable ? copyTail (v.slide, s.slidePoints, v.startBeat, span) : 0;
        // The painter reads slots only through the view's sequence lock, never mid-write.
        view.publish (used - 1);
    }
    for (const auto& e : rs.pending)
    {
        if (! e.active || used >= view.slots.size())
            continue;
        auto& s = view.slots[used++];
        s.active = true;
        s.note = e.note;
        s.velocity = e.velocity;
        s.startBeat = e.startBeat;
        s.currentBeat = current;
        s.pitchCount = s.pressureCount = s.slideCount = 0;
        view.publish (used - 1);
    }
    // Slots used in an earlier refresh but not in this one are switched off, so notes that ended
    // vanish from the view.
    for (; used < view.slots.size(); ++used)
        if (std::exchange (view.slots[used].active, false))
            view.publish (used);
}

// ---- Message thread ----

bool VeltrancioAudioProcessor::pushRecordedNote (const NoteData& note)
{
    // A full list refuses the note and tells the caller so; nothing already waiting is
    // overwritten.
    if ((int) keyboardRecordedNotes.size() >= recordedNoteRingSize)
        return false;
    keyboardRecordedNotes.push_back (note);
    askForRecordingCollection();
    return true;
}

// Many requests become one wake-up: only the call that turns the flag from false to true rings.
// run can therefore ask in every block while something is unread.
void VeltrancioAudioProcessor::askForRecordingCollection() noexcept
{
    // Cleared by the collection before it reads the rings: what is pushed after that asks again.
    if (! collectionAsked.exchange (true, std::memory_order_acq_rel))
        collectionWake.ring();
}

// Moves finished notes and lane points out of the rings. Both drains get the same undo step and
// pass count, and the callback runs only when at least one of them brought something.
void VeltrancioAudioProcessor::collectRecordings()
{
    collectionAsked.exchange (false, std::memory_order_acq_rel);
    // Taken and cleared in one step, so a request that arrives later stays set for the next
    // collection.
    const bool replaced = replacedNotesToSpread.exchange (false, std::memory_order_acq_rel);
    const auto pass = recordingPasses.load (std::memory_order_relaxed);
    const auto notes = vt::core::drainRecordedNotes (*this, recordingUndoStep, pass);
    const int points = vt::core::drainRecordedLanePoints (*this, recordingUndoStep, pass);
    if ((! notes.empty() || points > 0) && onRecordingCollected)
        onRecordingCollected (notes, points);
    recordingUndoStep.close (sketchStore);
    // Linked notes: with a window open its timer exchanges them between gestures; without one
    // the take reaches every linked instance here, so all hold it whatever is saved next; so do
    // notes a state loaded on another thread put in place.
    if ((! notes.empty() || replaced) && getActiveEditor() == nullptr)
        spreadLinkedNotes (true);
}

void VeltrancioAudioProcessor::spreadReplacedNotes()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        // The message thread passes them on at its next turn, after what is loaded is in place.
        replacedNotesToSpread.store (true, std::memory_order_release);
        // The flag has to be set before asking. If a collection is already due, no new wake-up is
        // rung, but that collection reads the flag after clearing its own request and so finds it.
        askForRecordingCollection();
        return;
    }
    if (getActiveEditor() == nullptr)
        spreadLinkedNotes (true);
}

// Takes recorded on the audio thread come out first, then the keyboard notes in the order they
// were pushed. The keyboard list has no lock, so this and pushRecordedNote belong on the same
// thread.
bool VeltrancioAudioProcessor::popRecordedNote (NoteData& out)
{
    if (recordedTakes.pop (out))
        return true;
    if (keyboardRecordedNotes.empty())
        return false;
    out = std::move (keyboardRecordedNotes.front());
    keyboardRecordedNotes.erase (keyboardRecordedNotes.begin());
    return true;
}
