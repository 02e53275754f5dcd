#include "pianoroll/PianoRollEditor.h"

void PianoRollEditor::paintTriggerPlayheads (juce::Graphics& g)
{
    // The ordinary playhead; running trigger voices add theirs here.
    if (! isPlaying.load())
        return;
    const float x = beatToX (playheadBeat.load());
    const auto grid = getGridBounds();
    if (x < grid.getX() || x > grid.getRight())
        return;
    g.setColour (juce::Colour (playheadColour).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, playheadOpacity)));
    const float w = std::max (1.0f, playheadThickness);
    g.fillRect (x - w * 0.5f, static_cast<float> (toolbarHeight + navigatorStripHeight), w,
                grid.getBottom() - static_cast<float> (toolbarHeight + navigatorStripHeight));
}
