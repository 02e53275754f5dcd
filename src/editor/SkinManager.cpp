/*
 * Keeps one process-wide list of skins and the index of the current one, and saves and restores
 * both the index and the colours of the last skin. The key table and colourFields are walked in
 * step, so saving and loading share one mapping.
 */
#include "editor/SkinManager.h"

namespace
{
// Key i names the colour at position i in colourFields; reordering one list alone would load saved
// colours into the wrong fields.
constexpr const char* customKeys[] = { "customBg", "customHeader", "customAccent", "customAccent2",
                                       "customNote", "customGrid", "customPlayhead", "customPlay" };

std::array<std::uint32_t*, 8> colourFields (SkinManager::Skin& s)
{
    return { &s.bg, &s.header, &s.accent, &s.accent2, &s.note, &s.grid, &s.playhead, &s.play };
}
} // namespace

SkinManager& SkinManager::getInstance()
{
    static SkinManager instance;
    return instance;
}

SkinManager::SkinManager()
{
    skins.push_back ({ "Midnight", 0xff0f1117, 0xff161a23, 0xff6366f1, 0xffec4899, 0xff22c55e, 0xff262b36, 0xfffbbf24, 0xff22c55e });
    // Must stay the last entry: saving and restoring reach it through skins.back().
    skins.push_back ({ "Custom", 0xff0f1117, 0xff161a23, 0xff6366f1, 0xffec4899, 0xff22c55e, 0xff262b36, 0xfffbbf24, 0xff22c55e });
}

void SkinManager::setCurrentSkin (int index) noexcept
{
    if (index >= 0 && index < getNumSkins())
        current = index;
}

std::unique_ptr<juce::XmlElement> SkinManager::createXml() const
{
    auto xml = std::make_unique<juce::XmlElement> ("Theme");
    xml->setAttribute ("skinIndex", current);
    // A copy, because colourFields needs a mutable skin and this method is const.
    auto custom = skins.back();
    const auto fields = colourFields (custom);
    // Opaque colours exceed the int range and are saved as negative numbers; the cast back on
    // loading restores the same bits.
    for (size_t i = 0; i < fields.size(); ++i)
        xml->setAttribute (customKeys[i], (int) *fields[i]);
    return xml;
}

void SkinManager::restoreFromXml (const juce::XmlElement& xml)
{
    if (! xml.hasTagName ("Theme"))
        return;
    // An index outside the list leaves the current skin as it was.
    setCurrentSkin (xml.getIntAttribute ("skinIndex", 0));
    if (! xml.hasAttribute ("customBg"))
        return;
    const auto fields = colourFields (skins.back());
    for (size_t i = 0; i < fields.size(); ++i)
        if (xml.hasAttribute (customKeys[i]))
            *fields[i] = (std::uint32_t) xml.getIntAttribute (customKeys[i]);
}
