// The host hears that its project changed whenever what the plug-in saves changes: a note
// drawn with the pencil, a recorded take, an undo. Its own state load is no change. The editor
// is embedded in a window of this test and clicked as a musician would click it; a host that
// never answers the plug-in's requests for main-thread callbacks hears it all the same.
#include "EmbeddedEditorSession.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace vt::test;

namespace
{
/** Two notes far from where the test draws, the pencil tool, the roll at its default view. */
std::string sketchForPencil()
{
    return stateDocument ("<Notes><Note nn=\"40\" start=\"0\" len=\"1\" vel=\"100\"/><Note nn=\"41\" start=\"1\" len=\"1\" vel=\"100\"/></Notes>",
                          " editorW=\"1400\" editorH=\"850\" uiTool=\"0\"");
}

/** Points of the editor at its default size (1400 x 850): an empty place of the roll's grid,
    and the header's Undo and Record buttons. */
constexpr int gridX = 700, gridY = 330;
constexpr int undoX = 1160, undoY = 23;
constexpr int recordX = 590, recordY = 23;
/** The header's switch to the Synth view, and the built-in synthesiser's entry in the synth
    browser that view shows while no sound source is chosen. */
constexpr int synthTabX = 1305, synthTabY = 23;
constexpr int builtInEntryX = 84, builtInEntryY = 181;
/** The built-in synthesiser's filter switch and cutoff knob in the Synth view. */
constexpr int filterSwitchX = 1072, filterSwitchY = 490;
constexpr int cutoffKnobX = 1042, cutoffKnobY = 752;

int countOf (const std::vector<char>& bytes, const std::string& what)
{
    const std::string text (bytes.begin(), bytes.end());
    int n = 0;
    for (auto at = text.find (what); at != std::string::npos; at = text.find (what, at + 1))
        ++n;
    return n;
}

class ClapDirtyNotice : public ::testing::TestWithParam<bool>, protected EmbeddedEditorSession
{
protected:
    void SetUp() override
    {
        // A musician who has used the plug-in before: no first-run chooser or help over the roll.
        SessionSetup setup;
        setup.settingsJson = R"({"showModeOnboarding": false, "showQuickStartOnOpen": false, "showSynthQuickStart": false})";
        setup.options.answersCallbackRequests = GetParam();
        setup.document = sketchForPencil();
        openSession (setup);
        if (IsSkipped() || HasFatalFailure())
            return;
        // Loaded, shown, left alone: nothing the musician did, nothing to tell.
        host->pumpFor (plugin, 1500);
        EXPECT_EQ (host->dirtyMarks, 0) << "the host's own load and an editor left alone changed nothing";
    }

    void TearDown() override { closeSession(); }

    void load (const std::string& document)
    {
        ByteSource source { stateBlock (document) };
        ASSERT_TRUE (state->load (plugin, &source.stream));
    }

    /** What the host would write into its project now. Saving also tells the plug-in that
        the host's project is clean again. */
    std::vector<char> save()
    {
        ByteSink sink;
        EXPECT_TRUE (state->save (plugin, &sink.stream));
        return sink.bytes;
    }

    /** Runs blocks of a playing transport from `beat`, handing the plug-in `events` in the first. */
    void playBlocks (double& beat, int blocks, const std::vector<clap_event_note_t>& events = {})
    {
        const double beatsPerBlock = testBlockSize / testSampleRate * 2.0; // 120 BPM
        for (int b = 0; b < blocks; ++b)
        {
            clap_event_transport_t t {};
            t.header = { sizeof (t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
            t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
            t.tempo = 120.0;
            t.song_pos_beats = static_cast<clap_beattime> (beat * CLAP_BEATTIME_FACTOR);
            InputEvents in;
            if (b == 0)
                for (const auto& e : events)
                    in.add (e);
            OutputEvents out;
            StereoOutput audio (testBlockSize);
            processBlock (plugin, testBlockSize, in, out, audio, &t, steadyTime += testBlockSize);
            beat += beatsPerBlock;
        }
    }

    /** Waits until the host has been told once more than `before`. */
    bool toldAgain (int before) { return host->pumpUntil (plugin, [&] { return host->dirtyMarks > before; }, 10000); }

    int64_t steadyTime = 0;
};
} // namespace

// The edits a musician makes, each told to the host; each step starts after a save, so the
// host's project is clean when it begins.
TEST_P (ClapDirtyNotice, PencilTakeAndUndoTellTheHostAndItsLoadDoesNot)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    const int notesAtStart = countOf (save(), "<Note ");
    ASSERT_EQ (notesAtStart, 2);

