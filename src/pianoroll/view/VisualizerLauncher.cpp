#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/DialogRoom.h"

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
        vt::roll::takeOffRoll (*visualizer);
        visualizer.reset(); // its destructor switches the processor's capture off
        repaint();
        return;
    }
    if (processor == nullptr)
        return;

    if (visualizer != nullptr)
        vt::roll::takeOffRoll (*visualizer);
    visualizer = std::make_unique<Oscilloscope> (processor->getOscilloscopeCapture());
    auto& v = *visualizer;
    v.setOpaque (true);
    v.sampleRate = processor->currentSampleRate;
    v.tempoBpm = processor->hostBpm.load();

    juce::Component::SafePointer<PianoRollEditor> safe (this);
    // Moved and resized by the user only within the room, as the roll's dialogs are.
    v.getMovableArea = [safe] { return safe != nullptr ? safe->cardRoom() : juce::Rectangle<int>(); };
    // The panel's own close controls call this from inside its handlers: close afterwards.
    v.onClose = [safe] {
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr && safe->isVisualizerShown())
                safe->toggleVisualizer();
        });
    };
    // The LEARN button blinks on the roll's clock, as the roll's own pulses do.
    v.getNowMs = [safe] { return safe != nullptr ? safe->getEnvironment().nowSeconds() * 1000.0 : 0.0; };
    v.showMenu = [safe] (const juce::PopupMenu& menu, std::function<void (int)> done) {
        if (safe != nullptr)
            safe->getEnvironment().showMenu (*safe, menu, safe->getMouseXYRelative().toFloat(), std::move (done));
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

    // It opens where its own rule puts it, moved only as far as it takes to stand in the room.
    const auto opening = vt::roll::visualizerBounds (getWidth(), keyboardWidth, gridTop);
    const auto size = vt::roll::visualizerSizeIn ({ opening.getWidth(), opening.getHeight() }, cardRoom());
    v.setSize (size.x, size.y);
    vt::roll::showInRoom (*this, v, [safe] (int width, int) {
        return safe != nullptr ? vt::roll::visualizerBounds (width, safe->keyboardWidth, safe->gridTop).getPosition() : juce::Point<int>();
    });
    processor->captureEnabled.store (true);
    v.startTimer (33);
    repaint();
}

void PianoRollEditor::fitVisualizerToRoom()
{
    if (visualizer == nullptr)
        return;
    const auto size = vt::roll::visualizerSizeIn ({ visualizer->getWidth(), visualizer->getHeight() }, cardRoom());
    visualizer->setSize (size.x, size.y);
}
