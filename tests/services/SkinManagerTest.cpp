/*
 * Holds the skin table, its selection rules, the derived colours and the Theme XML to fixed values
 * or to the local brighter and darker sums, so a change in the framework's own colour arithmetic
 * shows up here. Most tests build a manager of their own. The canvas test goes through the
 * process-wide one, because the canvas colour functions take no manager, and a scope guard puts
 * the earlier state back after each block.
 */
#include "services/SkinManager.h"

#include <gtest/gtest.h>

namespace
{
// The colour arithmetic the painters rely on, written out independently of the framework.
std::uint32_t brighter (std::uint32_t argb, float amount)
{
    // A larger amount makes f smaller: amount 0 gives 1 and leaves the colour alone, amount 1
    // gives 0.5.
    const float f = 1.0f / (1.0f + amount);
    std::uint32_t out = argb & 0xff000000;
    for (int shift : { 16, 8, 0 })
    {
        const auto c = (float) ((argb >> shift) & 0xff);
        // The channel's distance to 255 shrinks by f, and the cast drops the fraction. With amount
        // 1, channel 0x42 (66) gives 255 - 0.5 * 189 = 160.5, kept as 160.
        out |= (std::uint32_t) (255.0f - f * (255.0f - c)) << shift;
    }
    return out;
}

// Scales each channel towards 0 and also truncates: with amount 1, 65 becomes 32.5 and then 32.
// Alpha passes through unchanged.
std::uint32_t darker (std::uint32_t argb, float amount)
{
    const float f = 1.0f / (1.0f + amount);
    std::uint32_t out = argb & 0xff000000;
    for (int shift : { 16, 8, 0 })
        out |= (std::uint32_t) (f * (float) ((argb >> shift) & 0xff)) << shift;
    return out;
}

/** Selects a skin of the process-wide manager for one test and restores the old one. */
class SkinSelection
{
public:
    // The state is saved in the initialiser, so it is taken before the body changes the index.
    explicit SkinSelection (int index) : saved (SkinManager::getInstance().createXml())
    {
        SkinManager::getInstance().setCurrentIndex (index);
    }
    ~SkinSelection() { SkinManager::getInstance().restoreFromXml (*saved); }

private:
    std::unique_ptr<juce::XmlElement> saved;
};

// Positions in the manager's skin table; reordering the table breaks the tests that select by
// them.
constexpr int midnight = 0, verdant = 1, ember = 4, yams = 7, blackWhite = 8;
} // namespace

TEST (SkinManager, SelectionAndCustomEditingIgnoreBadIndexes)
{
    SkinManager skins;
    EXPECT_EQ (skins.getNumSkins(), 12);
    EXPECT_EQ (skins.getCustomIndex(), 11);
    EXPECT_EQ (skins.getCurrentSkin().name, "Midnight");
    // With twelve skins, 12 is the first index past the end and -1 the last before the start; both
    // must leave the selection at 0.
    skins.setCurrentIndex (12);
    skins.setCurrentIndex (-1);
    EXPECT_EQ (skins.getCurrentIndex(), 0);
    skins.setCurrentIndex (11);
    EXPECT_EQ (skins.getCurrentSkin().name, "Custom");

    const auto before = skins.getCurrentSkin().accent;
    // Copying the custom skin onto itself, or from an index outside the table, must change
    // nothing.
    skins.copySkinToCustom (11);
    skins.copySkinToCustom (12);
    skins.copySkinToCustom (-1);
    EXPECT_EQ (skins.getCurrentSkin().accent, before);
    // A valid copy brings the colours over, but the custom skin keeps its own name.
    skins.copySkinToCustom (blackWhite);
    EXPECT_EQ (skins.getCurrentSkin().accent, 0xffffffffu);
    EXPECT_EQ (skins.getCurrentSkin().name, "Custom");

    // The custom skin is still selected, so its edits are visible through getCurrentSkin. Looking
    // in every slot also catches a bad write that was clamped to a neighbouring one.
    skins.setCustomColour (8, 0xff123456);
    skins.setCustomColour (-1, 0xff123456);
    for (int slot = 0; slot < SkinManager::numColourSlots; ++slot)
        EXPECT_NE (skins.getCurrentSkin().getColour (slot), 0xff123456u) << slot;
    skins.setCustomColour (7, 0xff123456);
    EXPECT_EQ (skins.getCurrentSkin().play, 0xff123456u);
    skins.setCustomColour (0, 0xff010203);
    EXPECT_EQ (skins.getCurrentSkin().bg, 0xff010203u); // the older name reads the same colour
}

