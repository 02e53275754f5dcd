/*
 * Opens an editor on a processor and drives its export, File menu, drop and visualizer code, while
 * the window's dialogs go to a recording environment instead of the screen. A test triggers an
 * action, looks at the request that was recorded, then answers it through choose, answerAlert or
 * answerWindow; the answer runs the kept callback, and the test checks the files, the roll or the
 * next request. The order matters, since an answer needs a pending request and uses it up. Files
 * are written under a TempFolder, and the helpers at the top read them back.
 */
#include "OpenEditor.h"
#include "support/TempFolder.h"
#include "analysis/GifTestWriter.h"
#include "editor/AudioExportResultComp.h"
#include "editor/EditorMenus.h"
#include "files/AudioRenderCommands.h"
#include "files/OfflineRender.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

#include <functional>

using vt::test::OpenEditor;

namespace
{
// A file that cannot be read gives an empty block, so a missing copy fails the comparison with
// non-empty bytes instead of stopping the test.
juce::MemoryBlock contents (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return m;
}

// Hands the file back so that a test can create it and pass it on in one expression.
juce::File writeBytes (const juce::File& f, const juce::String& text)
{
    f.replaceWithText (text);
    return f;
}

struct MidiFacts
{
    // The -1 values mean "not seen". A file that cannot be opened or parsed returns them
    // unchanged, so it fails the callers' checks. maxBend is the raw 14-bit wheel value, whose
    // centre is 8192.
    int memberRange = -1, pressures = 0, maxBend = -1;
};

MidiFacts readFacts (const juce::File& file)
{
    MidiFacts facts;
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in))
        return facts;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
        {
            const auto& m = e->message;
            // Controller 6 is MIDI data entry, which carries the bend range in an MPE file. Only
            // channel 2 is looked at, and the first value wins, so a later data entry cannot
            // overwrite it.
            if (m.isControllerOfType (6) && m.getChannel() == 2 && facts.memberRange < 0)
                facts.memberRange = m.getControllerValue();
            facts.pressures += m.isChannelPressure() ? 1 : 0;
            // The highest bend is taken over all tracks and channels, so it does not matter which
            // channel the exporter gives the note.
            if (m.isPitchWheel())
                facts.maxBend = std::max (facts.maxBend, m.getPitchWheelValue());
        }
    return facts;
}

juce::File freshFolder (const vt::test::TempFolder& temp, const char* name)
{
    auto f = temp.get().getChildFile (name);
    f.createDirectory();
    return f;
}
} // namespace

TEST (ExportResult, TextsOfTheRender)
{
    // Beats become seconds at the tempo and the tail is added: 16 * 60 / 120 = 8, plus 2 gives
    // 10.0s. Without a tail, 6 * 60 / 90 gives 4.0s.
    EXPECT_EQ (vt::editor::renderDurationText (16.0, 120.0, 2.0), "10.0s");
    EXPECT_EQ (vt::editor::renderDurationText (6.0, 90.0, 0.0), "4.0s");
    // A megabyte is 1024 * 1024 bytes here: 2646044 / 1048576 is about 2.52 and shows as 2.5,
    // where dividing by 1000000 would show 2.6.
    EXPECT_EQ (vt::editor::renderSizeText (2646044), "2.5 MB");
    EXPECT_EQ (vt::editor::renderSizeText (0), "0.0 MB");
    EXPECT_EQ (vt::editor::renderInfoLine ("10.0s", "2.5 MB"), "10.0s  |  2.5 MB  |  24-bit 44.1kHz WAV");
    struct Case { const char* chosen; const char* saved; };
    // A missing extension is added and a foreign one is replaced, but .WAV counts as right already
    // and keeps its spelling, so the user's own file name is not altered.
    for (const auto& c : { Case { "/x/take1", "/x/take1.wav" }, Case { "/x/take1.WAV", "/x/take1.WAV" },
                           Case { "/x/take1.mp3", "/x/take1.wav" } })
        EXPECT_EQ (vt::editor::withWavExtension (juce::File (c.chosen)).getFullPathName(), c.saved);
}

