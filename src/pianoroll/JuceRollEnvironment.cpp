#include "pianoroll/RollEnvironment.h"

namespace
{
class JuceRollEnvironment final : public RollEnvironment
{
public:
    std::int64_t nowMs() override
    {
        return static_cast<std::int64_t> (juce::Time::getMillisecondCounterHiRes());
    }

    double nowSeconds() override { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    bool isSpaceKeyDown() override { return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey); }

    juce::Point<float> mousePosition (const juce::Component& c) override { return c.getMouseXYRelative().toFloat(); }

    juce::ModifierKeys modifiers() override { return juce::ModifierKeys::getCurrentModifiersRealtime(); }

    // The settings file does not carry the roll's options yet; their defaults apply.
    RollGlobalOptions globalOptions() override { return {}; }

    void forwardSpaceToHost (juce::Component& roll) override
    {
        // The outermost window that is not the roll itself gets the key, as if typed there.
        auto* top = roll.getTopLevelComponent();
        if (top == nullptr || top == &roll)
            return;
        const juce::KeyPress space (juce::KeyPress::spaceKey);
        if (auto* peer = top->getPeer())
            peer->handleKeyPress (space);
    }

    int randomIndex (int size) override { return size > 0 ? random.nextInt (size) : 0; }

private:
    juce::Random random;
};
} // namespace

std::unique_ptr<RollEnvironment> makeJuceRollEnvironment()
{
    return std::make_unique<JuceRollEnvironment>();
}
