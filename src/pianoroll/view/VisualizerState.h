#pragma once
#include "analysis/Oscilloscope.h"

#include <memory>

/** The roll's visualizer panel: empty while closed. It is a child of the roll, so it is
    destroyed before the roll's component base goes. */
struct VisualizerState
{
    std::unique_ptr<Oscilloscope> visualizer;

    bool isVisualizerShown() const noexcept { return visualizer != nullptr && visualizer->isVisible(); }
};