TEST (ExportResult, HoverAndOneDragPerPressFromTheCard)
{
    const vt::test::TempFolder temp;
    const auto wav = writeBytes (temp.get().getChildFile ("r.wav"), "RIFF");
    AudioExportResultComp c (wav.getFullPathName(), "10.0s", "2.5 MB");
    std::vector<juce::File> drags;
    // Stands in for the system's file drag and only notes the file, so drags.size() counts the
    // drags that were started.
    c.startFileDrag = [&drags] (const juce::File& f) { drags.push_back (f); };
    const int w = c.getWidth();
    ASSERT_EQ (w, 380);

    struct Hover { float x, y; bool inside; };
    // The card is half-open: x runs from 12 up to but not including 368 (380 - 12), y from 38 up
    // to but not including 108. The rows sit on both sides of these edges, so (12, 38) and (367,
    // 107) are inside, while (12, 108) and (368, 50) are outside.
    for (const auto& h : { Hover { 12, 38, true }, Hover { 12, 108, false }, Hover { (float) w - 12, 50, false },
                           Hover { (float) w - 13, 107, true }, Hover { 11, 60, false } })
    {
        c.hoverAt ({ h.x, h.y });
        EXPECT_EQ (c.hovered, h.inside) << h.x << "," << h.y;
    }
    c.hoverAt ({ 50, 50 });
    const auto lit = vt::test::paintToImage (c, 380, 170);
    c.exitHover();
    EXPECT_FALSE (c.hovered);
    const auto unlit = vt::test::paintToImage (c, 380, 170);
    EXPECT_NE (lit.getPixelAt (190, 60), unlit.getPixelAt (190, 60)) << "the arrow turns green on hover";

    const juce::Point<float> press (100, 60);
    // Each call passes the press point along with the current one. A move of 4 px is too short and
    // 5 px is enough; after that, further moves of the same press add no drag until release() ends
    // it.
    c.dragAt (press, { 104, 60 });
    EXPECT_TRUE (drags.empty()) << "4 px is no drag";
    c.dragAt (press, { 105, 60 });
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (drags[0], wav);
    c.dragAt (press, { 140, 70 });
    EXPECT_EQ (drags.size(), 1u);
    c.release();

    // Below the drag area (the line about the DAW) nothing starts.
    c.dragAt ({ 100, 115 }, { 100, 125 });
    // Both moves are longer than 5 px, so distance alone would start a drag. What prevents it is
    // the position: y 115 lies below the card's edge at 108.
    c.dragAt ({ 100, 115 }, { 130, 112 });
    EXPECT_EQ (drags.size(), 1u);
    c.release();

    // The file went away: the press counts as dragged, and nothing is dragged.
    wav.deleteFile();
    c.dragAt (press, { 120, 60 });
    EXPECT_TRUE (c.dragStarted);
    EXPECT_EQ (drags.size(), 1u);
}

