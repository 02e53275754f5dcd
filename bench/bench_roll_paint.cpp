// One frame of the piano roll painted into a 1920 x 1080 image: 5,000 curved notes (some
// chopped, some with pitch LFOs), 4 CC lanes, the playhead moving, at the default zoom and
// at the widest zoom (notes thousands of pixels wide). Target: at most 8 ms per frame on one
// core. The scrolling cases move the view on every frame, as following the playhead does.
// The dialog cases paint only the area of a dialog of 480 x 400 at the roll's right: in the
// frame that first shows the dialog (target: at most 2 ms, so that with the dialog's own
// painting it is on the screen well within 20 ms of the press) and in any later frame.
// The card cases paint the roll at rest with the User Preferences card open, and with it, the
// Camera and the MPE Recording cards open one over the other: the frame a card chosen from the
// Settings menu is first drawn in, each card's veil dimming all of the roll.
#include "core/RollViewState.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/PianoRollEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr int numNotes = 5000;

NoteData curvedNote (int i)
{
    NoteData n;
    n.nn = 40 + i % 40;
    n.start = i * 0.125;
    n.len = 0.5 + (i % 7) * 0.25;
    const double bend = (i % 5) - 2.0;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.4, bend), PitchPoint (1.0, bend * 0.5) };
    n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (0.2, 0.9), PitchPoint (1.0, 0.6) };
    n.SlideP = { PitchPoint (0.0, 0.5), PitchPoint (1.0, 0.4) };
    if (i % 10 == 3)
    {
        // Chopped: before piece, four slices with gaps, after piece.
        n.chopOn = true;
        n.Chop.rs = 0.2;
        n.Chop.re = 0.8;
        n.Chop.CSlice = { 0.0, 0.25, 0.5, 0.75, 1.0 };
        n.Chop.gap = 0.2;
    }
    if (i % 10 == 6)
    {
        // A pitch LFO over the middle of the note: a sine of four cycles.
        LfoSegment lfo;
        lfo.t0 = 0.3;
        lfo.t1 = 0.9;
        for (int k = 0; k <= 32; ++k)
        {
            const double t = lfo.t0 + (lfo.t1 - lfo.t0) * k / 32.0;
            lfo.GP.emplace_back (t, bend * 0.5 + 0.4 * std::sin (k * 3.14159265 / 4.0));
        }
        n.LFO.push_back (std::move (lfo));
    }
    return n;
}

struct Roll
{
    Roll()
    {
        std::vector<NoteData> notes;
        for (int i = 0; i < numNotes; ++i)
            notes.push_back (curvedNote (i));
        processor.sketchStore.replaceNotes (notes);
        for (int lane = 0; lane < 4; ++lane)
        {
            const int id = processor.sketchStore.addLane (70 + lane, "Lane " + juce::String (lane + 1));
            for (int k = 0; k < 200; ++k)
                processor.sketchStore.addLanePoint (id, k * 3.0, 0.5 + 0.4 * std::sin (k * 0.3 + lane));
        }
        roll = std::make_unique<PianoRollEditor> (processor.sketchStore);
        roll->attachProcessor (processor);
        roll->helpOverlayOpen = false;
        roll->setSize (1920, 1080);
        roll->stopTimer();
        roll->isPlaying = true;
    }

    VeltrancioAudioProcessor processor;
    std::unique_ptr<PianoRollEditor> roll;
};

void paintFrames (benchmark::State& state, float zoomX, bool scrolling = false)
{
    Roll r;
    juce::Image image (juce::Image::ARGB, 1920, 1080, true);
    r.roll->zoomX = zoomX;
    r.roll->scrollX = 100.0f;
    double beat = 100.0;
    for (auto _ : state)
    {
        r.roll->playheadBeat = beat;
        beat += 0.05;
        if (scrolling)
            r.roll->scrollX += 0.05f; // a view that moves on every frame (following the playhead)
        juce::Graphics g (image);
        r.roll->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
    const auto tiles = r.roll->gridTiles.tilesPainted() + r.roll->noteLayerCache.tiles().tilesPainted();
    state.counters["tilesPerFrame"] = benchmark::Counter (static_cast<double> (tiles), benchmark::Counter::kAvgIterations);
}

void paintUnderDialog (benchmark::State& state, bool openingFrame)
{
    Roll r;
    juce::Image image (juce::Image::ARGB, 1920, 1080, true);
    r.roll->zoomX = 2.0f;
    r.roll->scrollX = 100.0f;
    const juce::Rectangle<int> dialog (1920 - 480 - 20, 1080 - 400 - 70, 480, 400);
    {
        juce::Graphics g (image);
        r.roll->paintEntireComponent (g, false); // the roll as it stood before the press
    }
    for (auto _ : state)
    {
        if (openingFrame)
            r.roll->openingFrameArea = dialog;
        juce::Graphics g (image);
        g.reduceClipRegion (dialog);
        r.roll->paintEntireComponent (g, false);
        r.roll->openingFrameArea = {};
        benchmark::DoNotOptimize (image.getPixelAt (dialog.getX() + 10, dialog.getY() + 10));
    }
}

void paintWithCards (benchmark::State& state, const std::function<void (PianoRollEditor&)>& open)
{
    Roll r;
    juce::Image image (juce::Image::ARGB, 1920, 1080, true);
    r.roll->zoomX = 2.0f;
    r.roll->scrollX = 100.0f;
    r.roll->isPlaying = false; // the roll at rest, as a menu is used
    {
        juce::Graphics g (image);
        r.roll->paintEntireComponent (g, false); // the roll as it stood before the press
    }
    open (*r.roll);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        r.roll->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (960, 540));
    }
}

void BM_RollPaintDefaultZoom (benchmark::State& state) { paintFrames (state, 2.0f); }
void BM_RollWithPreferencesOpen (benchmark::State& state)
{
    paintWithCards (state, [] (PianoRollEditor& r) { r.preferencesPanelOpen = true; });
}
void BM_RollWithThreeSettingsCardsOpen (benchmark::State& state)
{
    paintWithCards (state, [] (PianoRollEditor& r) {
        r.cameraPanelOpen = true;
        r.mpeRecordingPanelOpen = true;
        r.preferencesPanelOpen = true;
    });
}
void BM_RollUnderADialogsOpeningFrame (benchmark::State& state) { paintUnderDialog (state, true); }
void BM_RollUnderADialogLater (benchmark::State& state) { paintUnderDialog (state, false); }
void BM_RollPaintWidestZoom (benchmark::State& state) { paintFrames (state, vt::rollview::maxZoomX); }
void BM_RollPaintScrolling (benchmark::State& state) { paintFrames (state, 2.0f, true); }
void BM_RollPaintScrollingWidestZoom (benchmark::State& state) { paintFrames (state, vt::rollview::maxZoomX, true); }
} // namespace

BENCHMARK (BM_RollPaintDefaultZoom)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollPaintWidestZoom)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollPaintScrolling)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollPaintScrollingWidestZoom)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollUnderADialogsOpeningFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollUnderADialogLater)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollWithPreferencesOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollWithThreeSettingsCardsOpen)->Unit (benchmark::kMillisecond);
