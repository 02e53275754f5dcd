// Trigger playback on the audio thread: learning a cue's key, trigger keys starting and
// stopping cues (mono or poly), the poly voices' note copies and the modulation routes; and
// on the message thread, publishing the cues and routes and taking a learned key in.
#include "core/VeltrancioAudioProcessor.h"

#include "playback/MidiWriter.h"
#include "playback/RawMidiEvent.h"
#include "playback/TriggerRoutes.h"
#include "playback/TriggerScheduling.h"

#include <algorithm>
#include <span>

namespace
{
// A null list becomes an empty span, so callers can loop over the notes without a check.
std::span<const NoteData> notesOf (const std::vector<NoteData>* notes) noexcept
{
    return notes != nullptr ? std::span<const NoteData> (*notes) : std::span<const NoteData> {};
}

// The cue sits above the low eight bits and the note within them, so both cross threads in one
// atomic int: cue 3 with note 60 gives 3 * 256 + 60 = 828, and applyLearnedTriggerKey() gets 3
// back from 828 >> 8 and 60 from 828 & 0xff. Packed values are never negative for a valid cue,
// which leaves -1 free to mean "no key waiting".
int packLearnedKey (int cue, int note) noexcept { return (cue << 8) | (note & 0xff); }

/** One block's pass over the incoming MIDI in trigger mode. */
class TriggerInputPass
{
public:
    TriggerInputPass (VeltrancioAudioProcessor& proc, const TriggerSetup& s) : p (proc), setup (s) {}

    // Events that consume() takes drop out of the buffer; the others go through triggerPassMidi
    // and back with their sample positions unchanged. Stopping is decided once, after the whole
    // block, so a key released and another pressed within the same block leave a key held and
    // playback goes on.
    void run (juce::MidiBuffer& midi)
    {
        const bool wasHeld = ! p.heldTriggerKeys.empty();
        p.triggerPassMidi.clear();
        for (const auto meta : midi)
        {
            const RawMidiEvent e (meta);
            if (! consume (e))
                p.triggerPassMidi.addEvent (e.data, e.size, e.sample);
        }
        // The pass buffer never holds more than the input, so this reuses the input's storage.
        midi.clear();
        // A length of -1 copies the events up to the end of the buffer, whatever their position.
        midi.addEvents (p.triggerPassMidi, 0, -1, 0);

        p.heldTriggerKeyCount.store (p.heldTriggerKeys.getCount());
        if (p.heldTriggerKeys.empty() && wasHeld)
            lastKeyReleased();
    }

private:
    VeltrancioAudioProcessor& p;
    const TriggerSetup& setup;

    std::span<const TriggerModRoute> routes() const noexcept { return setup.routes; }
    bool poly() const noexcept { return p.triggerPolyMode.load() == 1; }

    // Returns true when the event must not stay in the MIDI buffer. Notes go to the cues, other
    // events first to the modulation inputs of the trigger channel, then to the voices.
    bool consume (const RawMidiEvent& e)
    {
        if (e.type == 0xf0 || e.size <= 0)
            return false;
        // Channel 16 leaves before any state is touched, so its notes start no cue and its
        // controllers feed no modulation.
        if (e.channel == 16)
            return false;
        bool consumed = false;
        if (e.isNoteOn())
            consumed = noteOn (e);
        else if (e.isNoteOff())
            consumed = noteOff (e);
        if (! consumed && ! e.isNoteOn() && ! e.isNoteOff())
            consumed = triggerChannelInput (e);
        // Runs even for an event already consumed: a pressure message taken by a route must still
        // reach the voices on its channel.
        if (voiceExpression (e))
            consumed = true;
        // Only a wheel that neither the trigger channel nor a voice has claimed gets here, and it
        // needs an active route of type 4; otherwise it stays in the buffer.
        if (! consumed && e.isPitchWheel() && e.channel == 1 && vt::trigger::hasActiveModRoute (routes(), 4))
        {
            p.triggerInput.pitchWheel.store (e.pitchWheelValue());
            learnSource (4, 0);
            consumed = true;
        }
        return consumed;
    }

