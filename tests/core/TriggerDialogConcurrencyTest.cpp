// The trigger dialog's traffic with the processor while the audio thread plays cues with
// modulation routes. The dialog runs on the message thread: it hands its own copy of the cues
// over (as the roll does after every change), edits the routes through the processor's
// add/remove/edit calls, switches Mono/Poly and Loop While Held, learns keys and sources and
// reads what the audio thread reports. The audio thread must only ever see whole lists as
// they were published (run under ThreadSanitizer to see a race).
#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

using vt::test::ProcessorRig;

namespace
{
constexpr int maxRounds = 40000;

/** A route edit writes its range and curve together: OutMax == -OutMin == k and a curve of
    2 + k % 3 points from (0, 0) to (1, 1). A list mixing two versions of a route breaks it. */
void stampRoute (TriggerModRoute& r, int k)
{
    r.OutMin = -k;
    r.OutMax = k;
    const int points = 2 + k % 3;
    r.Curve.clear();
    for (int j = 0; j < points; ++j)
    {
        PitchPoint p;
        p.t = static_cast<double> (j) / (points - 1);
        p.value = p.t;
        r.Curve.push_back (p);
    }
}

/** What is wrong with a list the audio thread holds; empty when it is whole. Every hand-over of
    the cues names them all "g<n>" with a fresh n and records how many it handed over. */
std::string faultOf (const TriggerSetup& s, const std::vector<std::atomic<int>>& cuesInHandOver)
{
    if (s.cues.size() > static_cast<size_t> (TriggerCue::maxCues) || s.routes.size() > static_cast<size_t> (TriggerModRoute::maxRoutes))
        return "too many entries";
    for (size_t i = 0; i < s.cues.size(); ++i)
    {
        const auto& c = s.cues[i];
        if (c.name != s.cues[0].name)
            return "cues of two hand-overs in one list";
        if (c.colorIndex != static_cast<int> (i))
            return "a cue out of its place";
    }
    if (! s.cues.empty())
    {
        const int n = s.cues[0].name.substring (1).getIntValue();
        if (n <= 0 || n >= maxRounds || cuesInHandOver[static_cast<size_t> (n)].load() != static_cast<int> (s.cues.size()))
            return "a cue list that was never handed over";
    }
    int lastId = 0;
    for (const auto& r : s.routes)
    {
        if (r.id <= lastId)
            return "route ids out of order";
        lastId = r.id;
        if (r.Src < 0 || r.Src >= TriggerModRoute::numSources || r.Tgt < 0 || r.Tgt >= TriggerModRoute::numTargets
            || r.Bind < 0 || r.Bind >= TriggerModRoute::numBindings)
            return "a route with an invalid source, target or binding";
        const int k = static_cast<int> (r.OutMax);
        if (r.OutMin != -r.OutMax || r.Curve.size() != static_cast<size_t> (2 + k % 3) || r.Curve.front().t != 0.0
            || r.Curve.back().t != 1.0)
            return "a route of two edits";
    }
    return {};
}

bool hasLiveRoute (const TriggerSetup& s)
{
    for (const auto& r : s.routes)
        if (r.En && r.Src != 0 && r.Tgt != 0)
            return true;
    return false;
}
} // namespace