TEST (ExportResult, RenderOpensTheWindowAndSaveAsCopiesWithoutLosingFiles)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& env = *w.env;
    const auto out = freshFolder (temp, "out");
    const auto rendered = temp.get().getChildFile ("render.wav");
    juce::MemoryBlock bytes (2646044, true);
    // One non-zero byte tells a real copy from a file that merely has the right length and is full
    // of zeros.
    bytes[100] = 7;
    rendered.replaceWithData (bytes.getData(), bytes.getSize());

    auto& render = w.e().getAudioRenderCommands();
    // The test calls this callback itself, in place of a finished render, so no audio has to be
    // rendered here.
    ASSERT_TRUE (render.onRenderSucceeded) << "a finished render opens the result window";
    RenderSettings settings;
    settings.endBeat = 16.0;
    settings.tempoBpm = 120.0;
    settings.tailSeconds = 2.0;

    // The returned pointer is owned by env.windowContent: the next showResult() replaces the
    // component and answerWindow() destroys it, so the pointer must not be used after either. The
    // lambda uses EXPECT because the ASSERT macros return without a value, which does not compile
    // in a function that returns one.
    const auto showResult = [&] {
        render.onRenderSucceeded (rendered, settings);
        EXPECT_EQ (env.windowTitle, "Export Audio");
        EXPECT_EQ (env.windowButtons, (juce::StringArray { "Save As...", "Close" }));
        EXPECT_EQ (env.windowOver, &w.roll()) << "it stands over the roll, below the header";
        auto* comp = dynamic_cast<AudioExportResultComp*> (env.windowContent.get());
        EXPECT_NE (comp, nullptr);
        return comp;
    };
    auto* comp = showResult();
    ASSERT_NE (comp, nullptr);
    EXPECT_EQ (comp->durationText, "10.0s");
    EXPECT_EQ (comp->sizeText, "2.5 MB");
    EXPECT_EQ (comp->filePath, rendered.getFullPathName());

    struct Case { const char* chosen; const char* saved; };
    for (const auto& c : { Case { "take1", "take1.wav" }, Case { "take2.WAV", "take2.WAV" }, Case { "take3.mp3", "take3.wav" } })
    {
        // An answer uses up the window and its callback, so each round opens a new one. Result 1
        // stands for "Save As..." and 0 for "Close".
        showResult();
        env.answerWindow (1);
        ASSERT_FALSE (env.choosers.empty());
        EXPECT_EQ (env.choosers.back().title, "Save Audio As");
        EXPECT_EQ (env.choosers.back().patterns, "*.wav");
        env.choose (out.getChildFile (c.chosen));
        EXPECT_EQ (contents (out.getChildFile (c.saved)), bytes) << c.saved;
        EXPECT_EQ (env.lastBrowse, out);
    }
    EXPECT_FALSE (out.getChildFile ("take3.mp3").exists());
    EXPECT_TRUE (env.alerts.empty()) << "new files are written without a question";

    // An existing file is replaced only when the user says so.
    const auto existing = writeBytes (out.getChildFile ("take1.wav"), "old take");
    const auto old = contents (existing);
    showResult();
    env.answerWindow (1);
    // The name is chosen without its extension, yet the question must come. Existence has to be
    // checked for take1.wav, the name after the extension is added, or the old take would be
    // overwritten unasked.
    env.choose (out.getChildFile ("take1"));
    ASSERT_EQ (env.alerts.size(), 1u);
    EXPECT_EQ (env.alerts.back().title, "Replace File");
    env.answerAlert (0);
    EXPECT_EQ (contents (existing), old) << "a refused replace keeps the old file";
    showResult();
    env.answerWindow (1);
    env.choose (out.getChildFile ("take1.wav"));
    env.answerAlert (1);
    EXPECT_EQ (contents (existing), bytes);

    // A failed copy says so and leaves what was there.
    const auto folderTarget = out.getChildFile ("folder.wav");
    folderTarget.createDirectory();
    showResult();
    env.answerWindow (1);
    env.choose (folderTarget);
    env.answerAlert (1);
    ASSERT_FALSE (env.plainAlerts.empty());
    EXPECT_TRUE (env.plainAlerts.back().second.startsWith ("Could not write"));
    EXPECT_TRUE (folderTarget.isDirectory());

    // Cancelled: nothing changes, not even the remembered folder.
    const auto listed = out.findChildFiles (juce::File::findFilesAndDirectories, false).size();
    // Emptied first because the earlier saves have filled it; a cancel that still stored a folder
    // would show up.
    env.lastBrowse = juce::File();
    showResult();
    env.answerWindow (1);
    // An empty File is how the chooser reports that the user cancelled.
    env.choose ({});
    EXPECT_EQ (env.lastBrowse, juce::File());
    EXPECT_EQ (out.findChildFiles (juce::File::findFilesAndDirectories, false).size(), listed);

    // "Close" opens nothing; a late "Save As..." after the window's editor closed opens nothing.
    const auto choosers = env.choosers.size();
    showResult();
    env.answerWindow (0);
    EXPECT_EQ (env.choosers.size(), choosers);
    showResult();
    // Taking the callback out of the environment lets the test call it after w.close(), as a click
    // that arrives late would. The content goes first, in the order of a real dismissal.
    auto late = std::exchange (env.windowDone, nullptr);
    env.windowContent.reset();
    w.close();
    late (1);
}

TEST (ExportResult, AFailedOrVanishedRenderWarns)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    // missing.wav is never created, so the result meets an absent file: one warning appears and no
    // result window opens.
    w.e().showAudioRenderResult (temp.get().getChildFile ("missing.wav"), RenderSettings {});
    ASSERT_EQ (w.env->plainAlerts.size(), 1u);
    EXPECT_EQ (w.env->plainAlerts[0].first, "Export Audio");
    EXPECT_EQ (w.env->plainAlerts[0].second, "Failed to render audio. Make sure a synth is loaded and try again.");
    EXPECT_EQ (w.env->windowContent, nullptr);
}