    // Cues bound to a note win over any-key cues wherever they stand in the list; within each
    // group the first enabled match wins. On false, index and cue are left as they were.
    bool chooseCue (int note, int& index, const TriggerCue*& cue) const noexcept
    {
        // Static, because the caller uses the pointer after this method has returned.
        static const TriggerCue fallback {};
        if (setup.cues.empty())
        {
            // With no cues, a single trigger note applies, and a negative value accepts any key.
            const int single = p.triggerNote.load();
            if (single >= 0 && single != note)
                return false;
            index = 0;
            cue = &fallback;
            return true;
        }
        for (std::size_t i = 0; i < setup.cues.size(); ++i)
        {
            const auto& c = setup.cues[i];
            // With allOctaves only the pitch class counts: a cue on 60 also answers to 72, as both
            // leave 0. Adding 12 before the second modulo brings a negative remainder back into 0
            // to 11.
            if (c.enabled && ! c.anyKey && (c.allOctaves ? note % 12 == ((c.note % 12) + 12) % 12 : note == c.note))
            {
                index = (int) i;
                cue = &c;
                return true;
            }
        }
        for (std::size_t i = 0; i < setup.cues.size(); ++i)
            if (setup.cues[i].enabled && setup.cues[i].anyKey)
            {
                index = (int) i;
                cue = &setup.cues[i];
                return true;
            }
        return false;
    }

    bool noteOn (const RawMidiEvent& e)
    {
        int index = -1;
        const TriggerCue* cue = nullptr;
        if (! chooseCue (e.d1, index, cue))
            return false;
        if (poly())
            startPolyVoice (e, index, *cue);
        else
            startMono (e, index, *cue);
        p.triggerActive.store (true);
        return true;
    }

    // Unlike startMono(), this leaves the playhead where it is, since other voices may be running
    // on it. The voice stores the playhead position at its start next to the cue's beat, so each
    // voice keeps its own relation between the two.
    void startPolyVoice (const RawMidiEvent& e, int cueIndex, const TriggerCue& cue)
    {
        p.triggerInput.lastChannel = e.channel;
        const auto free = std::find_if (p.triggerVoices.begin(), p.triggerVoices.end(), [] (const TriggerVoice& v) { return ! v.active; });
        // No voice is stolen: when all are active the press starts nothing, though noteOn() still
        // consumes it. The range check protects the index into noteToVoice below.
        if (free == p.triggerVoices.end() || e.d1 > 127)
            return;
        const auto v = (std::size_t) (free - p.triggerVoices.begin());
        const double t = p.internalPlayhead.load();
        if (! p.localPlayActive.load())
        {
            p.localPlayActive.store (true);
            // Clears a stop left by lastKeyReleased(), which would otherwise still be pending as
            // playback starts.
            p.stopRequested.store (false);
        }
        auto& voice = *free;
        voice.active = true;
        voice.cueIndex = cueIndex;
        voice.start = t;
        voice.cueBeat = cue.beat;
        voice.loopLength = vt::trigger::polyLoopLength (cue, notesOf (p.audioNotes));
        voice.loopBackOffset = vt::trigger::loopBackOffset (cue);
        voice.note = e.d1;
        voice.channel = e.channel;
        voice.velocity = e.d2;
        p.triggerInput.velocity.store (e.d2);
        // Lets noteOff() find the voice from the note alone; 255 in this table stands for "no
        // voice".
        p.noteToVoice[(std::size_t) e.d1] = (std::uint8_t) v;
        p.heldTriggerKeys.set (e.d1, cueIndex);
        p.monoCueIndex = cueIndex;

        auto& view = p.triggerVoiceViews[v];
        view.start.store (voice.start);
        view.cueBeat.store (voice.cueBeat);
        view.loopLength.store (voice.loopLength);
        view.loopBackOffset.store (voice.loopBackOffset);
        view.cueIndex = cueIndex;
        view.colorIndex = cue.colorIndex;
        // Stored last, so the view is announced as active only after its other fields are filled
        // in.
        view.active.store (true);
    }

