/*
 * Drives the oscilloscope with no audio device: the window and projection arithmetic is called
 * directly, the panel through a fake capture whose buffers the scope reads by raw pointer. Tests
 * that need sound push a known signal into the ring, call the timer callback by hand and then read
 * the display state or the painted pixels. Each test declares the capture before the scope, so the
 * buffers outlive the component that points at them. The scope's own timer is stopped first, which
 * leaves the test in charge of the updates.
 */
#include "AnalysisTestSupport.h"
#include "analysis/Oscilloscope.h"
#include "support/PaintToImage.h"

#include <algorithm>
#include <array>

using namespace vt::scope;

namespace
{
struct FakeCapture
{
    std::vector<float> left = std::vector<float> (ringSize, 0.0f), right = std::vector<float> (ringSize, 0.0f);
    std::atomic<int> write { 0 }, writeRight { 0 };
    std::atomic<bool> enabled { false };
    std::atomic<float> last { 0.0f }, low { 0.0f }, high { 0.0f };
    double rate = 48000.0;
    // Counts samples over the whole test without wrapping, so a signal continues in phase from one
    // push to the next.
    std::int64_t written = 0;

    // The pointers lead into this object, so it must stay in place for as long as a scope uses
    // them.
    OscilloscopeCapture capture() { return { left.data(), right.data(), &write, &writeRight, &enabled, &last, &low, &high, &rate }; }

    void push (const std::function<float (std::int64_t)>& signal, int count)
    {
        for (int i = 0; i < count; ++i, ++written)
        {
            left[(size_t) wrapIndex (written, ringSize)] = signal (written);
            // Half the left level gives the XY view a slope that can be checked.
            right[(size_t) wrapIndex (written, ringSize)] = 0.5f * signal (written);
        }
        // Stored after the samples: the index is the slot the next sample will take, one past the
        // newest.
        write.store (wrapIndex (written, ringSize));
    }
};
} // namespace

TEST (OscilloscopeMaths, WindowLengths)
{
    int period = 0;
    // 48000 / 440 is 109.09, rounded to a period of 109 samples, and three periods make 327.
    EXPECT_EQ (waveWindowLength (SyncMode::follow, 440.0, 48000.0, 120, 2, period), 327);
    EXPECT_EQ (period, 109);
    EXPECT_EQ (waveWindowLength (SyncMode::midi, 20.5, 48000.0, 120, 2, period), 7023); // three periods of 2341 fit
    EXPECT_EQ (waveWindowLength (SyncMode::midi, 30.0, 96000.0, 120, 2, period), 6400); // three of 3200 do not: two
    EXPECT_EQ (waveWindowLength (SyncMode::free, 440.0, 48000.0, 120, 2, period), 4096);
    EXPECT_EQ (waveWindowLength (SyncMode::snap, 0.0, 44100.0, 120, 4, period), 8192); // 88,200 clamped
    // An eighth of a second here, a quarter of a beat at 120 BPM: 5512.5 samples, cut to 5512.
    EXPECT_EQ (waveWindowLength (SyncMode::snap, 0.0, 44100.0, 120, 0, period), 5512);
    EXPECT_EQ (waveWindowLength (SyncMode::snap, 0.0, 44100.0, 10, 0, period), 8192); // tempo at least 30
    // 10 Hz counts as no pitch: the period is reported as 0 and the window takes its full length,
    // although a period of 4800 samples would fit.
    EXPECT_EQ (waveWindowLength (SyncMode::follow, 10.0, 48000.0, 120, 2, period), 8192);
    EXPECT_EQ (period, 0);
    EXPECT_EQ (waveWindowLength (SyncMode::follow, 15000.0, 48000.0, 120, 2, period), 64); // 3 x 3 samples, clamped up
}

