#include "pianoroll/PianoRollEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/panels/JustRatios.h"
#include "pianoroll/view/TriggerVoicePlace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
float hsbBrightness (juce::Colour c) noexcept
{
    return static_cast<float> (std::max ({ c.getRed(), c.getGreen(), c.getBlue() })) / 255.0f;
}

} // namespace

std::array<bool, 128> PianoRollEditor::buildSoundingKeys() const
{
    std::array<bool, 128> sounding {};
    if (! isPlaying.load())
        return sounding;
    const double playhead = playheadBeat.load();
    std::vector<double> positions;
    if (processor != nullptr && processor->triggerPolyMode.load() == 1)
    {
        for (const auto& view : processor->triggerVoiceViews)
            if (view.active.load())
                if (const auto o = vt::roll::triggerVoicePosition (placeOf (view), playhead))
                    positions.push_back (*o);
    }
    else
        positions.push_back (playhead);

    for (const auto& n : notes)
        if (! n.ghosted && n.nn >= 0 && n.nn < 128)
            for (const double o : positions)
                if (n.start <= o && o < n.start + n.len)
                    sounding[static_cast<size_t> (n.nn)] = true;
    return sounding;
}

int PianoRollEditor::tuningReferencePitchClass() const
{
    if (activeNoteId >= 0)
    {
        for (const auto& n : notes)
            if (n.id == activeNoteId)
                return ((n.nn % 12) + 12) % 12;
        return 0;
    }
    int lowest = -1;
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) > 0 && (lowest < 0 || n.nn < lowest))
            lowest = n.nn;
    return lowest < 0 ? 0 : ((lowest % 12) + 12) % 12;
}

void PianoRollEditor::paintKeyboard (juce::Graphics& g)
{
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    const juce::Colour bg (skin.bg), accent (skin.accent);
    const float kw = static_cast<float> (keyboardWidth);
    const float rowH = getRowHeight();
    const float top0 = static_cast<float> (gridTop);
    const float height = static_cast<float> (getHeight());
    const bool tuningLabels = vt::roll::rowLabelsShowRatios (tuningSnapOn, tuningLoaded, currentTuning);
    const int refPc = tuningLabels ? tuningReferencePitchClass() : 0;
    const auto sounding = buildSoundingKeys();
    const bool synthKeys = processor != nullptr && processor->useBuiltInSynth.load();

    const int firstRow = std::max (0, static_cast<int> (scrollY));
    const int lastRow = std::min (static_cast<int> (scrollY + 128.0f / zoomY) + 1, 127);
    for (int r = firstRow; r <= lastRow && rowH > 0.0f; ++r)
    {
        const float rowTop = top0 + rowH * (static_cast<float> (r) - scrollY);
        if (rowTop + rowH < top0 || rowTop > height)
            continue;
        const int p = 127 - r;
        const float top = std::max (rowTop, top0);
        const bool black = isBlackKeyRow (p);
        const auto key = black ? bg.darker (0.35f) : bg.brighter (0.12f);
        const bool keyLight = hsbBrightness (key) > 0.45f;
        g.setColour (key);
        g.fillRect (0.0f, top, kw, rowH);

        const auto light = [&] (juce::Colour c, int keyAlpha, int stripAlpha) {
            g.setColour (c.withAlpha (static_cast<juce::uint8> (keyAlpha)));
            g.fillRect (0.0f, top, kw, rowH);
            g.setColour (c.withAlpha (static_cast<juce::uint8> (stripAlpha)));
            g.fillRect (kw - 3.0f, top, 3.0f, rowH);
        };
        if (p == keyboardPreviewPitch || p == previewNotePitch || p == previewBentPitch
            || (keyboardMidiOn && keyboardMidiHeldNotes.count (p) > 0))
            light (accent, 115, 178);
        if (sounding[static_cast<size_t> (p)])
            light (accent, 89, 153);
        if (std::find (heldPreviewPitches.begin(), heldPreviewPitches.end(), p) != heldPreviewPitches.end())
            light (accent, 102, 166);
        if (synthKeys && processor->builtInSynth.isKeyHeld (p))
            light (juce::Colour (0xff22d3ee), 128, 204);
        if (tuningLabels && p % 12 == refPc)
            light (juce::Colour (0xfffbbf24), 76, 166);

        const auto custom = customNoteSettings.find (p);
        const bool hasCustom = custom != customNoteSettings.end();
        if (p % 12 == 0 || rowH >= 14.0f || hasCustom)
        {
            auto text = getRowName (p);
            juce::Colour colour;
            float size = std::min (rowH - 1.0f, 13.0f);
            if (tuningLabels)
            {
                if (const auto ratio = vt::roll::rowRatioName (p, refPc, currentTuning.numIntervals, currentTuning.centOffsets);
                    ratio.isNotEmpty())
                    text << "  " << ratio;
                size = std::min (rowH - 1.0f, 12.0f);
                colour = p % 12 == refPc ? juce::Colour (keyLight ? 0xffb45309 : 0xfffbbf24)
                                         : juce::Colour (keyLight ? 0xd91e293b : 0xe6ffffff);
            }
            else if (! scaleHighlightOn)
                colour = juce::Colour (keyLight ? 0xff555555 : 0xffb0bec5);
            else if (isPitchInScale (p))
                colour = keyLight ? accent.darker (0.3f) : accent;
            else
                colour = juce::Colour (hsbBrightness (bg.brighter (0.12f)) > 0.5f ? 0x332a2a2a : 0x33b0bec5);
            if (size > 0.0f)
            {
                g.setColour (colour);
                g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, size));
                g.drawText (text, juce::Rectangle<float> (2.0f, std::trunc (top), kw - 4.0f, std::trunc (rowH)),
                            juce::Justification::centred, true);
            }
        }
        if (hasCustom && custom->second.autoCol)
        {
            g.setColour (juce::Colour (custom->second.col));
            g.fillEllipse (kw - 8.0f, top + 2.0f, 5.0f, 5.0f);
        }
    }

    if (height > top0)
    {
        g.setColour (juce::Colour (skin.grid).brighter (0.35f));
        g.fillRect (kw, top0, 1.0f, height - top0);
    }
}