    // One cue plays at a time. A second key for the running cue only joins the held keys, while a
    // key for another cue moves the playhead to that cue's beat. Releasing keys does not move the
    // playhead; playback runs until the last held key goes.
    void startMono (const RawMidiEvent& e, int cueIndex, const TriggerCue& cue)
    {
        // Both values must be read before the held keys and monoCueIndex are updated, or every
        // press would look like legato.
        const bool wasEmpty = p.heldTriggerKeys.empty();
        const int previous = p.monoCueIndex;
        p.heldTriggerKeys.set (e.d1, cueIndex);
        p.monoCueIndex = cueIndex;
        p.triggerInput.lastChannel = e.channel;
        p.triggerInput.velocity.store (e.d2);
        if (! wasEmpty && cueIndex == previous)
            return; // legato: the cue already plays
        p.stopRequested.store (false);
        // The position is set before playback is switched on, so playback does not begin at the
        // old beat.
        p.internalPlayhead.store (cue.beat);
        p.localPlayActive.store (true);
    }

    bool noteOff (const RawMidiEvent& e)
    {
        const int note = e.d1;
        if (poly() && note <= 127)
        {
            const int v = p.noteToVoice[(std::size_t) note];
            // The value 255 fails the first test, which also keeps it from being used as an index.
            if (v <= 7 && p.triggerVoices[(std::size_t) v].active)
            {
                // The release goes into outMidi at the key's own sample position, before the slot
                // is freed for another key.
                p.outputEngine.releaseTriggerVoice (p.outMidi, e.sample, v);
                p.triggerVoices[(std::size_t) v].reset();
                p.noteToVoice[(std::size_t) note] = 255;
                p.triggerVoiceViews[(std::size_t) v].active.store (false);
            }
            // Also needed for a key without a voice, such as one pressed in mono mode before the
            // switch to poly; left in, it would keep run() from seeing the last release.
            p.heldTriggerKeys.erase (note);
            return true;
        }
        if (p.heldTriggerKeys.erase (note))
            return true;
        const int single = p.triggerNote.load();
        if (! setup.cues.empty() || (single >= 0 && single != note))
            return false;
        p.heldTriggerKeys.clear();
        return true;
    }

    // Takes one source per arming. The types are 1 for bend on the trigger channel, 2 for channel
    // pressure, 3 for controller 74, 4 for the channel 1 wheel and 5 for other controllers; cc
    // matters only for type 5. Disarming comes last, after both values are in place.
    void learnSource (int type, int cc)
    {
        if (! p.triggerInput.learnSourceArmed.load())
            return;
        p.triggerInput.learnedSourceCC.store (cc);
        p.triggerInput.learnedSourceType.store (type);
        p.triggerInput.learnSourceArmed.store (false);
    }

    // Listens only to the channel of the latest trigger key, and to none while lastChannel is -1.
    // Values are stored and offered for learning even without a route; the result says only
    // whether an active route uses the event, so unrouted ones stay in the MIDI.
    bool triggerChannelInput (const RawMidiEvent& e)
    {
        auto& in = p.triggerInput;
        if (in.lastChannel < 1 || e.channel != in.lastChannel)
            return false;
        if (e.isPitchWheel())
        {
            in.noteBend.store (e.pitchWheelValue());
            learnSource (1, 0);
            return vt::trigger::hasActiveModRoute (routes(), 1);
        }
        if (e.isChannelPressure())
        {
            in.pressure.store (e.d1 & 0x7f);
            learnSource (2, 0);
            return vt::trigger::hasActiveModRoute (routes(), 2);
        }
        if (e.isController())
        {
            const int c = e.d1 & 0x7f, v = e.d2 & 0x7f;
            in.cc[(std::size_t) c].store (v);
            bool consumed = false;
            // Controller 74 is stored twice, as slide and in the cc table, and either a type 3
            // route or a type 5 route for 74 consumes it. It is learned as type 3 only.
            if (c == 74)
            {
                in.slide.store (v);
                consumed = vt::trigger::hasActiveModRoute (routes(), 3);
                learnSource (3, 0);
            }
            else
                learnSource (5, c);
            return vt::trigger::hasActiveModRoute (routes(), 5, c) || consumed;
        }
        return false;
    }

