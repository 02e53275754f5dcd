/*
 * Samples the playhead and pointer during a running take, bends the sounding note to match, and
 * turns the samples into one note with a pitch curve. A loop restart closes a pass and begins the
 * next from the current playhead; a release ends in the same commitPerformTake. Points are kept in
 * beats and absolute pitch until then, when they become fractions of the note and offsets from its
 * pitch.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchStore.h"
#include "pianoroll/tools/CurveGestureSupport.h"

#include <cmath>
#include <numeric>

bool PianoRollEditor::servePerformRecording()
{
    // Runs first, since it can end the take and clear performRecording.
    finishPerformTakeOnToolChange();
    if (! performRecording || currentTool != Tool::perform || ! isPlaying.load())
        return false;

    const double b = playheadBeat.load();
    const auto mouse = environment->mousePosition (*this);

    // A last point at 7.9 and a playhead at 0.1 count as a restart; a step back of half a beat or
    // less does not, and adds no point either.
    if (! performPoints.empty() && b < performPoints.back().beat - 0.5)
    {
        // Playback jumped back (a loop restart): the pass becomes a note, the next one starts.
        commitPerformPass();
        performPoints.clear();
        double k = performPitchAt (mouse.y);
        if (scaleHighlightOn && scaleLock)
            k = snapPitchToScale (static_cast<int> (std::round (k)));
        performPoints.push_back ({ b, k, performValue });
        return true;
    }

    if (mouse.y < static_cast<float> (gridTop) || mouse.x < 0.0f)
        return true;

    double k = performPitchAt (mouse.y);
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
        // 8192 is the wheel's centre: two semitones up in a range of 48 add 341 and send 8533. A
        // full bend up would reach 16384, hence the limit below.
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
    // Needs at least one point. The last pitch is held to the end of playback so that the note
    // fills the pass.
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
    // Written as a negation so that a NaN span is refused too.
    if (! (span > 0.05) || ! std::isfinite (span))
        return -1;

    // The average pitch becomes the note's key: 60, 61 and 63 give 61 and offsets of -1, 0 and 2.
    const double mean = std::accumulate (performPoints.begin(), performPoints.end(), 0.0,
                                         [] (double sum, const auto& p) { return sum + p.pitch; })
                        / static_cast<double> (performPoints.size());
    NoteData note;
    note.nn = std::isfinite (mean) ? juce::jlimit (0, 127, static_cast<int> (std::round (juce::jlimit (-1.0, 128.0, mean)))) : 60;
    note.start = first;
    note.len = span;
    note.vel = 100;

    // The curve never bends past what the output can bend, nor sounds outside 0..127.
    const double range = std::max (1, outputBendRangeForCurves());
    bool clipped = false;
    const auto offset = [&] (double pitch) {
        const double v = std::isfinite (pitch) ? pitch - note.nn : 0.0;
        const double c = juce::jlimit (-range, range, v);
        // Records only what the bend range cut off; the limit to 0..127 after it does not raise
        // the hint.
        clipped = clipped || c != v;
        return juce::jlimit (-static_cast<double> (note.nn), 127.0 - note.nn, c);
    };
    const auto count = performPoints.size();
    // Thins long takes: 200 points give a step of 3, so 67 are kept plus the end point.
    const auto step = std::max<size_t> (1, count / std::min<size_t> (count, 64));
    for (size_t i = 0; i < count; i += step)
    {
        const auto& point = performPoints[i];
        note.PP.emplace_back (juce::jlimit (0.0, 1.0, (point.beat - first) / span), offset (point.pitch));
    }
    note.PP.emplace_back (1.0, offset (performPoints.back().pitch));
    // A stable sort keeps the end point behind a sample that also falls at 1.
    std::stable_sort (note.PP.begin(), note.PP.end(), [] (const auto& a, const auto& c) { return a.t < c.t; });
    if (withExpression && performTarget != 0)
        writePerformedExpression (note, first, span);
    colourNoteForRow (note);
    if (clipped)
        hoverHintText = vt::roll::curves::bendRangeHint (static_cast<int> (range));

    // One undo step and one store change for the whole pass: playback never meets the note
    // without its curve.
    sketchStore->pushUndoSnapshot();
    const int id = sketchStore->insertNote (std::move (note));
    if (selectNote)
    {
        selectedNoteIds = { id };
        activeNoteId = id;
    }
    syncFromStore();
    return id;
}
