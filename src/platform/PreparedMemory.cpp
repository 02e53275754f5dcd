#include "platform/PreparedMemory.h"

namespace vt::platform
{
void reserveTouched (juce::MidiBuffer& buffer, int bytes)
{
    buffer.ensureSize (static_cast<size_t> (bytes));
    // Growing the event bytes to the reserved size writes them (zeros) without reallocating;
    // clear() keeps the storage.
    buffer.data.resize (std::max (bytes, buffer.data.size()));
    buffer.clear();
}

void touchSamples (juce::AudioBuffer<float>& buffer) noexcept
{
    // A buffer already marked silent would skip clear(): each channel is written through.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), buffer.getNumSamples());
}
} // namespace vt::platform
