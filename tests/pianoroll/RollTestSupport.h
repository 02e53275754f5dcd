#pragma once
#include "model/SketchStore.h"
#include "services/GlobalSettings.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/settings/SettingsBridge.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vt::test
{
/** A world the roll can ask without a window: a hand-driven clock, a Space key the test
    holds and releases, a fixed mouse and settings the test chooses. */
class FakeRollEnvironment final : public RollEnvironment
{
public:
    struct Shared
    {
        std::int64_t nowMs = 1000;
        bool spaceDown = false;
        /** The keyboard still has Space down though its release was handled (the key repeating,
            or pressed again since). */
        bool spaceStillOnKeyboard = false;
        /** The keyboard's count of Space presses (a held key's repeats are none); none for a
            display that cannot count them. */
        std::optional<std::uint64_t> spacePressesOnKeyboard;
        bool countingSpacePresses = false; ///< the roll asked for the count and has not ended it
        std::set<int> keysDown; ///< key codes held, for the computer keyboard's releases
        /** Key codes the keyboard itself has down (a repeating key is down throughout); none
            when the keyboard cannot be asked. */
        std::optional<std::set<int>> keysOnKeyboard;
        juce::Point<float> mouse { 200.0f, 300.0f };
        juce::ModifierKeys modifiers;
        RollGlobalOptions options;
        int spaceForwards = 0;
        bool hostReachable = true; ///< a host window takes forwarded Space presses
        int menusShown = 0;
        juce::PopupMenu lastMenu;                ///< the menu shown last
        std::function<void (int)> answerLastMenu; ///< its result handler, for a test to answer
        int settingsSaves = 0;
        std::vector<juce::File> externalDrags;                        ///< files dragged out, in order
        std::vector<std::pair<juce::String, juce::String>> alerts;    ///< title, message
        std::vector<std::pair<juce::String, juce::String>> warnings;  ///< title, message
        std::vector<juce::File> revealedFolders;
        /** When set, the shared preferences are this settings object (a test's own file). */
        GlobalSettings* settings = nullptr;
    };

    explicit FakeRollEnvironment (std::shared_ptr<Shared> s) : shared (std::move (s)) {}
    std::int64_t nowMs() override { return shared->nowMs; }
    double nowSeconds() override { return static_cast<double> (shared->nowMs) * 0.001; }
    bool isSpaceKeyDown() override { return shared->spaceDown || shared->spaceStillOnKeyboard; }
    bool isSpaceKeyDownByEvents() override { return shared->spaceDown; }
    std::optional<std::uint64_t> spacePressesOnKeyboard() override
    {
        shared->countingSpacePresses = shared->spacePressesOnKeyboard.has_value();
        return shared->spacePressesOnKeyboard;
    }
    void stopCountingSpacePresses() override { shared->countingSpacePresses = false; }
    bool isKeyDown (int keyCode) override { return shared->keysDown.count (keyCode) != 0; }
    std::optional<bool> isKeyHeldOnKeyboard (int keyCode) override
    {
        if (! shared->keysOnKeyboard)
            return std::nullopt;
        return shared->keysOnKeyboard->count (keyCode) != 0;
    }
    juce::Point<float> mousePosition (const juce::Component&) override { return shared->mouse; }
    juce::ModifierKeys modifiers() override { return shared->modifiers; }
    RollGlobalOptions globalOptions() override
    {
        return shared->settings != nullptr ? vt::roll::readGlobalOptions (*shared->settings) : shared->options;
    }
    void storeGlobalOption (RollOption which, double value, bool saveNow) override
    {
        if (shared->settings != nullptr)
            vt::roll::writeGlobalOption (*shared->settings, which, value, saveNow);
        if (saveNow)
            ++shared->settingsSaves;
    }
    void saveGlobalOptions() override
    {
        if (shared->settings != nullptr)
            shared->settings->save();
        ++shared->settingsSaves;
    }
    bool forwardSpaceToHost (juce::Component&) override
    {
        if (! shared->hostReachable)
            return false;
        ++shared->spaceForwards;
        return true;
    }
    bool canForwardSpaceToHost (juce::Component&) override { return shared->hostReachable; }
    int randomIndex (int) override { return 0; }
    /** Headless tests never open a real popup: the menu is counted and left unanswered. */
    void showMenu (juce::Component&, const juce::PopupMenu& menu, juce::Point<float>, std::function<void (int)> done) override
    {
        ++shared->menusShown;
        shared->lastMenu = menu;
        shared->answerLastMenu = std::move (done);
    }
    void startExternalFileDrag (const juce::File& f) override { shared->externalDrags.push_back (f); }
    void showAlert (const juce::String& title, const juce::String& message) override
    {
        shared->alerts.emplace_back (title, message);
    }
    void showWarning (const juce::String& title, const juce::String& message) override
    {
        shared->warnings.emplace_back (title, message);
    }
    void revealFolder (const juce::File& folder) override { shared->revealedFolders.push_back (folder); }
    void storeQuickBarCollapsed (bool collapsed) override
    {
        shared->options.quickBarCollapsed = collapsed;
        ++shared->settingsSaves;
    }

private:
    std::shared_ptr<Shared> shared;
};

/** Records every preview message in order; can refuse pushes to act as a full queue. */
class RecordingSink final : public PreviewSink
{
public:
    bool push (const juce::MidiMessage& m) override
    {
        if (refuseAll)
            return false;
        messages.push_back (m);
        return true;
    }
    void requestClick() override { ++clicks; }

    std::vector<juce::MidiMessage> messages;
    bool refuseAll = false;
    int clicks = 0;
};

/** `roll` attached to `processor`, with the fake world and `sink`, its help card closed and
    text prompts answered by nobody, as the panel tests want it. */
inline void attachQuietly (PianoRollEditor& roll, VeltrancioAudioProcessor& processor, const std::shared_ptr<FakeRollEnvironment::Shared>& world,
                           RecordingSink& sink)
{
    roll.attachProcessor (processor);
    roll.setEnvironment (std::make_unique<FakeRollEnvironment> (world));
    roll.setPreviewSink (&sink);
    roll.helpOverlayOpen = false;
    roll.textPrompter = [] (const juce::String&, const juce::String&, const juce::String&, std::function<void (const juce::String&)>) {};
}

/** A turn of the mouse wheel over a point of the roll, sent to the component there, each turn
    at a time of its own (a slider takes one turn per event time) and with no button held (a
    slider ignores the wheel while a button is down). */
inline void wheelOnRoll (PianoRollEditor& roll, juce::Point<int> p, float deltaY)
{
    auto* target = roll.getComponentAt (p);
    if (target == nullptr)
    {
        ADD_FAILURE() << "nothing under the wheel at " << p.toString();
        return;
    }
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    const auto at = target->getLocalPoint (&roll, p).toFloat();
    static int turn = 0;
    const auto time = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (++turn);
    target->mouseWheelMove ({ juce::Desktop::getInstance().getMainMouseSource(), at, {}, juce::MouseInputSource::defaultPressure, 0.0f,
                              0.0f, 0.0f, 0.0f, target, target, time, at, time, 0, false },
                            wheel);
}

/** A roll on its own store, with the fake world and a recording sink, sized like the
    standalone window. */
struct RollFixture
{
    RollFixture()
    {
        roll.setEnvironment (std::make_unique<FakeRollEnvironment> (world));
        roll.setPreviewSink (&sink);
        roll.setSize (1000, 650);
        roll.stopTimer();
    }

    std::shared_ptr<FakeRollEnvironment::Shared> world = std::make_shared<FakeRollEnvironment::Shared>();
    SketchStore store;
    PianoRollEditor roll { store };
    RecordingSink sink;
};
} // namespace vt::test