    // A note drawn with the pencil.
    int before = host->dirtyMarks;
    display->click (editorWindow, gridX, gridY);
    EXPECT_TRUE (toldAgain (before)) << "a pencil note";
    EXPECT_EQ (countOf (save(), "<Note "), notesAtStart + 1) << "the click drew no note";

    // Undo takes it away again. The button takes clicks once the window has seen that there
    // is something to undo; the history holds this one step, so a click too many does nothing.
    before = host->dirtyMarks;
    const bool undone = host->pumpUntil (plugin, [&] {
        display->click (editorWindow, undoX, undoY);
        return host->pumpUntil (plugin, [&] { return host->dirtyMarks > before; }, 200);
    });
    EXPECT_TRUE (undone) << "an undo";
    EXPECT_EQ (countOf (save(), "<Note "), notesAtStart) << "the undo did not happen";

    // A take: recording armed, a key played into the playing transport.
    before = host->dirtyMarks;
    display->click (editorWindow, recordX, recordY);
    host->pumpFor (plugin, 100);
    double beat = 8.0;
    playBlocks (beat, 4, { noteEvent (CLAP_EVENT_NOTE_ON, 10, 0, 72, 0.8) });
    playBlocks (beat, 40, { noteEvent (CLAP_EVENT_NOTE_OFF, 10, 0, 72, 0.5) });
    EXPECT_TRUE (toldAgain (before)) << "a take";
    EXPECT_EQ (countOf (save(), "<Note "), notesAtStart + 1) << "nothing was recorded";

    // The host opening another project: not told.
    before = host->dirtyMarks;
    load (stateDocument ("<Notes><Note nn=\"50\" start=\"2\" len=\"1\" vel=\"90\"/></Notes>", " editorW=\"1400\" editorH=\"850\" uiTool=\"0\""));
    host->pumpFor (plugin, 1500);
    EXPECT_EQ (host->dirtyMarks, before) << "the host's own load";
    EXPECT_EQ (countOf (save(), "<Note "), 1);
}

// Armed, then the editor closed as a host closes it: a take longer than the plug-in keeps
// between two turns of the host's main thread reaches the host all the same. The host hears of
// it and its save holds every note, with no editor to collect them.
TEST_P (ClapDirtyNotice, ATakeWithTheEditorClosedReachesTheHostWhole)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    display->click (editorWindow, recordX, recordY);
    host->pumpFor (plugin, 300);
    EXPECT_TRUE (gui->hide (plugin));
    gui->destroy (plugin);
    gui = nullptr;
    host->pumpFor (plugin, 300);
    const int notesAtStart = countOf (save(), "<Note ");
    const int before = host->dirtyMarks;

    // 300 notes, six a block, the host's main thread taking a turn every fifth block.
    constexpr int keys = 6, blocks = 51;
    double beat = 8.0;
    for (int b = 0; b < blocks; ++b)
    {
        std::vector<clap_event_note_t> events;
        for (int16_t k = 0; k < keys; ++k)
        {
            if (b > 0)
                events.push_back (noteEvent (CLAP_EVENT_NOTE_OFF, 0, 0, static_cast<int16_t> (60 + k), 0.5));
            if (b + 1 < blocks)
                events.push_back (noteEvent (CLAP_EVENT_NOTE_ON, 10, 0, static_cast<int16_t> (60 + k), 0.8));
        }
        playBlocks (beat, 1, events);
        if (b % 5 == 4)
            host->pump (plugin);
    }
    EXPECT_TRUE (toldAgain (before)) << "the host never heard of the take";
    EXPECT_EQ (countOf (save(), "<Note "), notesAtStart + (blocks - 1) * keys) << "the take is not whole in the host's save";
}