    // Channel pressure, controller 74 and pitch wheel reach every active voice on their channel;
    // poly aftertouch reaches only voices with the same note.
    bool voiceExpression (const RawMidiEvent& e)
    {
        bool taken = false;
        for (auto& voice : p.triggerVoices)
        {
            if (! voice.active || voice.channel != e.channel)
                continue;
            if (e.isChannelPressure())
                voice.pressure = e.d1 & 0x7f;
            else if (e.isPolyAftertouch() && e.d1 == voice.note)
                voice.pressure = e.d2 & 0x7f;
            else if (e.isController() && e.d1 == 74)
                voice.slide = e.d2 & 0x7f;
            else if (e.isPitchWheel())
                voice.bend = e.pitchWheelValue();
            else
                continue;
            taken = true;
        }
        return taken;
    }

    // Returns the trigger state to rest: wheels to 8192, the centre of the 14-bit range, slide to
    // 64, and lastChannel to -1 so that controllers are ignored until the next key.
    void lastKeyReleased()
    {
        if (p.localPlayActive.load())
        {
            p.localPlayActive.store (false);
            p.stopRequested.store (true);
        }
        p.triggerActive.store (false);
        p.monoCueIndex = -1;
        for (auto& v : p.triggerVoices)
            v.reset();
        for (auto& view : p.triggerVoiceViews)
            view.active.store (false);
        p.noteToVoice.fill (255);
        auto& in = p.triggerInput;
        in.noteBend.store (8192);
        in.pressure.store (0);
        in.slide.store (64);
        in.pitchWheel.store (8192);
        in.lastChannel = -1;
    }
};
} // namespace

// ---- Audio thread ----

void VeltrancioAudioProcessor::serveTriggerLearn (const juce::MidiBuffer& midi)
{
    const int cue = triggerLearnCue.load();
    if (cue < 0)
        return;
    // A key learned earlier waits for the message thread; learn the next one after it.
    if (learnedTriggerKey.load() >= 0)
        return;
    const auto& setup = triggerSetup.acquire();
    // Learning stays armed here, because triggerLearnCue is cleared only once a key has been
    // found.
    if (cue >= (int) setup.cues.size())
        return;

    int note = -1;
    for (const auto meta : midi)
    {
        const RawMidiEvent e (meta);
        if (e.isNoteOn() && e.d1 <= 127)
        {
            note = e.d1;
            break;
        }
    }
    // Asked only when the block's MIDI has no note-on, so incoming MIDI wins; the first note-on in
    // the ring counts.
    if (note < 0)
        previewRing.peek ([&] (const PreviewMessage& m) {
            if (note < 0 && m.isNoteOn())
                note = m.bytes[1];
        });
    if (note < 0)
        return;
    // The cue list belongs to the message thread: the key goes over through one atomic.
    learnedTriggerKey.store (packLearnedKey (cue, note));
    triggerLearnCue.store (-1);
}

void VeltrancioAudioProcessor::serveTriggerInput (juce::MidiBuffer& midi)
{
    if (playbackMode.load() == 1)
    {
        TriggerInputPass (*this, triggerSetup.acquire()).run (midi);
        return;
    }

    // Runs once after trigger mode is left with keys held: clearing both the keys and their count
    // makes the condition false for the next block.
    if (! heldTriggerKeys.empty() || heldTriggerKeyCount.load() != 0)
    {
        heldTriggerKeys.clear();
        heldTriggerKeyCount.store (0);
        triggerActive.store (false);
        monoCueIndex = -1;
        vt::midi::controller (outMidi, 0, vt::midi::cc::allNotesOff, 0, 0);
    }
}

void VeltrancioAudioProcessor::scheduleTriggerPolyNotes (double blockStart, double blockLength)
{
    // Cleared before the mode check, so leaving poly mode leaves no notes from an earlier block.
    pendingTriggerNotes.clear();
    if (playbackMode.load() != 1 || triggerPolyMode.load() != 1)
        return;
    const auto notes = notesOf (audioNotes);
    const bool loop = triggerLoopWhileHeld.load();
    // The pieces of chopped notes were cut with the snapshot, on the message thread: the
    // copies only take them over, so nothing is cut (or allocated) here.
    vt::trigger::ChopPieceTable chopped;
    // The piece offsets belong to the snapshot's own note list, so they are used only when
    // audioNotes is that very list; otherwise the table stays empty.
    if (audioSnapshot != nullptr && audioNotes == &audioSnapshot->notes())
        chopped = { audioSnapshot->chopPieces, audioSnapshot->chopPieceOffsets };
    for (std::size_t v = 0; v < triggerVoices.size(); ++v)
        vt::trigger::scheduleVoiceNotes (pendingTriggerNotes, notes, triggerVoices[v], (int) v, blockStart, blockLength,
                                         loop, chopped);
}

