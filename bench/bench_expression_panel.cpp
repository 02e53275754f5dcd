// The expression panel under the grid, painted alone into a 1920 x 1080 image with the panel
// open: the velocity lane over 5,000 notes, a CC lane of 2,000 points with LFOs, and the
// pressure lane of a selected 16-beat note at the widest zoom. Target: at most 2 ms per frame
// each. And one step of a velocity sweep across 5,000 notes: at most 0.5 ms.
#include "core/RollViewState.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/expression/LaneMaths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
struct Panel
{
    explicit Panel (int numNotes)
    {
        std::vector<NoteData> notes;
        for (int i = 0; i < numNotes; ++i)
        {
            NoteData n;
            n.nn = 40 + i % 40;
            n.start = i * 0.125;
            n.len = i == 0 ? 16.0 : 0.5;
            n.vel = 20 + i % 100;
            n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (0.2, 0.9), PitchPoint (0.6, 0.4), PitchPoint (1.0, 0.6) };
            notes.push_back (n);
        }
        processor.sketchStore.replaceNotes (notes);
        roll = std::make_unique<PianoRollEditor> (processor.sketchStore);
        roll->attachProcessor (processor);
        roll->helpOverlayOpen = false;
        roll->setSize (1920, 1080);
        roll->stopTimer();
        roll->exprPanelExpanded = true;
        roll->exprPanelHeight = 200;
        roll->updateLayoutMetrics();
        roll->syncFromStore();
    }

    void paintFrames (benchmark::State& state)
    {
        juce::Image image (juce::Image::ARGB, 1920, 1080, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            roll->paintExpressionPanel (g);
            benchmark::DoNotOptimize (image.getPixelAt (10, 1070));
        }
    }

    VeltrancioAudioProcessor processor;
    std::unique_ptr<PianoRollEditor> roll;
};

void BM_VelocityLane5000Notes (benchmark::State& state)
{
    Panel p (5000);
    p.roll->zoomX = 1.0f; // the whole sketch in view
    p.roll->scrollX = 0.0f;
    p.paintFrames (state);
}

void BM_CcLane2000PointsWithLfos (benchmark::State& state)
{
    Panel p (10);
    const int id = p.processor.sketchStore.addLane (74, "Lane");
    p.processor.sketchStore.editLane (id, [] (CCLane& lane) {
        for (int k = 0; k < 2000; ++k)
            lane.CCP.emplace_back (k * 0.25, 0.5 + 0.4 * std::sin (k * 0.3));
        for (int s = 0; s < 20; ++s)
        {
            auto seg = LfoSegment::forCcLane();
            seg.ai0 = s * 100;
            seg.ai1 = s * 100 + 40;
            seg.t0 = lane.CCP[static_cast<size_t> (seg.ai0)].t;
            seg.t1 = lane.CCP[static_cast<size_t> (seg.ai1)].t;
            seg.cy = 8.0;
            seg.SP = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
            vt::roll::expr::regenerateLaneLfo (seg);
            lane.CCLFO.push_back (seg);
        }
    });
    p.roll->syncFromStore();
    p.roll->exprLaneMode = 4;
    p.roll->activeCcLaneId = id;
    p.roll->zoomX = 1.0f;
    p.paintFrames (state);
}

void BM_PressureLaneWidestZoom (benchmark::State& state)
{
    Panel p (10);
    p.roll->exprLaneMode = 1;
    p.roll->activeNoteId = p.roll->notes.front().id;
    p.roll->zoomX = vt::rollview::maxZoomX;
    p.roll->scrollX = 4.0f;
    p.paintFrames (state);
}

void BM_VelocitySweepStep5000Notes (benchmark::State& state)
{
    Panel p (5000);
    p.roll->zoomX = 8.0f;
    p.roll->scrollX = 100.0f;
    const auto lane = p.roll->getVelocityLaneBounds();
    const auto at = [&] (double beat, float f) {
        PointerEvent e;
        e.position = { p.roll->beatToX (beat), lane.getBottom() - lane.getHeight() * f };
        e.modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        e.clickCount = 1;
        return e;
    };
    p.roll->onPress (at (100.0, 0.5));
    int step = 0;
    for (auto _ : state)
    {
        // Each step lands on the next note with a value it does not have yet, as a sweep does.
        const int k = step % 64, pass = step / 64;
        ++step;
        p.roll->onDrag (at (100.0 + k * 0.125, 0.1f + 0.015f * static_cast<float> (pass % 50)));
    }
    p.roll->onRelease (at (100.0, 0.5));
}
} // namespace

BENCHMARK (BM_VelocityLane5000Notes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CcLane2000PointsWithLfos)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PressureLaneWidestZoom)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VelocitySweepStep5000Notes)->Unit (benchmark::kMillisecond);