TEST (SkinManager, LightAndDarkFollowTheBackgroundsBrightness)
{
    SkinManager skins;
    for (int i = 0; i < skins.getNumSkins(); ++i)
    {
        const bool light = i == verdant || i == yams || i == blackWhite;
        EXPECT_EQ (SkinManager::isLightSkin (skins.getSkin (i)), light) << skins.getSkin (i).name;
    }
    skins.setCurrentIndex (skins.getCustomIndex());
    // Pins the threshold from both sides: grey 128 counts as light, grey 127 as dark.
    skins.setCustomColour (0, 0xff808080);
    EXPECT_TRUE (skins.isCurrentSkinLight());
    skins.setCustomColour (0, 0xff7f7f7f);
    EXPECT_FALSE (skins.isCurrentSkinLight());
}

TEST (SkinManager, DerivedColoursDependOnLightness)
{
    SkinManager skins;
    skins.setCurrentIndex (verdant);
    const auto verdantBg = skins.getBackgroundColour();
    EXPECT_EQ (skins.getTextColour(), 0xff111111u);
    EXPECT_EQ (skins.getSecondaryTextColour(), 0xff555555u);
    // On a light skin the surfaces, the shadow and the border all move away from the background by
    // darkening.
    EXPECT_EQ (skins.getSurfaceColour(), darker (verdantBg, 0.08f));
    EXPECT_EQ (skins.getRaisedSurfaceColour(), darker (verdantBg, 0.12f));
    EXPECT_EQ (skins.getShadowColour(), darker (verdantBg, 0.05f));
    EXPECT_EQ (skins.getBorderColour(), darker (verdantBg, 0.18f));

    skins.setCurrentIndex (midnight);
    const auto midnightBg = skins.getBackgroundColour();
    EXPECT_EQ (skins.getTextColour(), 0xfff1f5f9u);
    EXPECT_EQ (skins.getDimTextColour(), 0xff8896a4u);
    // On a dark skin the surfaces and the border brighten instead, while the shadow still darkens.
    EXPECT_EQ (skins.getSurfaceColour(), brighter (midnightBg, 0.08f));
    EXPECT_EQ (skins.getRaisedSurfaceColour(), brighter (midnightBg, 0.1f));
    EXPECT_EQ (skins.getShadowColour(), darker (midnightBg, 0.15f));
    EXPECT_EQ (skins.getBorderColour(), brighter (midnightBg, 0.18f));
    EXPECT_EQ (skins.getPaleBackgroundColour(), brighter (midnightBg, 0.12f));
    EXPECT_EQ (skins.getPaleNoteColour(), brighter (0xff41cc58, 0.2f));
}

TEST (SkinManager, CanvasColoursFollowTheCurrentSkin)
{
    {
        // The braces matter: the guard's destructor runs at the end of each block, so the next
        // selection starts from the restored state.
        const SkinSelection selected (verdant);
        const auto bg = currentBackgroundColour();
        EXPECT_EQ (bg, 0xffe3e3deu);
        EXPECT_EQ (laneBackgroundColour(), darker (bg, 0.02f));
        EXPECT_EQ (laneHeaderColour(), darker (bg, 0.01f));
        EXPECT_EQ (keyboardBlackKeyColour(), darker (bg, 0.35f));
    }
    {
        const SkinSelection selected (ember);
        const auto& skin = SkinManager::getInstance().getCurrentSkin();
        EXPECT_EQ (laneBackgroundColour(), brighter (skin.background, 0.08f));
        // Saturation is multiplied after the brightening, on channels already cut to whole
        // numbers, so the order of the two steps affects the exact value.
        EXPECT_EQ (laneHeaderColour(), juce::Colour (brighter (skin.background, 0.06f)).withMultipliedSaturation (1.1f).getARGB());
        EXPECT_EQ (laneGridColour(), brighter (skin.grid, 0.15f));
        EXPECT_EQ (rulerTickColour(), brighter (skin.grid, 0.35f));
        EXPECT_EQ (noteBodyColour(), skin.note);
        EXPECT_EQ (noteOutlineColour(), brighter (skin.note, 0.2f));
        EXPECT_EQ (keyboardWhiteKeyColour(), brighter (skin.background, 0.12f));
    }
    {
        const SkinSelection selected (SkinManager::getInstance().getCustomIndex());
        // An almost transparent note colour shows that the highlight sets its own alpha, 0xf2, and
        // takes only red, green and blue from the note.
        SkinManager::getInstance().setCustomColour (4, 0x1041cc58);
        EXPECT_EQ (noteHighlightColour() >> 24, 0xf2u);
        EXPECT_EQ (noteHighlightColour() & 0xffffff, brighter (0xff41cc58, 0.5f) & 0xffffff);
        SkinManager::getInstance().setCustomColour (4, 0xff52ba63);
    }
}

