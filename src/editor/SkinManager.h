#pragma once
#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

/** The colour skins every instance in the process shares. */
class SkinManager
{
public:
    struct Skin
    {
        juce::String name;
        std::uint32_t bg, header, accent, accent2, note, grid, playhead, play;
    };

    static SkinManager& getInstance();

    int getNumSkins() const noexcept { return (int) skins.size(); }
    int getCurrentSkinIndex() const noexcept { return current; }
    void setCurrentSkin (int index) noexcept;
    const Skin& getCurrentSkin() const noexcept { return skins[(size_t) current]; }

    std::uint32_t getAccentColour() const noexcept { return getCurrentSkin().accent; }
    std::uint32_t getAccent2Colour() const noexcept { return getCurrentSkin().accent2; }

    /** A new "Theme" element: the current skin and the Custom skin's eight colours. */
    std::unique_ptr<juce::XmlElement> createXml() const;
    /** Reads a "Theme" element; anything else is ignored. */
    void restoreFromXml (const juce::XmlElement&);

private:
    SkinManager();
    std::vector<Skin> skins;
    int current = 0;
};
