/*
 * Sends three stored expression values to the preview output on one channel, as controllers 10 and
 * 74 and channel pressure.
 */
#include "pianoroll/PianoRollEditor.h"

#include <cmath>

void PianoRollEditor::sendExpressionPreview (int channel)
{
    const int ch = juce::jlimit (1, 16, channel);
    const auto& values = exprDefaultsManual == 1 ? manualExprDefaults : lastExprValues;
    const auto byte = [] (double v) {
        // Converting NaN or infinity to int is undefined, so those send 0; 0.5 sends 64.
        return std::isfinite (v) ? juce::jlimit (0, 127, static_cast<int> (std::round (v * 127.0))) : 0;
    };
    previewOutbox.send (juce::MidiMessage::controllerEvent (ch, 10, byte (values[2])));
    previewOutbox.send (juce::MidiMessage::controllerEvent (ch, 74, byte (values[1])));
    previewOutbox.send (juce::MidiMessage::channelPressureChange (ch, byte (values[0])));
}