// Choosing a sound source renames the mapping slots: the host rescans their names, on its main
// thread, whether or not it answers requests for callbacks.
TEST_P (ClapDirtyNotice, ASoundSourceChosenInTheWindowRenamesTheHostsParameters)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    const auto shownNames = [&] {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < params->count (plugin); ++i)
        {
            clap_param_info_t info {};
            if (params->get_info (plugin, i, &info) && (info.flags & CLAP_PARAM_IS_HIDDEN) == 0)
                names.emplace_back (info.name);
        }
        return names;
    };
    const auto showsCutoff = [&] {
        const auto names = shownNames();
        return std::find (names.begin(), names.end(), "Cutoff") != names.end();
    };

    // A project with no sound source chosen and no slot mapped.
    load (stateDocument ("<ParamMappings/><Notes/>", " editorW=\"1400\" editorH=\"850\" useBuiltInSynth=\"0\""));
    host->pumpFor (plugin, 300);
    ASSERT_FALSE (showsCutoff());
    host->rescans.clear();
    const int before = host->dirtyMarks;

    display->click (editorWindow, synthTabX, synthTabY);
    host->pumpFor (plugin, 300);
    display->click (editorWindow, builtInEntryX, builtInEntryY);
    EXPECT_TRUE (host->pumpUntil (plugin, [&] {
        return std::any_of (host->rescans.begin(), host->rescans.end(), [] (uint32_t f) { return (f & CLAP_PARAM_RESCAN_INFO) != 0; });
    }, 10000)) << "the host never rescanned the parameters' names";
    EXPECT_TRUE (toldAgain (before)) << "the sound source is part of the saved state";

    EXPECT_TRUE (showsCutoff()) << "the slots carry the synthesiser's names";
}

// While the host automates a slot, what the musician changes is told all the same; the
// automation alone, and the host's own loads, are not. The host ramps the cutoff's slot, block
// after block, while the Synth view's filter switch is clicked.
TEST_P (ClapDirtyNotice, AMusiciansChangeDuringTheHostsAutomationIsTold)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto project = stateDocument ("<ParamMappings><Slot index=\"0\" hostedParam=\"0\" name=\"Cutoff\" value=\"0.5\"/>"
                                        "<Slot index=\"2\" hostedParam=\"2\" name=\"Attack\" value=\"0.01\"/></ParamMappings><Notes/>",
                                        " editorW=\"1400\" editorH=\"850\" useBuiltInSynth=\"1\" bisWave=\"1\" bisFiltOn=\"0\"");
    load (project);
    display->click (editorWindow, synthTabX, synthTabY);
    host->pumpFor (plugin, 1500);
    (void) save();

    const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    clap_param_info_t cutoff {};
    ASSERT_TRUE (params->get_info (plugin, 0, &cutoff));
    ASSERT_STREQ (cutoff.name, "Cutoff");

    // One block with the ramp's next value per turn of the host's loop, until `done` holds.
    double value = 0.2;
    const auto rampUntil = [&] (auto&& done, int deadlineMs) {
        return host->pumpUntil (plugin, [&] {
            value = value >= 0.8 ? 0.2 : value + 0.002;
            InputEvents in;
            in.add (paramEvent (0, cutoff.id, value));
            OutputEvents out;
            StereoOutput audio (testBlockSize);
            processBlock (plugin, testBlockSize, in, out, audio, nullptr, steadyTime += testBlockSize);
            return done();
        }, deadlineMs);
    };
    const auto rampFor = [&] (int ms) { rampUntil ([] { return false; }, ms); };

    int before = host->dirtyMarks;
    rampFor (1500);
    EXPECT_EQ (host->dirtyMarks, before) << "the host's automation alone";

    display->click (editorWindow, filterSwitchX, filterSwitchY);
    EXPECT_TRUE (rampUntil ([&] { return host->dirtyMarks > before; }, 10000)) << "the filter switched on during the automation";
    EXPECT_EQ (countOf (save(), "bisFiltOn=\"1\""), 1) << "the click did not reach the filter switch";

    // The host opening its project again, while its automation runs: not told.
    before = host->dirtyMarks;
    load (project);
    rampFor (1500);
    EXPECT_EQ (host->dirtyMarks, before) << "the host's own load";
}