TEST (OscilloscopeMaths, NoteNamesAndProjection)
{
    // The octave is the key divided by 12, less 2: 60 gives 3, and 127 is 10 octaves and 7
    // semitones, so G8.
    EXPECT_EQ (noteName (60), "C3");
    EXPECT_EQ (noteName (61), "C#3");
    EXPECT_EQ (noteName (69), "A3");
    EXPECT_EQ (noteName (0), "C-2");
    EXPECT_EQ (noteName (127), "G8");

    XyzCamera camera;
    double depth = 0.0;
    const auto centre = projectXyz (0, 0, 0, camera, depth);
    ASSERT_TRUE (centre.has_value());
    EXPECT_NEAR (centre->x, 0.0, 1e-12);
    EXPECT_NEAR (depth, -2.5, 1e-12);
    camera.distance = 0.8;
    camera.pitch = 0.0;
    // With no pitch the depth is z less the distance, 0.65 - 0.8. The near plane therefore lies
    // somewhere between -0.15, which is still drawn, and -0.05, which is not.
    EXPECT_TRUE (projectXyz (0, 0, 0.65, camera, depth).has_value()); // S = -0.15
    EXPECT_NEAR (depth, -0.15, 1e-12);
    EXPECT_FALSE (projectXyz (0, 0, 0.75, camera, depth).has_value()); // S = -0.05: behind the near plane
    EXPECT_FALSE (projectXyz (0, 0, 0.8, camera, depth).has_value());  // at the camera
}

TEST (Oscilloscope, WaveLocksToARisingZeroCrossingAndStandsStill)
{
    FakeCapture fake;
    const auto tone = [] (std::int64_t n) { return (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) n / 48000.0 + 0.3); };
    Oscilloscope scope (fake.capture());
    // Otherwise a tick from the message loop could add an update between the ones made by hand.
    scope.stopTimer();
    fake.low.store (440.0f);
    std::vector<double> phases;
    for (int tick = 0; tick < 5; ++tick)
    {
        // The growing count ends each push at a different point of the sine's cycle, so a window
        // merely tied to the write position would drift.
        fake.push (tone, 1600 + 37 * tick);
        scope.timerCallback();
        // Holds from the first tick, so the followed pitch must already round to a period of 109
        // samples.
        EXPECT_EQ (scope.displayLength, 327);
        // The trigger is the low-passed signal's crossing, a fixed lag behind the raw sine's:
        // the phase at the window's start is the same every tick.
        const double t = scope.displayStart;
        phases.push_back (std::fmod (440.0 * t / 48000.0 + 0.3 / juce::MathConstants<double>::twoPi, 1.0));
    }
    // Same phase every tick (the picture stands still) ...
    for (double p : phases)
        EXPECT_NEAR (p, phases[0], 0.002);
    // The phase tolerance above, 0.002 of a cycle, is about 0.2 samples. Starts rounded to whole
    // samples would scatter more than that, so the trigger has to be interpolated between samples.
    EXPECT_NEAR (scope.followFrequency, 440.0, 1e-3);
}

TEST (Oscilloscope, FollowDecaysWithoutSoundAndXyUses30Milliseconds)
{
    FakeCapture fake;
    Oscilloscope scope (fake.capture());
    scope.stopTimer();
    fake.low.store (100.0f);
    scope.timerCallback();
    fake.low.store (0.0f);
    scope.timerCallback();
    // One silent tick takes 100 Hz to 96 Hz, so the pitch fades instead of vanishing at once.
    EXPECT_NEAR (scope.followFrequency, 96.0, 1e-9);
    // The bound of 60 ends the loop even if the pitch never reaches 0. At a loss of 4 % a tick,
    // 100 Hz passes below 15 Hz on the 47th silent tick.
    for (int i = 0; i < 60 && scope.followFrequency > 0.0; ++i)
        scope.timerCallback();
    EXPECT_EQ (scope.followFrequency, 0.0); // dropped to 0 below 15 Hz
    EXPECT_EQ (scope.displayLength, 8192);

    fake.push ([] (std::int64_t n) { return (float) std::sin ((double) n * 0.05) * 0.25f; }, 10000);
    const auto w = xyWindow (fake.left.data(), fake.right.data(), ringSize, fake.write.load(), 44100.0, 0.0);
    // 0.03 s at 44100 Hz is 1323 samples, about ten cycles of the sine, so its peak of 0.25 is
    // inside the window and the gain comes to 4.
    EXPECT_EQ (w.count, 1323);
    EXPECT_NEAR (w.gain, 4.0f, 0.01f);
    // 30 ms at 384 kHz would be 11520 samples, so the cap applies.
    EXPECT_EQ (xyWindow (fake.left.data(), fake.right.data(), ringSize, 0, 384000.0, 10.0).count, 8192);
    const auto points = xyPoints (fake.left.data(), fake.right.data(), ringSize, w);
    EXPECT_FALSE (points.empty());
    for (const auto& p : points)
        EXPECT_NEAR (p.x, -0.5f * p.y, 1e-4f); // right = left / 2, y = -left
}

