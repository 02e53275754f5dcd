// Stamp patterns and chords:
// - reading the pattern folder again: 500 pattern files of 100 curved notes each (pitch,
//   pressure, slide and pan curves). Target: at most 200 ms.
// - placing a 200-note curved pattern into a sketch of 1,000 notes. Target: at most 10 ms,
//   and one change of the store per placement.
// - the chord ghost under a moving pointer with Arp on at 1/32 over 16 beats (128 steps of a
//   triad, planned afresh on every move, then drawn). Target: at most 0.5 ms per move. The
//   same moves inside one grid cell, where the kept plan is only drawn again, stand beside it.
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/commands/patterns/PatternLibrary.h"
#include "platform/SpecialFolders.h"

#include <benchmark/benchmark.h>

namespace
{
NoteData curvedNote (int i)
{
    NoteData n;
    n.nn = 48 + (i * 5) % 24;
    n.start = i * 0.25;
    n.len = 0.5 + (i % 4) * 0.25;
    n.vel = 60 + i % 60;
    const double bend = (i % 5) - 2.0;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.3, bend), PitchPoint (0.7, bend * 0.5), PitchPoint (1.0, -bend * 0.25) };
    n.PP[1].hox = 0.1;
    n.PP[1].hoy = 0.4;
    n.PP[2].hix = -0.1;
    n.PP[2].hiy = -0.2;
    n.PressP = { PitchPoint (0.0, 0.2), PitchPoint (0.5, 0.9), PitchPoint (1.0, 0.4) };
    n.SlideP = { PitchPoint (0.0, 0.5), PitchPoint (1.0, 0.8) };
    n.PanP = { PitchPoint (0.0, 0.3), PitchPoint (1.0, 0.7) };
    return n;
}

std::vector<NoteData> curvedNotes (int count, int salt)
{
    std::vector<NoteData> notes;
    notes.reserve (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        notes.push_back (curvedNote (i + salt));
    return notes;
}

constexpr int numPatternFiles = 500;
constexpr int notesPerPatternFile = 100;

void BM_PatternLibraryReload500Files (benchmark::State& state)
{
    const juce::TemporaryFile root;
    root.getFile().createDirectory();
    {
        const vt::platform::ScopedFolderOverride folders (root.getFile());
        const auto folder = PatternLibrary::getUserFolder();
        folder.createDirectory();
        juce::int64 bytes = 0;
        for (int f = 0; f < numPatternFiles; ++f)
        {
            auto pattern = vt::roll::makePatternFromNotes (curvedNotes (notesPerPatternFile, f));
            pattern.name = "Pattern " + juce::String (f);
            pattern.tags = { "bench", "set" + juce::String (f % 10) };
            const auto file = folder.getChildFile ("p" + juce::String (f).paddedLeft ('0', 3) + ".vtkstamp");
            file.replaceWithText (vt::roll::patternToJson (pattern));
            bytes += file.getSize();
        }

        PatternLibrary library;
        for (auto _ : state)
        {
            library.reload();
            benchmark::DoNotOptimize (library.patterns.data());
        }
        if (library.size() != numPatternFiles || library.patterns.front().noteCount != notesPerPatternFile)
            state.SkipWithError ("the reload did not read every pattern in full");
        state.counters["files"] = static_cast<double> (library.size());
        state.counters["folder_MB"] = static_cast<double> (bytes) / (1024.0 * 1024.0);
    }
    root.getFile().deleteRecursively();
}

void BM_PlaceCurvedPattern200Notes (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto& library = PatternLibrary::getInstance();
    auto kept = std::move (library.patterns);
    library.patterns.clear();
    auto pattern = vt::roll::makePatternFromNotes (curvedNotes (200, 7));
    pattern.name = "Curved 200";
    library.patterns.push_back (pattern);

    SketchStore store;
    const auto sketch = curvedNotes (1000, 0);
    store.replaceNotes (sketch);
    PianoRollEditor roll (store);
    roll.stopTimer();
    roll.helpOverlayOpen = false;
    roll.setSize (1920, 1080);
    roll.syncFromStore();
    roll.currentTool = RollTool::stamp;
    roll.stampMode = 1;
    roll.selectedPatternIndex = 0;

    std::int64_t mostSteps = 0;
    for (auto _ : state)
    {
        // Each placement starts from the same sketch, so the store does not grow across runs.
        state.PauseTiming();
        store.replaceNotes (sketch);
        roll.syncFromStore();
        const auto before = store.getChangeCounter();
        state.ResumeTiming();

        roll.placePattern (16.0, 60);

        state.PauseTiming();
        const auto steps = store.getChangeCounter() - before;
        mostSteps = std::max (mostSteps, steps);
        if (steps != 1 || roll.notes.size() != sketch.size() + 200)
        {
            state.SkipWithError (steps > 1 ? "a placement changed the store more than once"
                                           : "the placement did not add the pattern's notes");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    state.counters["store_changes"] = static_cast<double> (mostSteps);
    library.patterns = std::move (kept);
}

void chordGhostMoves (benchmark::State& state, bool newPlanEachMove)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SketchStore store;
    PianoRollEditor roll (store);
    roll.stopTimer();
    roll.helpOverlayOpen = false;
    roll.setSize (1920, 1080);
    roll.timelineBeats = 64;
    roll.zoomX = 2.0f; // 32 beats in view: the 16-beat ghost fits
    roll.scrollX = 0.0f;
    roll.scrollY = 127.0f - 84.0f;
    roll.syncFromStore();
    roll.currentTool = RollTool::stamp;
    roll.stampMode = 0;
    roll.chordFamily = 2; // triads
    roll.chordIndex = 0;
    roll.stampLengthBeats = 16.0;
    roll.stampArpOn = true;
    roll.stampArpRate = 5; // "1/32"

    juce::Image canvas (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (canvas);
    const auto grid = roll.getGridBounds();
    const float rowHeight = roll.getRowHeight();
    const float left = roll.beatToX (4.0), right = roll.beatToX (12.0);
    float x = left;
    const float y = roll.pitchToY (roll.yToPitch (grid.getCentreY())) + rowHeight * 0.5f;
    bool lower = false;
    for (auto _ : state)
    {
        // Every move reaches another row (and mostly another beat): the plan is made afresh.
        // Otherwise the pointer stays inside one grid cell and the kept plan is drawn again.
        if (newPlanEachMove)
            roll.onMove ({ { x, lower ? y + rowHeight : y }, {}, 1 });
        else
            roll.onMove ({ { left + (lower ? 1.0f : 2.0f), y }, {}, 1 });
        roll.paintChordStampGhost (g);
        benchmark::ClobberMemory();
        lower = ! lower;
        x += 7.0f;
        if (x > right)
            x = left;
    }
    if (roll.stampMouseX < left || roll.stampMouseY < y)
        state.SkipWithError ("the pointer never reached the grid");
}

void BM_ChordGhostArp32ndOver16Beats (benchmark::State& state) { chordGhostMoves (state, true); }
void BM_ChordGhostArp32ndOver16BeatsSamePlan (benchmark::State& state) { chordGhostMoves (state, false); }
} // namespace

BENCHMARK (BM_PatternLibraryReload500Files)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlaceCurvedPattern200Notes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ChordGhostArp32ndOver16Beats)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ChordGhostArp32ndOver16BeatsSamePlan)->Unit (benchmark::kMicrosecond);