TEST (MidiExportChooser, MpeSettingsActAndExistingFilesAreKeptUnlessReplaced)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    NoteData bent;
    bent.nn = 60;
    bent.start = 0.0;
    bent.len = 1.0;
    // The bend stays at 12 semitones for the whole note, so the highest wheel value in the file
    // depends on the export range alone.
    bent.PP = { PitchPoint (0.0, 12.0), PitchPoint (1.0, 12.0) };
    std::vector<NoteData> one { bent };
    p.sketchStore.addNotes ({}, one);
    OpenEditor w (p);
    auto& env = *w.env;
    auto& roll = w.roll();
    const auto out = freshFolder (temp, "midi");

    roll.exportBendRange = 24;
    roll.exportIncludePressure = false;
    roll.onExportMidi (1);
    env.choose (out.getChildFile ("mpe"));
    auto facts = readFacts (out.getChildFile ("mpe.mid"));
    EXPECT_EQ (facts.memberRange, 24);
    EXPECT_EQ (facts.pressures, 0);
    // The 8192 steps above the centre span the whole range, so 12 / 24 * 8192 = 4096 here, and 12
    // / 48 * 8192 = 2048 for the range of 48 below.
    EXPECT_EQ (facts.maxBend, 8192 + 4096) << "+12 semitones of a 24-semitone range";

    roll.exportBendRange = 48;
    roll.exportIncludePressure = true;
    roll.onExportMidi (1);
    env.choose (out.getChildFile ("mpe48.mid"));
    facts = readFacts (out.getChildFile ("mpe48.mid"));
    EXPECT_EQ (facts.memberRange, 48);
    EXPECT_GT (facts.pressures, 0);
    EXPECT_EQ (facts.maxBend, 8192 + 2048);

    // An existing file: asked first; a refusal leaves it byte for byte.
    const auto existing = writeBytes (out.getChildFile ("keep.MID"), "precious");
    const auto old = contents (existing);
    roll.onExportMidi (0);
    env.choose (existing);
    ASSERT_EQ (env.alerts.size(), 1u);
    EXPECT_EQ (env.alerts.back().title, "Replace File");
    EXPECT_TRUE (env.alerts.back().message.contains ("keep.MID"));
    env.answerAlert (0);
    EXPECT_EQ (contents (existing), old);
    roll.onExportMidi (0);
    env.choose (existing);
    env.answerAlert (1);
    // A Standard MIDI File begins with "MThd", so these four characters show that the text has
    // given way to a real export.
    EXPECT_EQ (contents (existing).toString().substring (0, 4), "MThd");

    // A copy that cannot land says so and leaves what was there.
    const auto folderTarget = out.getChildFile ("taken.mid");
    // As with the audio copy, the folder passes the replace question and then makes the write
    // fail.
    folderTarget.createDirectory();
    roll.onExportMidi (0);
    env.choose (folderTarget);
    env.answerAlert (1);
    ASSERT_FALSE (env.plainAlerts.empty());
    EXPECT_EQ (env.plainAlerts.back().first, "Export MIDI");
    EXPECT_TRUE (folderTarget.isDirectory());
}

TEST (MidiExportChooser, ThePanelsButtonsReachTheChoosersAndReopeningKeepsTheTab)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.midiOutputMode = 0;
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.setSize (1000, 650);
    roll.exportTab = 0;
    w.e().handleFileMenuResult (vt::editor::FileMenuId::exportSketch);
    ASSERT_TRUE (roll.exportPanelOpen);
    // The click points below are offsets from this corner, so they follow the panel's position.
    // The second opening reuses the rectangle, which works because the roll keeps its size of 1000
    // x 650.
    const auto panel = roll.getExportPanelBounds().toFloat();
    const auto left = [] (juce::Point<float> at) { return PointerEvent { at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1 }; };
    // The button at (375, 405) acts for the open tab: with tab 0 it leads to the MIDI chooser,
    // with tab 2 further down to the sketch chooser.
    roll.onPress (left (panel.getPosition() + juce::Point<float> (375, 405)));
    roll.onRelease (left (panel.getPosition() + juce::Point<float> (375, 405)));
    EXPECT_FALSE (roll.exportPanelOpen);
    ASSERT_FALSE (w.env->choosers.empty());
    EXPECT_EQ (w.env->choosers.back().title, "Export MPE MIDI File") << "MPE output mode: the MPE chooser";

    // Both values are changed before reopening to tell them apart: the tab has to survive, while
    // the format goes back to -1.
    roll.exportMidiFormat = 0;
    roll.exportTab = 2;
    w.e().handleFileMenuResult (vt::editor::FileMenuId::exportSketch);
    EXPECT_EQ (roll.exportTab, 2);
    EXPECT_EQ (roll.exportMidiFormat, -1);
    roll.onPress (left (panel.getPosition() + juce::Point<float> (375, 405)));
    EXPECT_EQ (w.env->choosers.back().title, "Save Sketch");
}

