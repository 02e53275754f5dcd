// Pitch-wheel mode: every note on channel 1, one shared wheel, pressure, CC74
// and CC10 following a single lead note.
#include "playback/MpeOutputEngine.h"

#include "playback/MidiWriter.h"
#include "playback/MpeEngineNotes.h"
#include "playback/MpeValueConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
namespace midi = vt::midi;
using namespace vt::mpe;

/** A note's end, brought forward to its runtime note-off beat when that is set and earlier. */
double cutEnd (const NoteData& n) noexcept
{
    const double end = n.getEnd();
    return n.noteOffBeat > 0.0 && n.noteOffBeat < end ? n.noteOffBeat : end;
}
} // namespace

int MpeOutputEngine::allocatePitchWheelVoice (juce::MidiBuffer& out, int sampleOffset)
{
    int unused = sampleOffset;
    return allocatePitchWheelVoiceAt (out, sampleOffset, unused);
}

int MpeOutputEngine::allocatePitchWheelVoiceAt (juce::MidiBuffer& out, int sampleOffset, int& effectiveOffset)
{
    effectiveOffset = sampleOffset;
    for (int i = 0; i < numWheelVoices; ++i)
        if (! wheelVoices[static_cast<std::size_t> (i)].active)
            return i;

    int victim = 0;
    for (int i = 1; i < numWheelVoices; ++i)
        if (wheelVoices[static_cast<std::size_t> (i)].startBeat < wheelVoices[static_cast<std::size_t> (victim)].startBeat)
            victim = i;

    auto& v = wheelVoices[static_cast<std::size_t> (victim)];
    effectiveOffset = std::max (sampleOffset, static_cast<int> (v.noteOnOffset));
    midi::noteOff (out, managerNibble, v.pitch, 0, effectiveOffset);
    v = PitchWheelVoice {};
    return victim;
}

int MpeOutputEngine::pickLeadVoice (const std::vector<NoteData>& notes, int atSample) const noexcept
{
    int best = -1;
    PlaybackNoteKey bestKey = -1;
    double bestStart = -1e9;
    bool bestCurve = false;
    for (int i = 0; i < numWheelVoices; ++i)
    {
        const auto& v = wheelVoices[static_cast<std::size_t> (i)];
        // A note set up later in this block does not lead before its set-up.
        if (! v.active || voiceSetup[static_cast<std::size_t> (i)] > atSample)
            continue;
        const int idx = voiceNote[static_cast<std::size_t> (i)];
        const bool curve = idx >= 0 && ! notes[static_cast<std::size_t> (idx)].PP.empty();
        bool wins;
        if (curve != bestCurve)
            wins = curve;
        else
            wins = v.startBeat > bestStart || (v.startBeat == bestStart && v.noteKey > bestKey);
        if (wins)
        {
            best = i;
            bestKey = v.noteKey;
            bestStart = v.startBeat;
            bestCurve = curve;
        }
    }
    return best;
}

PlaybackNoteKey MpeOutputEngine::pickPitchWheelLead (const std::vector<NoteData>& notes)
{
    for (int i = 0; i < numWheelVoices; ++i)
    {
        const auto& v = wheelVoices[static_cast<std::size_t> (i)];
        voiceNote[static_cast<std::size_t> (i)] = v.active ? findNote (notes, v.noteKey) : -1;
    }
    const int lead = pickLeadVoice (notes, std::numeric_limits<int>::max());
    return lead >= 0 ? wheelVoices[static_cast<std::size_t> (lead)].noteKey : PlaybackNoteKey { -1 };
}

//==============================================================================
// The wheel as the synth hears it. Set-ups are added in list order, the
// expression steps afterwards, but the synth takes them in sample order; so
// every bend a set-up sends is filed under the expression step it precedes,
// and the steps compare against what the synth really has at their sample.

int MpeOutputEngine::wheelStepBefore (int sample) const noexcept
{
    // A bend at the very sample of a step was added before that step's own.
    const int k = sample <= 0 ? 0 : (sample + wheelStep - 1) / wheelStep;
    return std::min (k, wheelSteps);
}

void MpeOutputEngine::sendSetupBend (juce::MidiBuffer& out, int value, int sample)
{
    midi::pitchBend (out, managerNibble, value, sample);
    auto& mark = wheelMarks[static_cast<std::size_t> (wheelStepBefore (sample))];
    if (sample >= mark.sample)
        mark = { sample, value };
}

void MpeOutputEngine::beginWheelBlock (int numSamples) noexcept
{
    wheelStep = std::max (1, numSamples / expressionSteps);
    wheelSteps = std::min (expressionSteps, (numSamples + wheelStep - 1) / wheelStep);
    wheelMarks.fill (WheelMark {});
    voiceSetup.fill (-1);
    voiceClaim.fill (-1);
    blockOffs.clear();
}

