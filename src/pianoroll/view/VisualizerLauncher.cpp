#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/PianoRollEditor.h"

#include <cmath>

namespace
{
double noteHz (double pitch) { return 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0); }

const NoteData* findNote (const std::vector<NoteData>& notes, int id)
{
    for (const auto& n : notes)
        if (n.id == id)
            return &n;
    return nullptr;
}
} // namespace

void PianoRollEditor::toggleVisualizer()
{
    if (isVisualizerShown())
    {
        visualizer->stopTimer();
        visualizer->setVisible (false);
        removeChildComponent (visualizer.get());
        visualizer.reset(); // its destructor switches the processor's capture off
        repaint();
        return;
    }
    if (processor == nullptr)
        return;

    if (visualizer != nullptr)
        removeChildComponent (visualizer.get());
    visualizer = std::make_unique<Oscilloscope> (processor->getOscilloscopeCapture());
    auto& v = *visualizer;
    v.setOpaque (true);
    v.sampleRate = processor->currentSampleRate;
    v.tempoBpm = processor->hostBpm.load();

    v.setBounds (vt::roll::visualizerBounds (getWidth(), keyboardWidth, gridTop));

    juce::Component::SafePointer<PianoRollEditor> safe (this);
    // The panel's own close controls call this from inside its handlers: close afterwards.
    v.onClose = [safe] {
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr && safe->isVisualizerShown())
                safe->toggleVisualizer();
        });
    };
    v.getNoteFrequency = [safe] (int noteId) {
        if (safe == nullptr)
            return 0.0;
        const auto* n = findNote (safe->notes, noteId);
        return n == nullptr ? 0.0 : noteHz (n->nn + n->pitchOffsetAt (safe->playheadBeat.load()));
    };
    v.getFocusNote = [safe]() -> std::pair<int, int> {
        if (safe == nullptr)
            return { -1, -1 };
        if (safe->activeNoteId >= 0)
            if (const auto* n = findNote (safe->notes, safe->activeNoteId))
                return { n->id, n->nn };
        if (! safe->selectedNoteIds.empty())
            if (const auto* n = findNote (safe->notes, *safe->selectedNoteIds.begin()))
                return { n->id, n->nn };
        return { -1, -1 };
    };
    if (activeNoteId >= 0)
    {
        v.focusNoteId = activeNoteId;
        if (const auto* n = findNote (notes, activeNoteId))
            v.noteFrequency = noteHz (n->nn);
    }

    addAndMakeVisible (v);
    processor->captureEnabled.store (true);
    v.startTimer (33);
    v.toFront (false);
    repaint();
}
