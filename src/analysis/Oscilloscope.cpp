/*
 * Prepares what the panel draws, while the painting reads the results from members. A tick settles
 * sample rate and frequency first, then takes one snapshot of both rings, and only then derives
 * the window, path or segments, so a whole picture comes from the same samples. The last good
 * frequency and rate are kept between ticks, which holds the picture steady when a source briefly
 * reports nothing. The capture switch follows the panel's visibility and is turned off on
 * destruction.
 */
#include "analysis/Oscilloscope.h"

#include <cmath>

using namespace vt::scope;

Oscilloscope::Oscilloscope (OscilloscopeCapture c) : capture (c)
{
    setSize (420, 260);
    startTimer (33);
}

Oscilloscope::~Oscilloscope()
{
    // The timer stops first so that no tick runs during teardown; clearing the flag then tells the
    // writer that nobody reads the rings any more.
    stopTimer();
    if (capture.enabled != nullptr)
        capture.enabled->store (false);
}

void Oscilloscope::copyLatest (float* dest, int numSamples) const noexcept
{
    if (capture.left == nullptr || capture.writeLeft == nullptr)
        return;
    // A request beyond the ring is cut to ringSize, and then only that many elements of dest are
    // written. The start may be negative, for example write index 10 with 100 samples gives -90,
    // which ringAt wraps to 16294.
    numSamples = juce::jlimit (0, ringSize, numSamples);
    const int w = capture.writeLeft->load (std::memory_order_acquire);
    for (int i = 0; i < numSamples; ++i)
        dest[i] = ringAt (capture.left, ringSize, (std::int64_t) w - numSamples + i);
}

void Oscilloscope::visibilityChanged()
{
    if (capture.enabled != nullptr)
        capture.enabled->store (isShowing());
}

juce::Colour Oscilloscope::accent() const
{
    return getAccentColour ? getAccentColour() : juce::Colour (0xFF4ADE80);
}

double Oscilloscope::nowMs() const
{
    return getNowMs ? getNowMs() : juce::Time::getMillisecondCounterHiRes();
}

juce::Colour Oscilloscope::swatchColour() const
{
    return useCustomColour ? customColour : accent();
}

juce::Rectangle<int> Oscilloscope::viewArea() const
{
    // With the controls hidden the view fills the panel. Otherwise both rectangles end 28 pixels
    // above the bottom; at 420 by 260 Wave gets 404 by 180 and the XY views 404 by 182.
    if (controlsHidden)
        return getLocalBounds();
    return viewMode == 0 ? juce::Rectangle<int> (8, 52, getWidth() - 16, getHeight() - 80)
                         : juce::Rectangle<int> (8, 50, getWidth() - 16, getHeight() - 78);
}

void Oscilloscope::timerCallback()
{
    if (capture.sampleRate != nullptr && *capture.sampleRate > 0.0)
        sampleRate = *capture.sampleRate;

    // Learning stays armed over the ticks until a note with a non-negative id is in focus, then
    // switches itself off. The frequency is equal-tempered from A4, so pitch 57 gives 440 * 2^(-1)
    // = 220 Hz.
    if (learning && getFocusNote)
    {
        const auto [id, pitch] = getFocusNote();
        if (id >= 0)
        {
            focusNoteId = id;
            focusNotePitch = pitch;
            noteFrequency = 440.0 * std::pow (2.0, (pitch - 69) / 12.0);
            learning = false;
            syncMode = static_cast<int> (SyncMode::midi);
        }
    }

    double live = 0.0;
    if (syncMode == static_cast<int> (SyncMode::midi) && focusNoteId >= 0 && getNoteFrequency)
        live = getNoteFrequency (focusNoteId);
    else if (capture.noteFrequency != nullptr)
        live = capture.noteFrequency->load (std::memory_order_relaxed);
    // Values of 20 Hz or less count as no note, so the previous frequency stays and the trace
    // keeps its scale after a note ends.
    if (live > 20.0)
        liveFrequency = live;

    if (capture.left != nullptr && capture.right != nullptr)
    {
        std::copy (capture.left, capture.left + ringSize, snapshotLeft.begin());
        std::copy (capture.right, capture.right + ringSize, snapshotRight.begin());
        snapshotWriteIndex = capture.writeLeft != nullptr ? capture.writeLeft->load (std::memory_order_acquire) : 0;
    }

    if (viewMode == 0)
        updateWave();
    else
        updateXy (viewMode == 2);
    repaint();
}

void Oscilloscope::updateWave()
{
    const auto mode = static_cast<SyncMode> (juce::jlimit (0, 3, syncMode));
    double f = 0.0;
    // Follow takes a sounding note at once but lets a lost one fade by 4 % a tick, so the window
    // widens gradually. From 440 Hz it takes 83 ticks, about 2.7 s, to fall below 15 and become 0.
    if (mode == SyncMode::follow)
    {
        const auto* source = followTop ? capture.maxFrequency : capture.minFrequency;
        const double heard = source != nullptr ? source->load (std::memory_order_relaxed) : 0.0;
        followFrequency = heard > 20.0 ? heard : followFrequency * 0.96;
        if (followFrequency < 15.0)
            followFrequency = 0.0;
        f = followFrequency;
    }
    else if (mode == SyncMode::midi)
    {
        f = liveFrequency > 20.0 ? liveFrequency : noteFrequency;
    }

    int period = 0;
    const int length = waveWindowLength (mode, f, sampleRate, tempoBpm, snapDivision, period);
    const std::int64_t w = snapshotWriteIndex;
    // These modes have no period to lock on, so the window simply ends with the newest sample, w -
    // 1.
    if (mode == SyncMode::free || mode == SyncMode::snap)
    {
        displayStart = static_cast<double> (w - length);
    }
    else
    {
        const std::int64_t newest = w - 1;
        displayStart = static_cast<double> (newest - length);
        // The search covers one period ending at newest - length, so a window starting at the
        // found crossing never runs past the newest sample. With period 109 and length 327 it
        // spans newest - 436 to newest - 327. Without a crossing the untriggered start set above
        // stands.
        const int n = period > 0 ? period : 256;
        if (f > 20.0 && sampleRate > 0.0 && n + 1 >= 3)
            if (const auto t = findRisingTrigger (snapshotLeft.data(), ringSize, newest - n - length, n, f, sampleRate, triggerScratch))
                displayStart = *t;
    }
    displayLength = length;

    traceColour = useCustomColour ? customColour
                                  : waveTraceColour (accent(), windowRms (snapshotLeft.data(), ringSize, displayStart, displayLength));
}

void Oscilloscope::updateXy (bool xyz)
{
    // Spin is a yaw step in radians per tick. It pauses during an orbit drag, which sets yaw from
    // its own starting angle and would otherwise fight with it.
    if (xyz && ! orbiting && spin > 0.001)
        camera.yaw += spin;
    const auto window = xyWindow (snapshotLeft.data(), snapshotRight.data(), ringSize, snapshotWriteIndex, sampleRate, xyOffsetMs);
    xyGain = window.gain;
    if (xyz)
    {
        segments = xyzSegments (snapshotLeft.data(), snapshotRight.data(), ringSize, window, camera);
    }
    else
    {
        xyPath.clear();
        const auto points = xyPoints (snapshotLeft.data(), snapshotRight.data(), ringSize, window);
        for (size_t i = 0; i < points.size(); ++i)
            if (i == 0)
                xyPath.startNewSubPath (points[i]);
            else
                xyPath.lineTo (points[i]);
    }
    traceColour = swatchColour();
}
