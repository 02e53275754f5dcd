#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "core/model/SketchStore.h"

#include <cmath>
#include <numeric>

bool PianoRollEditor::servePerformRecording()
{
    if (! performRecording || currentTool != Tool::perform || ! isPlaying.load())
        return false;

    const double b = playheadBeat.load();
    const auto mouse = environment->mousePosition (*this);

    if (! performPoints.empty() && b < performPoints.back().beat - 0.5)
    {
        // Playback jumped back (a loop restart): the pass becomes a note, the next one starts.
        commitPerformPass();
        performPoints.clear();
        const double k = yToPitch (mouse.y) + (pitchToY (yToPitch (mouse.y)) + getRowHeight() * 0.5f - mouse.y) / getRowHeight();
        performPoints.push_back ({ b, k, performValue });
        return true;
    }

    if (mouse.y < static_cast<float> (gridTop) || mouse.x < 0.0f)
        return true;

    const int row = yToPitch (mouse.y);
    const float rowCentre = pitchToY (row) + getRowHeight() * 0.5f;
    double k = row + (rowCentre - mouse.y) / getRowHeight();
    const auto mods = environment->modifiers();
    if (mods.isRightButtonDown() || mods.isShiftDown())
        k = std::round (k);
    if (scaleHighlightOn && scaleLock)
        k = snapPitchToScale (static_cast<int> (std::round (k)));

    if (performPoints.empty() || b > performPoints.back().beat + 0.01)
        performPoints.push_back ({ b, k, performValue });

    if (performBasePitch >= 0 && previewOutbox.getSink() != nullptr)
    {
        // The live bend is measured in the sound source's MPE bend range.
        const int range = processor != nullptr ? std::max (1, processor->mpePitchBendRange.load()) : 48;
        const double bend = 8192.0 + std::trunc ((k - performBasePitch) * 8192.0 / range);
        previewOutbox.send (juce::MidiMessage::pitchWheel (16, juce::jlimit (0, 16383, static_cast<int> (bend))));
        const int value = juce::jlimit (0, 127, static_cast<int> (std::trunc (performValue * 127.0)));
        if (performTarget == 1)
            previewOutbox.send (juce::MidiMessage::channelPressureChange (16, value));
        else if (performTarget == 2)
            previewOutbox.send (juce::MidiMessage::controllerEvent (16, 74, value));
        else if (performTarget == 3)
            previewOutbox.send (juce::MidiMessage::controllerEvent (16, 10, value));
    }
    return true;
}

void PianoRollEditor::commitPerformPass()
{
    const double endBeat = getPlaybackEndBeat();
    if (endBeat > performPoints.back().beat && endBeat < 999999.0)
        performPoints.push_back ({ endBeat, performPoints.back().pitch, performPoints.back().value });
    commitPerformTake (performPoints.back().beat, false, false);
}

int PianoRollEditor::commitPerformTake (double endBeat, bool withExpression, bool selectNote)
{
    if (performPoints.size() < 2)
        return -1;
    const double first = performPoints.front().beat;
    const double span = endBeat - first;
    if (! (span > 0.05))
        return -1;

    const double mean = std::accumulate (performPoints.begin(), performPoints.end(), 0.0,
                                         [] (double sum, const auto& p) { return sum + p.pitch; })
                        / static_cast<double> (performPoints.size());
    const int p = juce::jlimit (0, 127, static_cast<int> (std::round (mean)));

    // One undo step and one curve write for the whole pass.
    sketchStore->pushUndoSnapshot();
    const int id = sketchStore->addNote (p, first, span);
    sketchStore->setVelocity (id, 100);
    std::vector<PitchPoint> curve;
    const auto count = performPoints.size();
    const auto step = std::max<size_t> (1, count / std::min<size_t> (count, 64));
    for (size_t i = 0; i < count; i += step)
    {
        const auto& point = performPoints[i];
        curve.emplace_back (juce::jlimit (0.0, 1.0, (point.beat - first) / span), point.pitch - p);
    }
    curve.emplace_back (1.0, performPoints.back().pitch - p);
    std::stable_sort (curve.begin(), curve.end(), [] (const auto& a, const auto& c) { return a.t < c.t; });
    sketchStore->setPitchCurve (id, curve);
    if (withExpression && performTarget != 0)
        writePerformedExpression (id, first, span);
    if (selectNote)
    {
        selectedNoteIds = { id };
        activeNoteId = id;
    }
    syncFromStore();
    return id;
}
