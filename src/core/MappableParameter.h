#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** One of the 128 generic host parameters whose meaning is given at run time: mapped to a
    parameter of the hosted instrument or to a setting of the built-in synthesiser.

    The mapping is changed on the message thread only; the value callback may run on the
    audio thread (host automation), so the mapped index it reads is atomic. */
class MappableParameter : public juce::AudioParameterFloat
{
public:
    explicit MappableParameter (int slotIndex);
    ~MappableParameter() override;

    bool isMapped() const noexcept { return mappedIndex.load() >= 0; }
    void setMapping (int index, const juce::String& name);
    void clearMapping();
    int getMappedIndex() const noexcept { return mappedIndex.load(); }
    juce::String getMappedName() const { return mappedName; }
    int getSlotIndex() const noexcept { return slotIndex; }

    juce::String getName (int maximumStringLength) const override;
    /** Mapped, the slot's default is where it stands: a host that sets every parameter to its
        default when it reads new names leaves the sound as it is. Unmapped, 0. */
    float getDefaultValue() const override;

    /** Called with (slot, new value) on every value change. Set it only while the host
        cannot change values (construction, destruction). */
    std::function<void (int, float)> valueCallback;

    static juce::String defaultName (int slotIndex) { return "Param " + juce::String (slotIndex + 1); }

protected:
    void valueChanged (float newValue) override;

private:
    const int slotIndex;
    std::atomic<int> mappedIndex { -1 };
    juce::String mappedName;
    juce::String displayName;
};