void VeltrancioAudioProcessor::applyTriggerModulation()
{
    auto& mod = outputEngine.triggerModulation();
    if (playbackMode.load() == 1 && triggerActive.load())
        vt::trigger::fillModulation (mod, triggerSetup.get().routes, triggerVoices, triggerInput, triggerPolyMode.load() == 1);
    else
        vt::trigger::resetModulation (mod, false);
}

// ---- Message thread ----

void VeltrancioAudioProcessor::publishTriggerCues()
{
    auto setup = std::make_unique<TriggerSetup>();
    const auto numCues = std::min<std::size_t> (triggerCues.size(), TriggerCue::maxCues);
    setup->cues.assign (triggerCues.begin(), triggerCues.begin() + (std::ptrdiff_t) numCues);
    // Ids are given in the message thread's list before the copy, so both lists name a route alike
    // and later edits can find it.
    for (auto& route : triggerModRoutes)
        if (route.id <= 0)
            route.id = nextTriggerRouteId++;
    const auto numRoutes = std::min<std::size_t> (triggerModRoutes.size(), TriggerModRoute::maxRoutes);
    setup->routes.assign (triggerModRoutes.begin(), triggerModRoutes.begin() + (std::ptrdiff_t) numRoutes);
    // Cues and routes go over together as a new object, so the audio thread never reads a list
    // while it is being edited.
    triggerSetup.publish (std::move (setup));
}

void VeltrancioAudioProcessor::publishTriggerModRoutes() { publishTriggerCues(); }

bool VeltrancioAudioProcessor::applyLearnedTriggerKey()
{
    triggerSetup.collect();
    // The exchange takes the key once and empties the slot, which lets serveTriggerLearn() learn
    // the next one.
    const int key = learnedTriggerKey.exchange (-1);
    if (key < 0)
        return false;
    const auto cue = (std::size_t) (key >> 8);
    // The cue list may have shrunk since the key was learned; the key is then dropped.
    if (cue >= triggerCues.size())
        return false;
    triggerCues[cue].note = key & 0xff;
    // While anyKey is set, chooseCue() ignores the cue's note, so the learned key would have no
    // effect.
    triggerCues[cue].anyKey = false;
    publishTriggerCues();
    return true;
}

// Returns the new route's id, or 0 when the list is full. An id already set in the argument is
// replaced.
int VeltrancioAudioProcessor::addTriggerModRoute (TriggerModRoute route)
{
    if ((int) triggerModRoutes.size() >= TriggerModRoute::maxRoutes)
        return 0;
    route.id = nextTriggerRouteId++;
    triggerModRoutes.push_back (std::move (route));
    publishTriggerModRoutes();
    return triggerModRoutes.back().id;
}

bool VeltrancioAudioProcessor::removeTriggerModRoute (int id)
{
    const auto it = std::find_if (triggerModRoutes.begin(), triggerModRoutes.end(), [id] (const TriggerModRoute& r) { return r.id == id; });
    // Ids of 0 or less are refused even if found, as they mark routes that have not been given an
    // identity yet.
    if (id <= 0 || it == triggerModRoutes.end())
        return false;
    triggerModRoutes.erase (it);
    publishTriggerModRoutes();
    return true;
}

bool VeltrancioAudioProcessor::editTriggerModRoute (int id, const std::function<void (TriggerModRoute&)>& edit)
{
    const auto it = std::find_if (triggerModRoutes.begin(), triggerModRoutes.end(), [id] (const TriggerModRoute& r) { return r.id == id; });
    if (id <= 0 || it == triggerModRoutes.end())
        return false;
    edit (*it);
    it->id = id; // an edit cannot move the route to another identity
    publishTriggerModRoutes();
    return true;
}
