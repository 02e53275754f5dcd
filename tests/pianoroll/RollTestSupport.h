#pragma once
#include "core/model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "support/PaintToImage.h"

#include <memory>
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
        juce::Point<float> mouse { 200.0f, 300.0f };
        juce::ModifierKeys modifiers;
        RollGlobalOptions options;
        int spaceForwards = 0;
        int menusShown = 0;
        int settingsSaves = 0;
    };

    explicit FakeRollEnvironment (std::shared_ptr<Shared> s) : shared (std::move (s)) {}
    std::int64_t nowMs() override { return shared->nowMs; }
    double nowSeconds() override { return static_cast<double> (shared->nowMs) * 0.001; }
    bool isSpaceKeyDown() override { return shared->spaceDown; }
    juce::Point<float> mousePosition (const juce::Component&) override { return shared->mouse; }
    juce::ModifierKeys modifiers() override { return shared->modifiers; }
    RollGlobalOptions globalOptions() override { return shared->options; }
    void forwardSpaceToHost (juce::Component&) override { ++shared->spaceForwards; }
    int randomIndex (int) override { return 0; }
    /** Headless tests never open a real popup: the menu is counted and left unanswered. */
    void showMenu (juce::Component&, const juce::PopupMenu&, juce::Point<float>, std::function<void (int)>) override
    {
        ++shared->menusShown;
    }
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
