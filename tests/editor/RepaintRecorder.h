#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vt::test
{
/** Sits on a component as its cached image and hears every area asked to be painted again. */
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& c) : component (c) {}
    void paint (juce::Graphics& g) override
    {
        const bool first = ! painted;
        if (first)
            askedBeforeFirstPaint = asked;
        painted = true;
        component.paintEntireComponent (g, false);
        if (first && afterFirstPaint)
            afterFirstPaint();
    }
    bool invalidateAll() override
    {
        asked.push_back (component.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> asked;
    /** What was asked when the component was first drawn: its first frame. */
    std::vector<juce::Rectangle<int>> askedBeforeFirstPaint;
    bool painted = false;
    /** Called once the first frame has been painted. */
    std::function<void()> afterFirstPaint;

private:
    juce::Component& component;
};
} // namespace vt::test
