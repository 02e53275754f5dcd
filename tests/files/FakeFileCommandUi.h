/*
 * Plays the user's part in tests of code that asks its questions through FileCommandUi. Each
 * callback runs before the asking call returns, so a command goes through its dialogs in one call
 * and the test can check the records right after it. Posted functions take another path: they wait
 * in a queue guarded by a mutex until the test calls runPostedUntil, which runs them on the test's
 * own thread.
 */
#pragma once
#include "files/FileCommandUi.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vt::test
{
/** Answers every question at once: choosers with `chosenFile`, questions with
    `confirmAnswer`, menus with the next entry of `menuAnswers` (0 when none is left).
    Alerts and requests are recorded; posted functions wait until the test runs them. */
class FakeFileCommandUi final : public FileCommandUi
{
public:
    struct Alert
    {
        AlertIcon icon;
        juce::String title, message;
    };

    juce::File chosenFile;
    bool confirmAnswer = false;
    // Fill this before the command runs; the front entry answers the first menu.
    std::deque<int> menuAnswers;

    std::vector<ChooserRequest> chooserRequests;
    std::vector<Alert> alerts;
    std::vector<juce::String> questions;
    std::vector<std::vector<MenuItem>> menus;
    juce::File lastBrowse;

    void chooseFile (const ChooserRequest& r, std::function<void (const juce::File&)> done) override
    {
        // Recorded before the answer is given, so the records keep the order of asking even if
        // done() asks something else.
        chooserRequests.push_back (r);
        done (chosenFile);
    }
    void showAlert (AlertIcon icon, const juce::String& title, const juce::String& message) override
    {
        alerts.push_back ({ icon, title, message });
    }
    void confirm (const juce::String&, const juce::String& message, const juce::String&, const juce::String&,
                  std::function<void (bool)> done) override
    {
        questions.push_back (message);
        done (confirmAnswer);
    }
    void showMenu (const std::vector<MenuItem>& items, std::function<void (int)> done) override
    {
        menus.push_back (items);
        int answer = 0;
        if (! menuAnswers.empty())
        {
            // Taken off the queue before done() runs: a menu opened from inside done() gets the
            // next answer, not this one again.
            answer = menuAnswers.front();
            menuAnswers.pop_front();
        }
        done (answer);
    }
    void postToMessageThread (std::function<void()> fn) override
    {
        const std::lock_guard lock (mutex);
        posted.push_back (std::move (fn));
    }
    juce::File getLastBrowseDirectory() override { return lastBrowse; }
    // Takes a file or a folder: "dir/two.mid" is remembered as "dir". isDirectory() looks at the
    // disk, so a folder that does not exist counts as a file and its parent is kept.
    void setLastBrowseDirectory (const juce::File& f) override { lastBrowse = f.isDirectory() ? f : f.getParentDirectory(); }

    /** Runs posted functions until `done()` holds or the deadline passes; true when it held. */
    template <typename Pred>
    bool runPostedUntil (Pred&& done, std::chrono::milliseconds deadline = std::chrono::seconds (60))
    {
        // The condition is tested before each function, so whatever is queued once it holds stays
        // there. The deadline is looked at between functions only and does not interrupt one that
        // is running.
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (! done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // The function is moved out and the lock released before the call, so it may post more
            // work itself; with the lock held, that would deadlock.
            std::function<void()> fn;
            {
                const std::lock_guard lock (mutex);
                if (! posted.empty())
                {
                    fn = std::move (posted.front());
                    posted.pop_front();
                }
            }
            if (fn)
                fn();
            else
                std::this_thread::yield();
        }
        return true;
    }

    std::size_t numPosted()
    {
        const std::lock_guard lock (mutex);
        return posted.size();
    }

private:
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
};
} // namespace vt::test
