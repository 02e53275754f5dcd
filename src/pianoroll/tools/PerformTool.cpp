#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

// The Perform tool's press and release: a press while the sketch plays starts a take at the
// playhead and sounds the pointer's pitch; the roll's timer samples it (PerformRecording.cpp);
// the release turns the take into one note with the performed curve.

double PianoRollEditor::performPitchAt (float y) const
{
    const int row = yToPitch (y);
    const float r = getRowHeight();
    const float rowCentre = pitchToY (row) + r * 0.5f;
    return r > 0.0f ? row + static_cast<double> ((rowCentre - y) / r) : static_cast<double> (row);
}

void PianoRollEditor::performPress (const PointerEvent& e)
{
    if (! isPlaying.load())
        return;
    performPoints.clear();
    double v = performPitchAt (e.position.y);
    if (scaleHighlightOn && scaleLock && ! e.modifiers.isCtrlDown())
        v = snapPitchToScale (static_cast<int> (std::round (v)));
    performPoints.push_back ({ playheadBeat.load(), v, performValue });
    performRecording = true;
    const int pitch = std::clamp (static_cast<int> (std::round (v)), 0, 127);
    performBasePitch = pitch;
    if (previewNotePitch >= 0)
        previewOutbox.send (juce::MidiMessage::noteOff (16, previewNotePitch, static_cast<juce::uint8> (0)));
    previewOutbox.send (juce::MidiMessage::noteOn (16, pitch, static_cast<juce::uint8> (100)));
    previewNotePitch = pitch;
    wakeTimer();
    repaint();
}

bool PianoRollEditor::performRelease()
{
    // Whatever the tool is now, a running take is kept (a tool change normally commits it
    // already).
    if (! performRecording)
        return false;
    double b = playheadBeat.load();
    const auto mouse = environment->mousePosition (*this);
    performPoints.push_back ({ b, performPitchAt (mouse.y), performValue });
    performRecording = false;
    performBasePitch = -1;
    if (performPoints.size() >= 2)
    {
        const double f = performPoints.front().beat;
        const double e = getPlaybackEndBeat();
        if (b < f - 0.5 && e > f)
            performPoints.back().beat = b = e; // the playhead wrapped before the release
        commitPerformTake (b, true, true);
    }
    performPoints.clear();
    syncFromStore();
    repaint();
    return true;
}

void PianoRollEditor::finishPerformTakeOnToolChange()
{
    if (! performRecording || currentTool == Tool::perform)
        return;
    // Another tool was chosen mid-take: what was played is kept, as a release would keep
    // it, and the audition ends.
    performRelease();
    releaseAudition();
}

void PianoRollEditor::writePerformedExpression (NoteData& note, double first, double span) const
{
    auto* curve = performTarget == 1 ? &note.PressP : performTarget == 2 ? &note.SlideP : performTarget == 3 ? &note.PanP : nullptr;
    if (curve == nullptr || performPoints.empty())
        return;
    // The performed level replaces the curve's default.
    curve->clear();
    const auto n = performPoints.size();
    const auto step = std::max<size_t> (1, n / std::min<size_t> (n, 32));
    for (size_t i = 0; i < n; i += step)
        curve->emplace_back (std::clamp ((performPoints[i].beat - first) / span, 0.0, 1.0), std::clamp (performPoints[i].value, 0.0, 1.0));
    curve->emplace_back (1.0, std::clamp (performPoints.back().value, 0.0, 1.0));
    std::stable_sort (curve->begin(), curve->end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    (performTarget == 1 ? note.prEd : performTarget == 2 ? note.slEd : note.paEd) = true;
}