// The musician turns the cutoff knob while the host automates its slot: the host hears one
// gesture on that slot, with the knob's values inside it and none outside, so that a host that
// holds a touched parameter's values until the gesture ends takes the knob's last value once.
TEST_P (ClapDirtyNotice, AnAutomatedKnobTurnedByHandIsOneGestureToTheHost)
{
    if (IsSkipped() || HasFatalFailure())
        return;
    if (! display->pointerTo (1, 1))
        GTEST_SKIP() << "the display has no XTEST pointer";
    load (stateDocument ("<ParamMappings><Slot index=\"0\" hostedParam=\"0\" name=\"Cutoff\" value=\"0.5\"/></ParamMappings><Notes/>",
                         " editorW=\"1400\" editorH=\"850\" useBuiltInSynth=\"1\" bisWave=\"1\" bisFiltOn=\"1\""));
    display->click (editorWindow, synthTabX, synthTabY);
    host->pumpFor (plugin, 1500);

    const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    clap_param_info_t cutoff {};
    ASSERT_TRUE (params->get_info (plugin, 0, &cutoff));
    ASSERT_STREQ (cutoff.name, "Cutoff");

    // The host's ramp on the cutoff's slot, a block per turn of its loop, and what the plug-in
    // tells it about that slot in those blocks, in order.
    std::vector<uint16_t> told;
    std::vector<double> values;
    double value = 0.2;
    const auto rampFor = [&] (int ms) {
        host->pumpUntil (plugin, [&] {
            value = value >= 0.4 ? 0.2 : value + 0.001;
            InputEvents in;
            in.add (paramEvent (0, cutoff.id, value));
            OutputEvents out;
            StereoOutput audio (testBlockSize);
            processBlock (plugin, testBlockSize, in, out, audio, nullptr, steadyTime += testBlockSize);
            for (const auto& e : out.events)
            {
                const auto type = e.header().type;
                if (type == CLAP_EVENT_PARAM_VALUE && e.as<clap_event_param_value_t>().param_id == cutoff.id)
                {
                    told.push_back (type);
                    values.push_back (e.as<clap_event_param_value_t>().value);
                }
                else if ((type == CLAP_EVENT_PARAM_GESTURE_BEGIN || type == CLAP_EVENT_PARAM_GESTURE_END)
                         && e.as<clap_event_param_gesture_t>().param_id == cutoff.id)
                    told.push_back (type);
            }
            return false;
        }, ms);
    };
    rampFor (300);
    ASSERT_TRUE (told.empty()) << "the host's automation alone is echoed back";

    // Taken hold of, dragged upwards a step at a time while the ramp goes on, let go of.
    display->pointerTo (cutoffKnobX, cutoffKnobY);
    rampFor (200);
    display->leftButton (true);
    rampFor (100);
    for (int step = 1; step <= 12; ++step)
    {
        display->pointerTo (cutoffKnobX, cutoffKnobY - 8 * step);
        rampFor (60);
    }
    display->leftButton (false);
    rampFor (500);

    const auto count = [&] (uint16_t type) { return std::count (told.begin(), told.end(), type); };
    ASSERT_EQ (count (CLAP_EVENT_PARAM_GESTURE_BEGIN), 1) << "the knob in the hand is one gesture";
    ASSERT_EQ (count (CLAP_EVENT_PARAM_GESTURE_END), 1) << "the knob let go of ends it";
    EXPECT_EQ (told.front(), CLAP_EVENT_PARAM_GESTURE_BEGIN) << "a value told before the gesture began";
    EXPECT_EQ (told.back(), CLAP_EVENT_PARAM_GESTURE_END) << "a value told after the gesture ended";
    ASSERT_GE (count (CLAP_EVENT_PARAM_VALUE), 1) << "the knob's value never reached the host";
    // The drag took the cutoff well above where the ramp keeps it.
    EXPECT_GT (values.back(), 0.45) << "the gesture ended on the host's value, not the knob's";
}

INSTANTIATE_TEST_SUITE_P (MainThreadCallbacks, ClapDirtyNotice, ::testing::Bool(),
                          [] (const auto& info) { return info.param ? std::string ("Answered") : std::string ("NeverAnswered"); });
