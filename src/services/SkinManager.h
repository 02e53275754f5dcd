#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

/** The colour skins every instance in the process shares: eleven fixed skins and a last one,
    "Custom", whose colours the user edits. Painters read the current skin at paint time, so a
    change shows at the next repaint. Message thread only. */
class SkinManager
{
public:
    /** Eight ARGB base colours; slots 0..7 follow the declaration order. */
    struct Skin
    {
        juce::String name;
        union
        {
            std::uint32_t background;
            std::uint32_t bg; ///< the older name of background; both name the same colour
        };
        std::uint32_t header, accent, accent2, note, grid, playhead, play;

        std::uint32_t getColour (int slot) const noexcept;
        void setColour (int slot, std::uint32_t argb) noexcept;
    };

    static constexpr int numColourSlots = 8;

    static SkinManager& getInstance();

    /** A manager with the built-in skins and "Midnight" selected (tests; the process uses
        getInstance). */
    SkinManager();

    int getNumSkins() const noexcept { return (int) skins.size(); }
    int getCurrentIndex() const noexcept { return current; }
    int getCurrentSkinIndex() const noexcept { return current; }
    /** Takes the index only when it names a skin; otherwise nothing changes. */
    void setCurrentIndex (int index) noexcept;
    void setCurrentSkin (int index) noexcept { setCurrentIndex (index); }
    const Skin& getCurrentSkin() const noexcept { return skins[(size_t) current]; }
    /** The skin at index, or the current skin for an index out of range. */
    const Skin& getSkin (int index) const noexcept;
    int getCustomIndex() const noexcept { return getNumSkins() - 1; }

    /** Copies a fixed skin's eight colours into the Custom skin (its name stays). */
    void copySkinToCustom (int index) noexcept;
    /** Sets one colour of the Custom skin; slots outside 0..7 are ignored. */
    void setCustomColour (int slot, std::uint32_t argb) noexcept;
    /** Renames the Custom skin (an applied saved theme shows its own name). */
    void setCustomName (const juce::String&);

    /** Light when the background's brightness, max(R, G, B) / 255, is above 0.5. */
    static bool isLightSkin (const Skin&) noexcept;
    bool isCurrentSkinLight() const noexcept { return isLightSkin (getCurrentSkin()); }

    std::uint32_t getBackgroundColour() const noexcept { return getCurrentSkin().background; }
    std::uint32_t getAccentColour() const noexcept { return getCurrentSkin().accent; }
    std::uint32_t getAccent2Colour() const noexcept { return getCurrentSkin().accent2; }
    std::uint32_t getNoteColour() const noexcept { return getCurrentSkin().note; }

    // Colours derived from the current skin, recomputed on every call.
    std::uint32_t getSurfaceColour() const noexcept;
    std::uint32_t getRaisedSurfaceColour() const noexcept;
    std::uint32_t getShadowColour() const noexcept;
    std::uint32_t getBorderColour() const noexcept;
    std::uint32_t getTextColour() const noexcept;
    std::uint32_t getSecondaryTextColour() const noexcept;
    std::uint32_t getDimTextColour() const noexcept;
    std::uint32_t getPaleBackgroundColour() const noexcept;
    std::uint32_t getPaleNoteColour() const noexcept;

    /** A new "Theme" element: the current index and the Custom skin's eight colours. */
    std::unique_ptr<juce::XmlElement> createXml() const;
    /** Applies a "Theme" element; any other element is ignored. */
    void restoreFromXml (const juce::XmlElement&);

private:
    std::vector<Skin> skins;
    int current = 0;
};

// Colours of the current skin for the canvas painters (ARGB).
std::uint32_t currentBackgroundColour() noexcept;
std::uint32_t laneBackgroundColour() noexcept;
std::uint32_t laneHeaderColour() noexcept;
std::uint32_t laneGridColour() noexcept;
std::uint32_t rulerTickColour() noexcept;
std::uint32_t noteBodyColour() noexcept;
std::uint32_t noteOutlineColour() noexcept;
std::uint32_t noteHighlightColour() noexcept;
std::uint32_t keyboardWhiteKeyColour() noexcept;
std::uint32_t keyboardBlackKeyColour() noexcept;

/** The fixed colours of the bevelled buttons, in the order the mapping strip's look-and-feel
    takes them: fill top, fill bottom, bevel underside, outline, outline highlighted, text,
    text highlighted. */
using BevelColourSet = std::array<std::uint32_t, 7>;
BevelColourSet makeGreenBevelColours();
BevelColourSet makeRedBevelColours();