TEST (Oscilloscope, PaintsEveryViewAndTheLearnLabel)
{
    FakeCapture fake;
    fake.push ([] (std::int64_t n) { return (float) std::sin ((double) n * 0.05) * 0.5f; }, 16384);
    Oscilloscope scope (fake.capture());
    scope.stopTimer();
    scope.syncMode = 1;
    scope.focusNotePitch = 60;
    for (int view = 0; view < 3; ++view)
    {
        scope.viewMode = view;
        scope.timerCallback();
        const auto image = vt::test::paintToImage (scope, 420, 260);
        // The view area is painted and the trace lights some of its pixels.
        int lit = 0;
        // These bounds stay inside the view and below the row of sync buttons, so lit controls are
        // not counted as trace.
        for (int y = 60; y < 200; ++y)
            for (int x = 20; x < 400; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                    ++lit;
        EXPECT_GT (lit, 50) << view;
    }
    scope.controlsHidden = true;
    scope.viewMode = 2;
    scope.timerCallback();
    EXPECT_EQ (scope.viewArea(), scope.getLocalBounds());
    vt::test::paintToImage (scope, 420, 260);
}

// The colour picker opens over the sync buttons: nothing of them (their fills, their texts, which
// of them is lit) shows through it, at the panel's opening size and smaller ones.
TEST (Oscilloscope, NothingOfTheButtonsUnderTheColourPickerShowsThroughIt)
{
    FakeCapture fake;
    Oscilloscope scope (fake.capture());
    scope.stopTimer();
    scope.viewMode = 0;
    scope.pickerOpen = true;
    for (const auto size : { juce::Point<int> (420, 220), juce::Point<int> (300, 160), juce::Point<int> (Oscilloscope::minWidth, Oscilloscope::minHeight) })
    {
        SCOPED_TRACE (size.toString().toStdString());
        scope.setSize (size.x, size.y);
        // Clipped to the panel, so only painted pixels are compared.
        const auto picker = scope.pickerBounds().getIntersection (scope.getLocalBounds());
        // The sync buttons (Follow, MIDI, Snap, Free) in a row at the top right.
        const juce::Rectangle<int> buttons (size.x - 193, 34, 4 * 47, 16);
        // Without an overlap the comparison below would prove nothing.
        ASSERT_TRUE (picker.intersects (buttons));
        std::array<juce::Image, 4> shots;
        for (int mode = 0; mode < 4; ++mode)
        {
            scope.syncMode = mode;
            // No timer callback runs between the shots, so they differ only through the sync mode.
            shots[(size_t) mode] = vt::test::paintToImage (scope, size.x, size.y);
        }
        // Which button is lit changes the row; over the picker nothing changes.
        const auto under = picker.getIntersection (buttons).reduced (1);
        int rowChange = 0, worst = 0;
        for (int mode = 1; mode < 4; ++mode)
            for (int y = picker.getY() + 1; y < picker.getBottom() - 1; ++y)
                for (int x = picker.getX() + 1; x < picker.getRight() - 1; ++x)
                {
                    const auto a = shots[0].getPixelAt (x, y), b = shots[(size_t) mode].getPixelAt (x, y);
                    const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                              std::abs (a.getBlue() - b.getBlue()) });
                    worst = std::max (worst, d);
                }
        // The control for the check above: outside the picker the lit button must visibly move
        // between modes 0 and 1, or identical shots would pass as a picker that hides everything.
        for (int y = 34; y < 50; ++y)
            for (int x = buttons.getX(); x < buttons.getRight(); ++x)
                if (! under.contains (x, y))
                    rowChange = std::max (rowChange, std::abs (shots[0].getPixelAt (x, y).getGreen() - shots[1].getPixelAt (x, y).getGreen()));
        EXPECT_GT (rowChange, 20) << "the lit button moves in the row beside the picker";
        EXPECT_LE (worst, 1) << "the buttons show through the picker";
        // The field shows its colours whole: white where saturation is 0 and brightness 1.
        const auto corner = shots[0].getPixelAt (picker.getX() + 4, picker.getY() + 4);
        EXPECT_GE (std::min ({ (int) corner.getRed(), (int) corner.getGreen(), (int) corner.getBlue() }), 250) << corner.toDisplayString (false);
    }
}
