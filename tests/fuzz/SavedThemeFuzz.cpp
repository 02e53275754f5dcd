// Feeds arbitrary bytes to the saved-theme reader, as a ".vtktheme" file, and as a
// "Theme" element of a state document to the skin service. A theme that reads writes a
// file that reads to the same theme; a skin restored from an element gives an element that
// restores the same skin.
#include "fuzz/FuzzSupport.h"
#include "services/SavedThemes.h"
#include "core/StateContainer.h"
#include "core/StateXmlReader.h"
#include "support/StateBlock.h"
#include "services/SkinManager.h"

using namespace vt::fuzz;

namespace
{
void requireSameColours (const SavedTheme& a, const SavedTheme& b)
{
    for (int slot = 0; slot < SkinManager::numColourSlots; ++slot)
        require (a.getColour (slot) == b.getColour (slot), "a theme's colours read back from its own file");
}

void checkThemeFile (const std::uint8_t* data, std::size_t size)
{
    const auto theme = SavedTheme::fromFile (scratchFile ("input.vtktheme", data, size));
    if (theme.name.isEmpty())
        return;
    auto copy = theme;
    copy.file = scratchFolder().getChildFile ("copy.vtktheme");
    require (writeThemeJson (copy), "a theme writes its file");
    const auto back = SavedTheme::fromFile (copy.file);
    require (back.name == theme.name, "a theme's name reads back from its own file");
    requireSameColours (back, theme);
}

void checkThemeElement (const std::uint8_t* data, std::size_t size)
{
    // Read as the state reader reads a document, through its container: the root itself, or
    // its "Theme" child.
    const auto block = vt::test::stateBlock (std::string (reinterpret_cast<const char*> (data), size));
    const auto document = vt::readStateContainer (block.data(), static_cast<int> (block.size()));
    if (document == nullptr)
        return;
    const auto& root = document->getRoot();
    const auto* theme = root.hasTagName ("Theme") ? &root : root.getChildByName ("Theme");
    if (theme == nullptr)
        return;
    const auto xml = theme->toXmlElement();
    if (xml == nullptr)
        return;
    SkinManager skins;
    skins.restoreFromXml (*xml);
    require (skins.getCurrentIndex() >= 0 && skins.getCurrentIndex() < skins.getNumSkins(), "a skin index in range");
    const auto first = skins.createXml();
    SkinManager again;
    again.restoreFromXml (*first);
    require (again.createXml()->isEquivalentTo (first.get(), false), "a restored skin writes the element it came from");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    checkThemeFile (data, size);
    checkThemeElement (data, size);
    return 0;
}