TEST (MidiExportChooser, ExportFromTheSynthViewBringsTheRollBackWithThePanelOpen)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.useBuiltInSynth = true; // the synth view shows its panel, no quick-start card
    OpenEditor w (p);
    using Tab = VeltrancioAudioProcessorEditor::Tab;
    auto& e = w.e();
    auto& roll = w.roll();
    e.setSize (1008, 684);
    e.setActiveTab (Tab::Synth);
    ASSERT_FALSE (roll.isVisible());
    // Kept so that the panel's rectangle can be compared later with what the Synth view showed in
    // the same place.
    const auto synthView = vt::test::paintToImage (e, 1008, 684);

    e.handleFileMenuResult (vt::editor::FileMenuId::exportSketch);
    EXPECT_EQ (e.getActiveTab(), Tab::PianoRoll);
    ASSERT_TRUE (roll.isVisible());
    ASSERT_TRUE (roll.exportPanelOpen);
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());

    // The window shows the panel where the roll draws it: closing it changes those pixels.
    const auto panel = roll.getExportPanelBounds() + roll.getPosition();
    ASSERT_FALSE (panel.isEmpty());
    ASSERT_TRUE (e.getLocalBounds().contains (panel));
    const auto withPanel = vt::test::paintToImage (e, 1008, 684);
    roll.exportPanelOpen = false;
    const auto withoutPanel = vt::test::paintToImage (e, 1008, 684);
    // The first comparison proves that the panel itself is drawn there, the second that the Synth
    // view no longer covers it.
    EXPECT_GT (vt::test::worstChannelDifference (withPanel, withoutPanel, panel), 40);
    EXPECT_GT (vt::test::worstChannelDifference (withPanel, synthView, panel), 40);

    // Help, drawn by the roll as well, comes the same way.
    e.setActiveTab (Tab::Synth);
    e.handleFileMenuResult (vt::editor::FileMenuId::help);
    EXPECT_EQ (e.getActiveTab(), Tab::PianoRoll);
    EXPECT_TRUE (roll.isVisible());
    EXPECT_TRUE (roll.helpOverlayOpen);

    // So does the visualizer when it is turned on; turning it off leaves the view where it is.
    roll.helpOverlayOpen = false;
    e.setActiveTab (Tab::Synth);
    ASSERT_FALSE (roll.isVisualizerShown());
    e.handleFileMenuResult (vt::editor::FileMenuId::visualizer);
    EXPECT_EQ (e.getActiveTab(), Tab::PianoRoll);
    EXPECT_TRUE (roll.isVisible());
    EXPECT_TRUE (roll.isVisualizerShown());
    e.setActiveTab (Tab::Synth);
    // The same menu id toggles the visualizer. Turning it off leaves nothing to look at on the
    // roll, so the tab must stay on Synth.
    e.handleFileMenuResult (vt::editor::FileMenuId::visualizer);
    EXPECT_EQ (e.getActiveTab(), Tab::Synth);
    EXPECT_FALSE (roll.isVisualizerShown());
}

