// The design panels over a sketch of 10,000 notes. "Apply" of Note Design and a skin choice
// in the Design panel recolour the notes in one store change each: target at most 20 ms.
// Each panel painted alone at a UI scale of 150 % (they repaint at every drag step): target
// at most 3 ms per frame.
#include "core/VeltrancioAudioProcessor.h"
#include "services/SkinManager.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/design/NoteDesignPanel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** A world at a UI scale of 150 % that never waits for anything. */
class ScaledEnvironment final : public RollEnvironment
{
public:
    // Time stands still at 0, so nothing that asks this clock sees time pass between two frames.
    std::int64_t nowMs() override { return 0; }
    double nowSeconds() override { return 0.0; }
    bool isSpaceKeyDown() override { return false; }
    juce::Point<float> mousePosition (const juce::Component&) override { return {}; }
    juce::ModifierKeys modifiers() override { return {}; }
    RollGlobalOptions globalOptions() override
    {
        RollGlobalOptions o;
        o.uiScalePercent = 150;
        return o;
    }
    bool forwardSpaceToHost (juce::Component&) override { return false; }
    int randomIndex (int) override { return 0; }
};

// A processor whose store holds 10,000 notes and a full-HD roll attached to it, with the first
// 5,000 notes selected. Each benchmark builds its own before its timed loop, so the setup isn't
// measured.
struct Sketch
{
    Sketch()
    {
        std::vector<NoteData> notes;
        for (int i = 0; i < 10000; ++i)
        {
            NoteData n;
            n.nn = 40 + i % 40;
            // Each note lasts two start steps, so neighbours overlap; the sketch runs to about
            // beat 2500.
            n.start = i * 0.25;
            n.len = 0.5;
            // The two flags alternate at different periods, so all four combinations occur in
            // every six notes: note 0 has both, note 1 neither.
            n.desDef = i % 2 == 0;
            n.customColours = i % 3 == 0;
            notes.push_back (n);
        }
        processor.sketchStore.replaceNotes (notes);
        roll = std::make_unique<PianoRollEditor> (processor.sketchStore);
        roll->attachProcessor (processor);
        roll->setEnvironment (std::make_unique<ScaledEnvironment>());
        roll->helpOverlayOpen = false;
        roll->setSize (1920, 1080);
        roll->stopTimer();
        // Fills the roll's own note list from the store; the selection below takes its ids from
        // that list and indexes its first 5,000 entries, so it has to come after this.
        roll->syncFromStore();
        for (int i = 0; i < 5000; ++i)
            roll->selectedNoteIds.insert (roll->notes[static_cast<size_t> (i)].id);
    }

    // Declared before the roll, which refers to the processor's store, so that the roll is
    // destroyed first.
    VeltrancioAudioProcessor processor;
    std::unique_ptr<PianoRollEditor> roll;
};

void BM_ApplyNoteDesign10000Notes (benchmark::State& state)
{
    Sketch s;
    auto& roll = *s.roll;
    std::uint32_t colour = 0xff102030;
    for (auto _ : state)
    {
        // Opening the panel is part of the measured time, as it happens in every pass before the
        // apply.
        roll.openNoteDesign (roll.notes.front().id, false);
        // A new colour in each pass, starting at 0xff102031, so that no apply repeats the colour
        // of the one before.
        roll.designColourA = ++colour;
        vt::roll::applyNoteDesign (roll);
    }
}
BENCHMARK (BM_ApplyNoteDesign10000Notes)->Unit (benchmark::kMillisecond);

void BM_SkinChoice10000Notes (benchmark::State& state)
{
    Sketch s;
    auto& skins = SkinManager::getInstance();
    // The skin manager is shared by the whole process, so the index found here is put back after
    // the loop for the benchmarks that follow.
    const int before = skins.getCurrentIndex();
    int next = 0;
    for (auto _ : state)
    {
        vt::roll::applyDesignSkin (*s.roll, next);
        // Steps through indices 0 to 10 and wraps to 0, so two passes in a row never choose the
        // same skin.
        next = (next + 1) % 11;
    }
    skins.setCurrentIndex (before);
}
BENCHMARK (BM_SkinChoice10000Notes)->Unit (benchmark::kMillisecond);

void BM_PaintDesignPanelAt150 (benchmark::State& state)
{
    Sketch s;
    auto& roll = *s.roll;
    roll.designPanelOpen = true;
    roll.customColourSlot = 2; // the colour bars are the costliest part
    juce::Image image (juce::Image::ARGB, 1920, 1080, true);
    for (auto _ : state)
    {
        // The image is created once and not cleared between frames; only the graphics context is
        // new in each pass, and its setup counts in the frame time.
        juce::Graphics g (image);
        roll.paintDesignPanel (g);
        benchmark::DoNotOptimize (image.getPixelAt (960, 540));
    }
}
BENCHMARK (BM_PaintDesignPanelAt150)->Unit (benchmark::kMillisecond);

void BM_PaintNoteDesignPanelAt150 (benchmark::State& state)
{
    Sketch s;
    auto& roll = *s.roll;
    roll.openNoteDesign (roll.notes.front().id, false);
    // The benchmark's argument picks the tab, so 0, 1 and 2 are reported as separate results.
    roll.noteDesignTab = static_cast<int> (state.range (0));
    s.processor.sketchStore.setExpressionColour (roll.notes.front().id, 1, 6);
    // The expression colour went into the store only; this brings it into the roll's copy before
    // painting starts.
    roll.syncFromStore();
    juce::Image image (juce::Image::ARGB, 1920, 1080, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        roll.paintNoteDesignPanel (g);
        benchmark::DoNotOptimize (image.getPixelAt (960, 540));
    }
}
BENCHMARK (BM_PaintNoteDesignPanelAt150)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
} // namespace
