/*
 * Holds the skin table, the selected index and the editable Custom skin, and derives interface
 * colours from the selected skin's background. Slot numbers 0 to 7 tie everything together: the
 * built-in table, the copy into Custom and the XML attributes all go through getColour and
 * setColour. The selected index stays inside the table because setCurrentIndex is the one place
 * that changes it, and restoring saved settings goes through it too.
 */
#include "services/SkinManager.h"

#include "services/DecimalText.h"

namespace
{
// Indexed by slot, so the order must match the switches in getColour and setColour. These names
// are also the saved attribute names; renaming one leaves colours stored under the old name
// unread.
constexpr const char* customKeys[SkinManager::numColourSlots] = {
    "customBg", "customHeader", "customAccent", "customAccent2",
    "customNote", "customGrid", "customPlayhead", "customPlay"
};

SkinManager::Skin makeSkin (const char* name, std::array<std::uint32_t, SkinManager::numColourSlots> colours)
{
    SkinManager::Skin skin {};
    skin.name = name;
    for (int slot = 0; slot < SkinManager::numColourSlots; ++slot)
        skin.setColour (slot, colours[(size_t) slot]);
    return skin;
}

juce::Colour colourOf (std::uint32_t argb) noexcept { return juce::Colour (argb); }
} // namespace

// An unknown slot gives 0, which is fully transparent black.
std::uint32_t SkinManager::Skin::getColour (int slot) const noexcept
{
    switch (slot)
    {
        case 0: return background;
        case 1: return header;
        case 2: return accent;
        case 3: return accent2;
        case 4: return note;
        case 5: return grid;
        case 6: return playhead;
        case 7: return play;
        default: break;
    }
    return 0;
}

// Writing slot 0 also changes bg, which shares its storage with background. An unknown slot is
// ignored.
void SkinManager::Skin::setColour (int slot, std::uint32_t argb) noexcept
{
    switch (slot)
    {
        case 0: background = argb; break;
        case 1: header = argb; break;
        case 2: accent = argb; break;
        case 3: accent2 = argb; break;
        case 4: note = argb; break;
        case 5: grid = argb; break;
        case 6: playhead = argb; break;
        case 7: play = argb; break;
        default: break;
    }
}

SkinManager& SkinManager::getInstance()
{
    static SkinManager instance;
    return instance;
}

SkinManager::SkinManager()
{
    // The position in this list is what createXml saves as skinIndex, so inserting or reordering
    // skins changes what stored settings select. Custom must stay last, here at index 11, since
    // getCustomIndex and skins.back() rely on it.
    skins = {
        makeSkin ("Midnight", { 0xff090d18, 0xff000000, 0xff22c534, 0xff3b82f6, 0xff41cc58, 0xff141a25, 0xfffbbf24, 0xff22c55e }),
        makeSkin ("Verdant", { 0xffe3e3de, 0xff111811, 0xff18cb1b, 0xff0aa9d8, 0xff3fcd1c, 0xff949a92, 0xffffad00, 0xff22c55e }),
        makeSkin ("Obsidian", { 0xff111111, 0xff0a0a0a, 0xffa78bfa, 0xff2dd4bf, 0xff8b5cf6, 0xff222222, 0xfff472b6, 0xff22c55e }),
        makeSkin ("Deep Ocean", { 0xff0c1929, 0xff081320, 0xff38bdf8, 0xfff59e0b, 0xff0ea5e9, 0xff162640, 0xff67e8f9, 0xff22c55e }),
        makeSkin ("Ember", { 0xff1a0a0a, 0xff120606, 0xfff97316, 0xff38bdf8, 0xffea580c, 0xff2a1515, 0xffef4444, 0xff22c55e }),
        makeSkin ("Slate", { 0xff1e1e2e, 0xff151520, 0xff94a3b8, 0xff60a5fa, 0xff64748b, 0xff2a2a3a, 0xfff1f5f9, 0xff22c55e }),
        makeSkin ("Sakura", { 0xff1a0f1a, 0xff130a13, 0xfff472b6, 0xffa78bfa, 0xffec4899, 0xff2a1a2a, 0xffa78bfa, 0xff22c55e }),
        makeSkin ("Yams", { 0xffffffff, 0xff271301, 0xfff98107, 0xff0d9488, 0xffff7a02, 0xffc7b8b2, 0xffef4444, 0xff22c55e }),
        makeSkin ("B/W", { 0xfff0f0f0, 0xffdedede, 0xffffffff, 0xff666666, 0xff333333, 0xffcccccc, 0xffef4444, 0xff22c55e }),
        makeSkin ("Crimson", { 0xff000000, 0xff120404, 0xffbd3131, 0xfffbbf24, 0xffb91c1c, 0xff270000, 0xfffbbf24, 0xff22c55e }),
        makeSkin ("Neon", { 0xff070915, 0xff040610, 0xff91f61b, 0xfff472b6, 0xff7ddd15, 0xff0e1225, 0xff22c55e, 0xff22c55e }),
        makeSkin ("Custom", { 0xff0f172a, 0xff0a0f1a, 0xff22c55e, 0xff3b82f6, 0xff52ba63, 0xff1e293b, 0xfffbbf24, 0xff22c55e }),
    };
}