PitchWheelVoice& MpeOutputEngine::claimWheelVoice (int voiceIndex, const NoteData& note, int noteOn)
{
    auto& v = wheelVoices[static_cast<std::size_t> (voiceIndex)];
    v.active = true;
    v.noteKey = vt::noteKeyOf (note);
    v.pitch = noteNumber (note);
    v.startBeat = note.start;
    v.noteOnOffset = noteOn;
    startedNotes.insert (v.noteKey);
    return v;
}

//==============================================================================
void MpeOutputEngine::renderBlockPitchWheel (juce::MidiBuffer& out, const std::vector<NoteData>& notes,
                                             double startBeat, double endBeat, int numSamples)
{
    if (numSamples <= 0)
        return;
    if (! index.isCurrentFor (notes))
        index.rebuild (notes);

    const double span = endBeat - startBeat;
    const double range = wheelRange();
    beginWheelBlock (numSamples);

    bool resync = ! playing;
    if (playing && lastBlockEnd >= 0.0)
        resync = std::abs (startBeat - lastBlockEnd) > 0.1;
    resync = resync || wrapping;
    lastBlockEnd = endBeat;
    playing = true;

    if (! configured)
    {
        const int m = static_cast<int> (std::trunc (range)) & 0x7F;
        midi::controller (out, managerNibble, midi::cc::rpnMsb, 0x00, 0);
        midi::controller (out, managerNibble, midi::cc::rpnLsb, midi::rpn::pitchBendSensitivity, 0);
        midi::controller (out, managerNibble, midi::cc::dataEntryMsb, m, 0);
        midi::controller (out, managerNibble, midi::cc::dataEntryLsb, 0x00, 0);
        midi::pitchBend (out, managerNibble, bendCentre, 0);
        configured = true;
    }

    if (resync)
        resyncPitchWheel (out, notes, startBeat, numSamples);

    endWheelNotes (out, notes, startBeat, endBeat, numSamples, false);

    // The wheel before any set-up of this block (the steps start from it).
    const int wheelAtStart = wheelBend;
    bool started = false;
    index.forEachStartingIn (notes, startBeat, endBeat, [&] (int noteIndex)
    {
        startWheelNote (out, notes, noteIndex, startBeat, span, numSamples);
        started = true;
    });
    // Notes that start and end inside this block.
    if (started)
        endWheelNotes (out, notes, startBeat, endBeat, numSamples, true);

    renderWheelExpression (out, notes, startBeat, span, numSamples, wheelAtStart);

    for (auto& v : wheelVoices)
        v.noteOnOffset = -1;
}

void MpeOutputEngine::resyncPitchWheel (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat,
                                        int numSamples)
{
    allNotesOffPitchWheel (out);
    startedNotes.clear();
    for (const auto& n : notes)
    {
        if (! soundsAt (n, startBeat))
            continue;
        claimWheelVoice (allocatePitchWheelVoice (out, 0), n, -1);
    }
    const auto leadKey = pickPitchWheelLead (notes);
    if (leadKey != -1)
    {
        const int idx = findNote (notes, leadKey);
        if (idx >= 0)
        {
            wheelBend = vt::mpe::wheelBend (notes[static_cast<std::size_t> (idx)].pitchOffsetAt (startBeat), wheelRange());
            midi::pitchBend (out, managerNibble, wheelBend, 0);
        }
    }
    const int noteOn = wrapping ? 0 : std::min (1, numSamples - 1);
    for (int i = 0; i < numWheelVoices; ++i)
    {
        auto& v = wheelVoices[static_cast<std::size_t> (i)];
        const int idx = voiceNote[static_cast<std::size_t> (i)];
        if (! v.active || idx < 0)
            continue;
        midi::noteOn (out, managerNibble, v.pitch, plainVelocity (notes[static_cast<std::size_t> (idx)]), noteOn);
        v.noteOnOffset = noteOn;
    }
    recountWheelVoices();
}

void MpeOutputEngine::endWheelNotes (juce::MidiBuffer& out, const std::vector<NoteData>& notes, double startBeat,
                                     double endBeat, int numSamples, bool startedHere)
{
    // At the sample of their end, or of the runtime note-off beat when that comes first (a
    // trigger copy cut at its window's end); a later note-off beat does not lengthen a note.
    const double span = endBeat - startBeat;
    for (int i = 0; i < numWheelVoices; ++i)
    {
        auto& v = wheelVoices[static_cast<std::size_t> (i)];
        if (startedHere && (! v.active || v.noteOnOffset < 0))
            continue;
        voiceNote[static_cast<std::size_t> (i)] = -1;
        if (! v.active)
            continue;
        const int idx = findNote (notes, v.noteKey);
        const double end = idx >= 0 ? cutEnd (notes[static_cast<std::size_t> (idx)]) : startBeat;
        if (endBeat <= end) // a NaN end counts as ended
        {
            voiceNote[static_cast<std::size_t> (i)] = idx;
            continue;
        }
        // Never before a note-on placed earlier in this block (after a resync).
        const int at = std::max (sampleOffsetRound (end, startBeat, span, numSamples), static_cast<int> (v.noteOnOffset));
        midi::noteOff (out, managerNibble, v.pitch, idx >= 0 ? releaseVelocity (notes[static_cast<std::size_t> (idx)]) : 0, at);
        blockOffs.add (v.pitch, at);
        forgetStartedAfterBlock (v.noteKey);
        v = PitchWheelVoice {};
        recountWheelVoices();
    }
}

