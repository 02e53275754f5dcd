#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** What the generator dialogs need of the editor's skin, fonts, UI scale and
    shortcut bindings. The editor installs the process-wide look; dialogs copy
    it when they are built, and tests hand in their own. */
struct GeneratorLook
{
    float uiScale = 1.0f;                 ///< 1.0 .. 1.5
    juce::uint32 accent = 0xff6366f1;
    juce::uint32 accent2 = 0xffec4899;
    juce::uint32 play = 0xff22c55e;
    std::function<juce::Font (float)> regularFace;   ///< plain UI face at a height; empty: sans-serif
    std::function<juce::Font (float)> semiBoldFace;  ///< semibold UI face; empty: bold sans-serif
    /** Primary key of a shortcut action as a character, 0 when unbound. */
    std::function<juce::juce_wchar (int actionId)> primaryKey;

    /** UI fonts grow with the UI scale (height x scale x 1.05). */
    juce::Font regular (float height) const;
    juce::Font semiBold (float height) const;

    /** n pixels at the UI scale, truncated. */
    int k (int n) const noexcept { return static_cast<int> (static_cast<float> (n) * uiScale); }

    /** uiScale in percent, clamped to 100..150, as a factor. */
    static float scaleFromPercent (int percent) noexcept;
};

/** The look new dialogs copy. */
const GeneratorLook& currentGeneratorLook();
void setCurrentGeneratorLook (GeneratorLook);

/** Shortcut action ids of the transforms (their default keys in brackets). */
namespace vt::actions
{
inline constexpr int quickJoin = 7;  // j
inline constexpr int quickLFO = 8;   // l
inline constexpr int quickRamp = 9;  // r
inline constexpr int strum = 10;     // g
inline constexpr int chop = 11;      // k
inline constexpr int unison = 12;    // u
inline constexpr int tune = 13;      // t
inline constexpr int openLFODialog = 19;
} // namespace vt::actions