void SkinManager::setCurrentIndex (int index) noexcept
{
    // Rejecting bad values here is what lets getCurrentSkin index the table without a check.
    if (index >= 0 && index < getNumSkins())
        current = index;
}

const SkinManager::Skin& SkinManager::getSkin (int index) const noexcept
{
    return (index >= 0 && index < getNumSkins()) ? skins[(size_t) index] : getCurrentSkin();
}

void SkinManager::copySkinToCustom (int index) noexcept
{
    // Custom itself is refused as a source, along with everything outside the table. The copy does
    // not select Custom; the caller does that separately.
    if (index < 0 || index >= getCustomIndex())
        return;
    auto& custom = skins.back();
    for (int slot = 0; slot < numColourSlots; ++slot)
        custom.setColour (slot, skins[(size_t) index].getColour (slot));
}

void SkinManager::setCustomColour (int slot, std::uint32_t argb) noexcept
{
    if (slot >= 0 && slot < numColourSlots)
        skins.back().setColour (slot, argb);
}

// The name is not written by createXml, so it lasts only as long as this manager.
void SkinManager::setCustomName (const juce::String& name) { skins.back().name = name; }

bool SkinManager::isLightSkin (const Skin& skin) noexcept
{
    // Brightness follows the strongest channel alone, so pure blue counts as light. A strongest
    // channel of 128 gives 0.502 and is light; 127 gives 0.498 and is dark.
    return colourOf (skin.background).getBrightness() > 0.5f;
}

std::uint32_t SkinManager::getSurfaceColour() const noexcept
{
    // Surface, raised surface and border move away from the background in growing steps. On a
    // white background, darker gives 255 / 1.08 = 236, 255 / 1.12 = 227 and 255 / 1.18 = 216.
    const auto bg = colourOf (getBackgroundColour());
    return (isCurrentSkinLight() ? bg.darker (0.08f) : bg.brighter (0.08f)).getARGB();
}

std::uint32_t SkinManager::getRaisedSurfaceColour() const noexcept
{
    const auto bg = colourOf (getBackgroundColour());
    return (isCurrentSkinLight() ? bg.darker (0.12f) : bg.brighter (0.1f)).getARGB();
}

std::uint32_t SkinManager::getShadowColour() const noexcept
{
    const auto bg = colourOf (getBackgroundColour());
    // Unlike the surfaces, the shadow goes darker on dark skins as well; a pure black background
    // therefore stays black.
    return (isCurrentSkinLight() ? bg.darker (0.05f) : bg.darker (0.15f)).getARGB();
}

std::uint32_t SkinManager::getBorderColour() const noexcept
{
    const auto bg = colourOf (getBackgroundColour());
    return (isCurrentSkinLight() ? bg.darker (0.18f) : bg.brighter (0.18f)).getARGB();
}

// The three text colours depend only on whether the background is light, so a Custom skin given a
// bright background switches to dark text by itself.
std::uint32_t SkinManager::getTextColour() const noexcept { return isCurrentSkinLight() ? 0xff111111 : 0xfff1f5f9; }
std::uint32_t SkinManager::getSecondaryTextColour() const noexcept { return isCurrentSkinLight() ? 0xff555555 : 0xffb0bec5; }
std::uint32_t SkinManager::getDimTextColour() const noexcept { return isCurrentSkinLight() ? 0xff777777 : 0xff8896a4; }

std::uint32_t SkinManager::getPaleBackgroundColour() const noexcept
{
    // This brightens light skins too, so a white background comes back unchanged.
    return colourOf (getBackgroundColour()).brighter (0.12f).getARGB();
}

std::uint32_t SkinManager::getPaleNoteColour() const noexcept
{
    return colourOf (getNoteColour()).brighter (0.2f).getARGB();
}

std::unique_ptr<juce::XmlElement> SkinManager::createXml() const
{
    auto xml = std::make_unique<juce::XmlElement> ("Theme");
    xml->setAttribute ("skinIndex", current);
    const auto& custom = skins.back();
    // Custom's colours are written whichever skin is selected, so edits survive while a fixed skin
    // is in use. As an example, 0xff22c55e is stored as -14498466.
    for (int slot = 0; slot < numColourSlots; ++slot)
        xml->setAttribute (customKeys[slot], (int) custom.getColour (slot)); // the signed form of the ARGB word
    return xml;
}

void SkinManager::restoreFromXml (const juce::XmlElement& xml)
{
    if (! xml.hasTagName ("Theme"))
        return;
    // A missing index reads as 0 and selects Midnight, whereas a number outside the table keeps
    // the present selection.
    setCurrentIndex (vt::text::parseIntLikeAtoi (xml.getStringAttribute ("skinIndex", "0")));
    // customBg stands for the whole colour set: without it the other custom attributes are not
    // read, though the index above has already been applied.
    if (! xml.hasAttribute ("customBg"))
        return;
    auto& custom = skins.back();
    // A slot whose attribute is absent keeps the colour Custom already has.
    for (int slot = 0; slot < numColourSlots; ++slot)
        if (xml.hasAttribute (customKeys[slot]))
            custom.setColour (slot, (std::uint32_t) vt::text::parseIntLikeAtoi (xml.getStringAttribute (customKeys[slot])));
}