TEST (SkinManager, ThemeElementRoundTripsSignedColours)
{
    SkinManager skins;
    skins.setCurrentIndex (3);
    const auto xml = skins.createXml();
    EXPECT_EQ (xml->getTagName(), "Theme");
    EXPECT_EQ (xml->getAttributeName (0), "skinIndex");
    // Colours are written as signed 32-bit decimals: 0xff0f172a is 4279179050, and less 2^32 that
    // is -15788246.
    EXPECT_EQ (xml->getStringAttribute ("customBg"), "-15788246");
    EXPECT_EQ (xml->getAttributeName (8), "customPlay");

    SkinManager other;
    // Blackens the other manager's custom background first, so the final check can pass only if
    // the restore overwrote it.
    other.setCustomColour (0, 0xff000000);
    other.restoreFromXml (*xml);
    EXPECT_EQ (other.getCurrentIndex(), 3);
    EXPECT_EQ (other.getSkin (11).background, 0xff0f172au);
}

TEST (SkinManager, ThemeElementReadingRules)
{
    struct Case
    {
        const char* xml;
        int startIndex;
        int expectedIndex;
        std::uint32_t expectedCustomBg, expectedCustomHeader;
    };
    // A customBg must be present for the other custom colours to be read, which is why the lone
    // customHeader has no effect. 4279179050 is 0xff0f172a written unsigned; it exceeds the signed
    // range and ends as 0x7fffffff. The huge negative skinIndex is out of range however it is cut,
    // so index 4 stays.
    const Case cases[] = {
        { R"(<Theme customBg="-1"/>)", 5, 0, 0xffffffff, 0xff0a0f1a },               // no skinIndex: Midnight
        { R"(<Theme skinIndex="40"/>)", 5, 5, 0xff0f172a, 0xff0a0f1a },              // out of range: kept
        { R"(<Theme skinIndex="2" customHeader="-1"/>)", 5, 2, 0xff0f172a, 0xff0a0f1a }, // no customBg: untouched
        { R"(<Theme skinIndex=" +7xyz" customBg="4279179050"/>)", 0, 7, 0x7fffffff, 0xff0a0f1a }, // atoi, saturated
        { R"(<Theme skinIndex="-99999999999" customBg="-2147483649"/>)", 4, 4, 0x80000000, 0xff0a0f1a },
        { R"(<Other skinIndex="3" customBg="1"/>)", 5, 5, 0xff0f172a, 0xff0a0f1a },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        // A fresh manager for each row keeps one row's custom colours out of the next.
        SkinManager skins;
        skins.setCurrentIndex (c.startIndex);
        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr);
        skins.restoreFromXml (*xml);
        EXPECT_EQ (skins.getCurrentIndex(), c.expectedIndex);
        EXPECT_EQ (skins.getSkin (11).background, c.expectedCustomBg);
        EXPECT_EQ (skins.getSkin (11).header, c.expectedCustomHeader);
    }
}

TEST (SkinManager, BevelColourSets)
{
    const auto green = makeGreenBevelColours();
    const auto red = makeRedBevelColours();
    const juce::Colour panel (0xff1a2235);
    EXPECT_EQ (green[0], juce::Colour (0x4c4ade80).interpolatedWith (panel, 0.45f).getARGB());
    EXPECT_EQ (green[1], juce::Colour (0x264ade80).interpolatedWith (panel, 0.55f).getARGB());
    EXPECT_EQ (red[0], juce::Colour (0x4cef4444).interpolatedWith (panel, 0.45f).getARGB());
    // The first two entries are taken from the result itself, so comparing whole sets tests the
    // five fixed colours after them.
    const BevelColourSet greenTail { green[0], green[1], 0xff2c864d, 0x664ade80, 0xa64ade80, 0xffe2e8f0, 0xffe2e8f0 };
    const BevelColourSet redTail { red[0], red[1], 0xff902929, 0x66ef4444, 0xa6ef4444, 0xffe2e8f0, 0xffe2e8f0 };
    EXPECT_EQ (green, greenTail);
    EXPECT_EQ (red, redTail);
}
