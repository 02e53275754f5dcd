#include "playback/RecordingState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST (LiveRecordingView, ReadsWhatWasPublishedAndNothingBefore)
{
    LiveRecordingView view;
    LiveRecordingView::Slot out;
    EXPECT_FALSE (view.read (0, out));
    view.slots[0].active = true;
    view.slots[0].note = 64;
    view.slots[0].pitchCount = 2;
    view.slots[0].pitchPoints[1] = { 0.5f, 1.25f };
    EXPECT_FALSE (view.read (0, out)) << "filling a slot is not publishing it";
    view.publish (0);
    ASSERT_TRUE (view.read (0, out));
    EXPECT_TRUE (out.active);
    EXPECT_EQ (out.note, 64);
    EXPECT_FLOAT_EQ (out.pitchPoints[1].y, 1.25f);
    EXPECT_FALSE (view.read (16, out));
    view.publish (99); // out of range: ignored
}

TEST (LiveRecordingView, AReaderNeverSeesATornSlot)
{
    // The writer keeps every field of the slot equal to one counter; a torn read would
    // mix two counters. The writer never waits for the reader.
    auto view = std::make_unique<LiveRecordingView>();
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        for (int k = 1; ! stop.load(); ++k)
        {
            auto& s = view->slots[5];
            s.active = true;
            s.note = k % 128;
            s.startBeat = k;
            s.currentBeat = k;
            s.pitchCount = k % 129;
            for (auto& p : s.pitchPoints)
                p = { static_cast<float> (k), static_cast<float> (k) };
            view->publish (5);
            // The audio thread publishes once a block, not back to back: without a pause the
            // race detector's slow reads could meet a publish in progress every time.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });
    int consistent = 0;
    // Generous: under the race detector every word access is slow.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    LiveRecordingView::Slot s;
    while (consistent < 200 && std::chrono::steady_clock::now() < deadline)
    {
        if (! view->read (5, s))
            continue;
        const auto k = static_cast<int> (s.startBeat);
        ASSERT_EQ (s.currentBeat, s.startBeat);
        ASSERT_EQ (s.note, k % 128);
        ASSERT_EQ (s.pitchCount, k % 129);
        ASSERT_EQ (s.pitchPoints.front().x, static_cast<float> (k));
        ASSERT_EQ (s.pitchPoints.back().y, static_cast<float> (k));
        ++consistent;
    }
    stop = true;
    writer.join();
    EXPECT_EQ (consistent, 200) << "reads that met no publish in progress";
}
