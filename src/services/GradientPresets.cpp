/*
 * Builds the built-in colour gradients afresh on every call and returns them by value, so a caller
 * may change its list without affecting another's.
 */
#include "services/GradientPresets.h"

std::vector<GradientPreset> makeGradientPresets()
{
    // The three escaped bytes are one UTF-8 arrow; CharPointer_UTF8 makes JUCE decode them
    // together instead of one character per byte.
    const auto arrow = juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));
    // Neon Pulse ends on its starting colour, so it runs there and back.
    return {
        { "Cool" + arrow + "Hot", { { 0.0f, 0xff0066ff }, { 0.25f, 0xff00ccff }, { 0.5f, 0xff22c55e }, { 0.75f, 0xfffbbf24 }, { 1.0f, 0xffef4444 } } },
        { "Ice" + arrow + "Fire", { { 0.0f, 0xff0066ff }, { 0.35f, 0xff00ccff }, { 0.5f, 0xffffffff }, { 0.65f, 0xffffcc00 }, { 1.0f, 0xffff3300 } } },
        { "Neon Pulse", { { 0.0f, 0xff00ff88 }, { 0.5f, 0xffff00ff }, { 1.0f, 0xff00ff88 } } },
        { "Sunset", { { 0.0f, 0xff4c1d95 }, { 0.33f, 0xffec4899 }, { 0.66f, 0xfff97316 }, { 1.0f, 0xfffbbf24 } } },
        { "Ocean", { { 0.0f, 0xff0c4a6e }, { 0.5f, 0xff0891b2 }, { 1.0f, 0xff6ee7b7 } } },
        { "Mono Fade", { { 0.0f, 0xff1a1a2e }, { 1.0f, 0xff22c55e } } },
        { "Rainbow", { { 0.0f, 0xffff0000 }, { 0.167f, 0xffff8800 }, { 0.333f, 0xffffff00 }, { 0.5f, 0xff00ff00 },
                       { 0.667f, 0xff0088ff }, { 0.833f, 0xff8800ff }, { 1.0f, 0xffff0088 } } },
        { "Thermal", { { 0.0f, 0xff000000 }, { 0.33f, 0xffcc0000 }, { 0.66f, 0xffffcc00 }, { 1.0f, 0xffffffff } } },
    };
}