TEST (TriggerDialogConcurrency, DialogEditsWhileTriggersPlayLeaveTheAudioThreadOnlyWholeLists)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    for (int i = 0; i < 16; ++i)
        p.sketchStore.addNote (60 + i % 5, i * 1.0, 0.75);
    p.triggerEnabled.store (true);
    p.playbackMode.store (1);
    rig.run();

    std::vector<std::atomic<int>> cuesInHandOver (maxRounds);
    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 }, blocksWithRoutes { 0 }, faults { 0 };
    std::string firstFault;

    std::thread audio ([&] {
        std::array<int, 3> held { -1, -1, -1 };
        for (int b = 0; ! done.load(); ++b)
        {
            rig.midi.clear();
            const int s = (b / 2) % 3, channel = 2 + s;
            if (held[(size_t) s] >= 0)
            {
                rig.midi.addEvent (juce::MidiMessage::noteOff (channel, held[(size_t) s]), 0);
                held[(size_t) s] = -1;
            }
            else
            {
                held[(size_t) s] = 60 + (b * 7) % 10;
                rig.midi.addEvent (juce::MidiMessage::noteOn (channel, held[(size_t) s], (juce::uint8) (30 + b % 90)), 0);
            }
            for (int c = 0; c < 3; ++c)
                if (held[(size_t) c] >= 0)
                {
                    rig.midi.addEvent (juce::MidiMessage::channelPressureChange (2 + c, (b * 5 + c) % 128), 8);
                    rig.midi.addEvent (juce::MidiMessage::controllerEvent (2 + c, 74, (b * 3) % 128), 16);
                    rig.midi.addEvent (juce::MidiMessage::pitchWheel (2 + c, (b * 97) % 16384), 24);
                    rig.midi.addEvent (juce::MidiMessage::controllerEvent (2 + c, 11, b % 128), 32);
                }
            rig.midi.addEvent (juce::MidiMessage::pitchWheel (1, (b * 131) % 16384), 40);
            rig.render (512);

            // The list this block played with: the audio thread's own, safe to read until it
            // takes the next one.
            const auto& setup = p.triggerSetup.get();
            if (const auto fault = faultOf (setup, cuesInHandOver); ! fault.empty() && faults.fetch_add (1) == 0)
                firstFault = fault;
            if (p.triggerActive.load() && hasLiveRoute (setup))
                blocksWithRoutes.fetch_add (1);
            blocks.fetch_add (1);
        }
    });

    // The dialog, on this (the message) thread.
    std::mt19937 rng (49);
    const auto pick = [&rng] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (rng); };
    std::vector<TriggerCue> cues;
    int learnCue = -1, learnRoute = -1, keysLearned = 0, sourcesLearned = 0, handOvers = 0, rounds = 0;
    long playingVoicesSeen = 0, liveInputSum = 0;
    const auto handOver = [&] {
        // The dialog's change handler: the roll copies the list into the processor and publishes.
        ++handOvers;
        for (size_t i = 0; i < cues.size(); ++i)
        {
            cues[i].name = "g" + juce::String (handOvers);
            cues[i].colorIndex = static_cast<int> (i);
        }
        cuesInHandOver[(size_t) handOvers].store (static_cast<int> (cues.size()));
        p.triggerCues = cues;
        p.triggerEnabled.store (true);
        p.triggerLoopWhileHeld.store (pick (4) != 0);
        p.triggerLearnCue.store (learnCue);
        p.publishTriggerCues();
    };
    const auto randomRoute = [&] (TriggerModRoute& r) {
        r.Src = pick (TriggerModRoute::numSources);
        r.CC = pick (2) == 0 ? 11 : 74;
        r.Tgt = 1 + pick (TriggerModRoute::numTargets - 1);
        r.TgtCC = pick (128);
        r.Ovr = pick (2) == 0;
        r.Anchor = pick (11) / 10.0;
        r.Bind = pick (TriggerModRoute::numBindings);
        r.BndCue = pick (static_cast<int> (cues.size()) + 1) - 1;
        stampRoute (r, 1 + pick (40));
    };
    const auto randomRouteId = [&] {
        const auto& routes = p.triggerModRoutes;
        return routes.empty() ? 0 : routes[(size_t) pick (static_cast<int> (routes.size()))].id;
    };

    TriggerCue first;
    first.anyKey = first.allOctaves = true;
    cues.push_back (first);
    handOver();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while ((rounds < 2000 || blocksWithRoutes.load() < 300 || keysLearned == 0 || sourcesLearned == 0 || playingVoicesSeen == 0)
           && handOvers < maxRounds - 2 && std::chrono::steady_clock::now() < deadline)
    {
        ++rounds;
        switch (pick (10))
        {
            case 0: // "+ Add Trigger"
                if (cues.size() < static_cast<size_t> (TriggerCue::maxCues))
                {
                    TriggerCue c;
                    c.note = 60 + static_cast<int> (cues.size());
                    c.beat = pick (8);
                    c.endBeat = c.beat + 1 + pick (8);
                    cues.push_back (c);
                    handOver();
                }
                break;
            case 1: // a cue's delete glyph: the learn follows its cue
                if (cues.size() > 1)
                {
                    const int i = pick (static_cast<int> (cues.size()));
                    cues.erase (cues.begin() + i);
                    learnCue = learnCue == i ? -1 : (learnCue > i ? learnCue - 1 : learnCue);
                    handOver();
                }
                break;
            case 2: // a cue's start, end, loop-back, octaves or enable
            {
                auto& c = cues[(size_t) pick (static_cast<int> (cues.size()))];
                c.beat = pick (12) * 0.5;
                c.endBeat = pick (3) == 0 ? -1.0 : c.beat + 0.5 + pick (16) * 0.5;
                c.loopDur = pick (3) == 0 ? c.endBeat - c.beat : -1.0;
                c.loopBack = pick (3) == 0 ? c.beat + 0.5 : -1.0;
                c.allOctaves = pick (2) == 0;
                c.enabled = pick (8) != 0;
                handOver();
                break;
            }
            case 3: // "+ Add Route"
            {
                TriggerModRoute r;
                randomRoute (r);
                p.addTriggerModRoute (r);
                break;
            }
            case 4: // a route's delete glyph (sometimes one already gone: a late click)
                p.removeTriggerModRoute (pick (4) == 0 ? 1 + pick (rounds) : randomRouteId());
                break;
            case 5:
            case 6: // source and target menus, the anchor slider and the curve editor
                p.editTriggerModRoute (randomRouteId(), randomRoute);
                break;
            case 7: // Mono/Poly
                p.triggerPolyMode.exchange (pick (2));
                break;
            case 8: // "Learn" on a cue's key
                learnCue = pick (static_cast<int> (cues.size()));
                handOver();
                break;
            case 9: // "Learn..." on a route's source
                learnRoute = randomRouteId();
                p.triggerInput.learnSourceArmed.store (true);
                break;
        }

        // The dialog's timer: a learned key, a learned source, and what is drawn.
        if (p.applyLearnedTriggerKey())
            ++keysLearned;
        if (learnCue >= 0 && p.triggerLearnCue.load() < 0)
        {
            if (learnCue < static_cast<int> (cues.size()) && learnCue < static_cast<int> (p.triggerCues.size()))
            {
                cues[(size_t) learnCue].note = p.triggerCues[(size_t) learnCue].note;
                cues[(size_t) learnCue].anyKey = p.triggerCues[(size_t) learnCue].anyKey;
            }
            learnCue = -1;
        }
        if (const int type = p.triggerInput.learnedSourceType.exchange (-1); type >= 0)
        {
            const int cc = p.triggerInput.learnedSourceCC.load();
            ++sourcesLearned;
            if (! p.editTriggerModRoute (learnRoute, [type, cc] (TriggerModRoute& r) {
                    r.Src = type;
                    if (type == 5)
                        r.CC = cc;
                }) && p.triggerModRoutes.size() < static_cast<size_t> (TriggerModRoute::maxRoutes))
            {
                TriggerModRoute r;
                r.ensureDefaultCurve();
                r.Src = type;
                p.addTriggerModRoute (r);
            }
            learnRoute = -1;
        }
        // What the dialog and the roll draw: the playing voices' cues and colours, live inputs.
        for (const auto& v : p.triggerVoiceViews)
            if (v.active.load() && v.cueIndex.load() >= 0 && v.colorIndex.load() >= 0)
                ++playingVoicesSeen;
        for (const auto& r : p.triggerModRoutes)
            liveInputSum += r.Src == 2 ? p.triggerInput.pressure.load() : p.triggerInput.cc[(size_t) (r.CC & 0x7f)].load();
        std::this_thread::yield();
    }
    done.store (true);
    audio.join();

    EXPECT_EQ (faults.load(), 0) << firstFault;
    EXPECT_GE (rounds, 2000);
    EXPECT_GE (blocksWithRoutes.load(), 300) << "triggers played with live routes in " << blocks.load() << " blocks";
    EXPECT_GT (keysLearned, 0);
    EXPECT_GT (sourcesLearned, 0);
    EXPECT_GT (playingVoicesSeen, 0) << "the dialog saw poly voices play";
    juce::ignoreUnused (liveInputSum); // read as the dialog's live dots read it, for the race detector
    // Closing the dialog hands the cues over once more: the next block takes both lists whole.
    handOver();
    const auto& last = p.triggerSetup.acquire();
    EXPECT_EQ (last.cues, cues);
    EXPECT_EQ (last.routes, p.triggerModRoutes);
}