void MpeOutputEngine::startWheelNote (juce::MidiBuffer& out, const std::vector<NoteData>& notes, int noteIndex,
                                      double startBeat, double span, int numSamples)
{
    const auto& n = notes[static_cast<std::size_t> (noteIndex)];
    if (n.ghosted)
        return;
    const auto key = vt::noteKeyOf (n);
    if (std::any_of (wheelVoices.begin(), wheelVoices.end(), [key] (const auto& w) { return w.active && w.noteKey == key; }))
        return;
    if (startedNotes.contains (key))
        return;

    const int u = sampleOffsetTrunc (n.start, startBeat, span, numSamples);
    int stealAt = u;
    const int vi = allocatePitchWheelVoiceAt (out, u, stealAt);
    const int setup = u >= 1 ? u - 1 : 0;
    // A same-pitch note-off of a voice stolen later in this block must not cut the new note.
    // ... and neither must an ended note's note-off of the same key later in this block.
    const int noteOn = std::max ({ u >= 1 ? u : std::min (1, numSamples - 1), stealAt, blockOffs.latestFor (noteNumber (n)) });

    auto& v = claimWheelVoice (vi, n, noteOn);

    // Every new note pulls the shared wheel to its own start value; the
    // expression steps bring it back to the lead afterwards.
    const int target = vt::mpe::wheelBend (n.pitchOffsetAt (n.start), wheelRange());
    int claim = setup;
    if (std::abs (target - wheelBend) > 85 && setup >= 2)
    {
        const int steps = std::min (setup, 8);
        claim = setup - steps;
        for (int j = 1; j <= steps; ++j)
            sendSetupBend (out, std::clamp (wheelBend + (target - wheelBend) * j / (steps + 1), 0, bendMax),
                           setup - steps + j - 1);
    }
    sendSetupBend (out, target, setup);
    wheelBend = target;
    midi::noteOn (out, managerNibble, v.pitch, plainVelocity (n), noteOn);
    recountWheelVoices();
    voiceNote[static_cast<std::size_t> (vi)] = findNote (notes, key);
    voiceSetup[static_cast<std::size_t> (vi)] = setup;
    voiceClaim[static_cast<std::size_t> (vi)] = claim;
}

bool MpeOutputEngine::wheelGlidesAt (int sample) const noexcept
{
    for (int i = 0; i < numWheelVoices; ++i)
        if (wheelVoices[static_cast<std::size_t> (i)].active && voiceClaim[static_cast<std::size_t> (i)] <= sample
            && sample < voiceSetup[static_cast<std::size_t> (i)])
            return true;
    return false;
}

void MpeOutputEngine::renderWheelExpression (juce::MidiBuffer& out, const std::vector<NoteData>& notes,
                                             double startBeat, double span, int numSamples, int wheelAtStart)
{
    const double range = wheelRange();
    int heard = wheelAtStart; // the wheel the synth has at the current step
    int k = 0;
    for (; k < wheelSteps; ++k)
    {
        if (const auto& mark = wheelMarks[static_cast<std::size_t> (k)]; mark.sample >= 0)
            heard = mark.value;
        if (span < 0.0001)
            continue;

        const int sample = k * wheelStep;
        const int lead = pickLeadVoice (notes, sample);
        if (lead < 0 || voiceNote[static_cast<std::size_t> (lead)] < 0)
            continue;
        const auto& n = notes[static_cast<std::size_t> (voiceNote[static_cast<std::size_t> (lead)])];
        const double beat = startBeat + static_cast<double> (sample) / numSamples * span;
        const bool exprLfo = ! n.ExprLFO.empty();

        // A glide towards a new note's start value is left to finish.
        if (const int bend = vt::mpe::wheelBend (n.pitchOffsetAt (beat), range); bend != heard && ! wheelGlidesAt (sample))
        {
            midi::pitchBend (out, managerNibble, bend, sample);
            heard = bend;
        }
        if (n.prEd || exprLfo)
            sendIfChanged (wheelPressure, expressionAtNoteOn (n.pressureAt (beat)),
                           [&] (int value) { midi::channelPressure (out, managerNibble, value, sample); });
        if (n.slEd || exprLfo)
            sendIfChanged (wheelSlide, expressionAtNoteOn (n.slideAt (beat)),
                           [&] (int value) { midi::controller (out, managerNibble, midi::cc::slide, value, sample); });
        if (n.paEd || exprLfo)
            sendIfChanged (wheelPan, expressionAtNoteOn (n.panAt (beat)),
                           [&] (int value) { midi::controller (out, managerNibble, midi::cc::pan, value, sample); });
    }
    if (const auto& mark = wheelMarks[static_cast<std::size_t> (k)]; mark.sample >= 0)
        heard = mark.value;
    wheelBend = heard;
}