// Whatever the File menu does to the roll, chosen from the Synth view, happens where the
// musician sees it: the roll comes back first.
TEST (FileMenu, ActionsOnTheRollBringItBackFromTheSynthView)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.useBuiltInSynth = true;
    OpenEditor w (p);
    using Tab = VeltrancioAudioProcessorEditor::Tab;
    auto& e = w.e();
    auto& roll = w.roll();
    e.setSize (1008, 684);
    using namespace vt::editor::FileMenuId;
    struct Case
    {
        const char* name;
        int id;
        // May be empty. It gives the action something to work on, as "Clear Image" needs an
        // overlay that it can remove.
        std::function<void()> before;
        std::function<bool()> done; ///< what the action did, seen on the roll or in the window's requests
    };
    const Case cases[] = {
        { "Export...", exportSketch, {}, [&] { return roll.exportPanelOpen; } },
        { "Help", help, {}, [&] { return roll.helpOverlayOpen; } },
        { "Visualizer", visualizer, {}, [&] { return roll.isVisualizerShown(); } },
        { "Import Image...", importImage, {}, [&] { return ! w.env->choosers.empty() && w.env->choosers.back().title == "Import Image for Overlay"; } },
        { "Clear Image",
          clearImage,
          [&] {
              roll.imageOverlay = juce::Image (juce::Image::ARGB, 8, 8, true);
              roll.imageOverlayShown = true;
          },
          [&] { return ! roll.imageOverlayShown && ! roll.imageOverlay.isValid(); } },
        { "Scan Audio...", scanAudio, {}, [&] { return ! w.env->choosers.empty() && w.env->choosers.back().title == "SCAN AUDIO (Spectrogram)"; } },
        { "Clear Scan", clearScan, {}, [&] { return ! p.audioScan.hasImage(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one editor, so traces of the previous case are removed first. A panel
        // left open or an old chooser request could make done() true without the action, and a
        // visualizer left on would be turned off by its own case.
        roll.exportPanelOpen = roll.helpOverlayOpen = false;
        if (roll.isVisualizerShown())
            roll.toggleVisualizer();
        w.env->choosers.clear();
        if (c.before)
            c.before();
        // The tab changes after before() has run, so the roll is hidden at the moment the menu
        // action starts.
        e.setActiveTab (Tab::Synth);
        ASSERT_FALSE (roll.isVisible());
        e.handleFileMenuResult (c.id);
        EXPECT_EQ (e.getActiveTab(), Tab::PianoRoll);
        EXPECT_TRUE (roll.isVisible());
        EXPECT_FALSE (e.builtInSynthPanel.isVisible());
        EXPECT_TRUE (c.done());
    }
}

TEST (DroppedFiles, ImagesAndAudioTakeTheFileMenusWays)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    auto& env = *w.env;
    ASSERT_TRUE (roll.onDropImage);
    ASSERT_TRUE (roll.onDropAudio);
    // A scroll position other than zero shows that the overlay is placed at the beat in view:
    // imageOverlayBeat must come out as 3, not 0.
    roll.scrollX = 3.0;

    const auto gifFile = [&temp] (const char* name, int frames) {
        vt::test::gif::Writer gif (4, 4);
        for (int i = 0; i < frames; ++i)
        {
            auto im = vt::test::gif::solid (0, 0, 4, 4, static_cast<std::uint8_t> (i + 1));
            // GIF delays count hundredths of a second, so 5 becomes the 50 ms expected for each
            // frame below.
            im.delay = 5;
            gif.add (im);
        }
        const auto bytes = gif.finish();
        const auto f = temp.get().getChildFile (name);
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    };

    EXPECT_TRUE (roll.onDropImage (gifFile ("still.gif", 1)));
    EXPECT_TRUE (roll.imageOverlayShown);
    EXPECT_TRUE (roll.imageOverlayFrames.empty()) << "one frame: a still overlay";
    EXPECT_EQ (roll.imageOverlay.getWidth(), 4);
    EXPECT_EQ (roll.imageOverlayBeat, 3.0f);
    EXPECT_EQ (roll.imageOverlayPitch, 60.0f);
    EXPECT_EQ (roll.imageOverlayOpacity, 0.5f);

    EXPECT_TRUE (roll.onDropImage (gifFile ("moving.gif", 2)));
    ASSERT_EQ (roll.imageOverlayFrames.size(), 2u) << "two frames: animated";
    EXPECT_EQ (roll.imageOverlayFrameDelaysMs, (std::vector<int> { 50, 50 }));
    EXPECT_EQ (roll.imageOverlayFrameIndex, 0);

    // A still image after an animation stops it.
    EXPECT_TRUE (roll.onDropImage (gifFile ("still2.gif", 1)));
    EXPECT_TRUE (roll.imageOverlayFrames.empty());

    // Too large: the import's alert, and the overlay stays as it was.
    juce::MemoryOutputStream png;
    // Only the PNG signature and the start of the IHDR chunk, 24 bytes in all. The width is 0x2329
    // = 9001. There are no pixels to decode, so the size has to be judged from the header for the
    // right alert to appear.
    const unsigned char head[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 0x23, 0x29, 0, 0, 0, 10 }; // 9001 x 10
    png.write (head, sizeof (head));
    const auto big = temp.get().getChildFile ("big.png");
    big.replaceWithData (png.getData(), png.getDataSize());
    // The result is true even though the image is refused, because the drop has been dealt with by
    // an alert. The false below is for a file that cannot be read as an image.
    EXPECT_TRUE (roll.onDropImage (big));
    ASSERT_FALSE (env.plainAlerts.empty());
    EXPECT_EQ (env.plainAlerts.back().first, "Image Too Large");
    EXPECT_EQ (roll.imageOverlay.getWidth(), 4);

    EXPECT_FALSE (roll.onDropImage (writeBytes (temp.get().getChildFile ("junk.png"), "junk"))) << "undecodable: passed over";

    const auto sound = writeBytes (temp.get().getChildFile ("loop.wav"), "RIFF");
    // The question comes before any decoding matters: the file holds just four letters, and the
    // alert still names it.
    roll.onDropAudio (sound);
    ASSERT_FALSE (env.alerts.empty());
    EXPECT_EQ (env.alerts.back().title, "Scan Audio");
    EXPECT_TRUE (env.alerts.back().message.endsWith ("loop.wav"));
}

TEST (Visualizer, AtLeast200PxWideAndInsideTheRoll)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    struct Case { int width; juce::Rectangle<int> bounds; };
    // With the keyboard 40 px wide, 300 leaves 260, less 40 gives 220, centred at x = 60. At 200
    // the result would be 120, so it is raised to 200 and moved left to 0 to fit; at 150 it
    // shrinks to the roll. The 1000 px row gives 420, centred in the 960 px beside the keyboard:
    // 40 + (960 - 420) / 2 = 310. Only x and width are read from the rows.
    const Case cases[] = { { 300, { 60, 0, 220, 220 } }, { 200, { 0, 0, 200, 200 } }, { 1000, { 310, 0, 420, 220 } },
                           { 150, { 0, 0, 150, 220 } } };
    for (const auto& c : cases)
    {
        roll.setSize (c.width, 500);
        roll.keyboardWidth = 40;
        roll.toggleVisualizer();
        ASSERT_NE (roll.visualizer, nullptr);
        const auto b = roll.visualizer->getBounds();
        EXPECT_EQ (b.getX(), c.bounds.getX()) << c.width;
        EXPECT_EQ (b.getWidth(), c.bounds.getWidth()) << c.width;
        EXPECT_EQ (b.getY(), roll.gridTop + 30) << c.width;
        EXPECT_EQ (b.getHeight(), 220);
        // Reduced to one pixel row, the check is about the horizontal fit and the top edge, not
        // the full height.
        EXPECT_TRUE (roll.getLocalBounds().contains (b.withHeight (1))) << c.width;
        roll.toggleVisualizer();
    }
}

// The window closed while a render runs: the worker is stopped before the flag that keeps the
// audio thread away from the instrument goes back, so the worker sees it set to its last block.
TEST (ExportAudio, ClosingTheWindowStopsTheRenderBeforeTheAudioThreadGetsTheInstrumentBack)
{
    VeltrancioAudioProcessor p;
    p.useBuiltInSynth = true;
    const bool outputWasEnabled = p.outputEnabled.load();
    OpenEditor w (p);
    auto& render = w.e().getAudioRenderCommands();
    render.playbackEndBeat = [] { return 100000.0; }; // far longer than the test runs: closing cuts it
    // Stays -1 until the worker has finished, so a close that did not wait for it could be told
    // from a flag given back too early, which reads 0. It is atomic because the worker writes it
    // and the test thread reads it.
    std::atomic<int> flagWhenTheWorkerEnded { -1 };
    // Wraps the render's body so that the flag is read on the worker itself, right after the body
    // returns. The test thread could only look after close(), when the flag has already been given
    // back.
    render.startThread = [&p, &flagWhenTheWorkerEnded] (std::function<void()> body) {
        return std::thread ([&p, &flagWhenTheWorkerEnded, body = std::move (body)] {
            body();
            flagWhenTheWorkerEnded = p.offlineRenderActive.load() ? 1 : 0;
        });
    };
    ASSERT_TRUE (render.startAudioRender (false, false));
    ASSERT_TRUE (p.offlineRenderActive.load());
    w.close();
    EXPECT_EQ (flagWhenTheWorkerEnded.load(), 1) << "the audio thread had the instrument back while the worker rendered";
    EXPECT_FALSE (p.offlineRenderActive.load()) << "given back once the worker stopped";
    EXPECT_EQ (p.outputEnabled.load(), outputWasEnabled);
}
