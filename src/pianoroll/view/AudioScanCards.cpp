/*
 * Places and paints the notices of an audio scan at the centre of the grid. The roll picks a card
 * from the scan's state, and the painting draws it on top of the scan panel. The card and cross
 * rectangles come from small functions of one centre point, so the painted shapes and the area
 * enclosing them agree. The one member written here is scanCancelBounds, renewed at each paint.
 */
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/view/AudioScanCards.h"

#include "analysis/AudioScan.h"
#include "services/Fonts.h"
#include "pianoroll/panels/ScanOverlayPanel.h"

#include <cmath>

// The scan's progress card (with its cancel cross) while a scan runs, and the failure card
// when a scan ran out of memory. The cross's rectangle is recorded for the press handler.

namespace
{
juce::Font semiBold (float h) { return vt::fonts::make (vt::fonts::Weight::semiBold, h); }
juce::Font regular (float h) { return vt::fonts::make (vt::fonts::Weight::regular, h); }

void paintProgressCard (juce::Graphics& g, juce::Rectangle<float> card, float progress, juce::Rectangle<float> cancel, double nowMs)
{
    const auto c = card.getCentre();
    g.setColour (juce::Colour (0xee0a1520));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRoundedRectangle (card, 8.0f, 1.0f);

    g.setFont (semiBold (10.0f));
    g.setColour (juce::Colour (0xff7dd3fc));
    g.drawText (vt::roll::scanProgressText (progress), juce::Rectangle<float> (card.getX(), card.getY(), 240.0f, 16.0f),
                juce::Justification::centred, false);

    const juce::Rectangle<float> track (c.x - 110.0f, c.y - 12.0f, 220.0f, 24.0f);
    g.setColour (juce::Colour (0x33ffffff));
    g.fillRoundedRectangle (track, 4.0f);
    // At zero width only the empty track shows. The shimmer covers the upper left of the bar: a
    // 110 px bar gets a 55 x 12 highlight.
    if (const float bar = vt::roll::scanProgressBarWidth (progress); bar > 0.0f)
    {
        g.setColour (juce::Colour (0xff22d3ee));
        g.fillRoundedRectangle (track.withWidth (bar), 4.0f);
        g.setColour (juce::Colours::white.withAlpha (vt::roll::scanShimmerAlpha (nowMs)));
        g.fillRoundedRectangle (track.withWidth (bar * 0.5f).withHeight (12.0f), 4.0f);
    }

    g.setColour (juce::Colour (0x66ffffff));
    g.fillRoundedRectangle (cancel, 3.0f);
    g.setColour (juce::Colours::white);
    g.drawText ("X", cancel, juce::Justification::centred, false);
}

void paintFailureCard (juce::Graphics& g, juce::Rectangle<float> card)
{
    const auto c = card.getCentre();
    g.setColour (juce::Colour (0xee1a0a0a));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (juce::Colour (0xaaef4444));
    g.drawRoundedRectangle (card, 8.0f, 1.0f);
    g.setFont (semiBold (9.0f));
    g.setColour (juce::Colour (0xfffca5a5));
    // The dash is given as UTF-8 bytes, so the text has to be decoded with fromUTF8.
    g.drawText (juce::String::fromUTF8 ("Scan failed \xe2\x80\x94 not enough memory"), card.withHeight (22.0f),
                juce::Justification::centred, false);
    g.setFont (regular (7.5f));
    g.setColour (juce::Colour (0xaaef4444));
    // This line's box runs from c.y - 2 to c.y + 20, ending on the lower edge of the 40 px card.
    g.drawText ("Try a larger FFT size or shorter audio file", card.withY (c.y - 2.0f).withHeight (22.0f),
                juce::Justification::centred, false);
}
} // namespace

juce::Rectangle<float> vt::roll::scanProgressCardBounds (juce::Point<float> c) noexcept
{
    return { c.x - 120.0f, c.y - 22.0f, 240.0f, 44.0f };
}

// Lies outside the card, 4 px right of its edge at c.x + 120, so the card's bounds alone don't
// cover it.
juce::Rectangle<float> vt::roll::scanCancelCrossBounds (juce::Point<float> c) noexcept
{
    return { c.x + 124.0f, c.y - 8.0f, 16.0f, 16.0f };
}

// Swings between 0 and 0.3, starting at 0.15 for time 0; one cycle takes about 1571 ms (2 pi /
// 0.004).
float vt::roll::scanShimmerAlpha (double nowMs) noexcept
{
    return static_cast<float> (0.3 * (0.5 + 0.5 * std::sin (0.004 * nowMs)));
}

// For a centre of (400, 300) the union spans x 280 to 540 and y 278 to 322, which grows to
// 278..542 and 276..324.
juce::Rectangle<int> vt::roll::scanProgressArea (juce::Point<float> c) noexcept
{
    // Two pixels more round it, for the outline and the anti-aliased edges.
    return scanProgressCardBounds (c).getUnion (scanCancelCrossBounds (c)).expanded (2.0f).getSmallestIntegerContainer();
}

// Empty when there is no scan object or nothing to report; a running scan takes precedence over a
// failure.
juce::Rectangle<float> PianoRollEditor::scanNoticeCard() const
{
    if (audioScan == nullptr)
        return {};
    const auto c = getGridBounds().getCentre();
    if (audioScan->isScanning())
        return vt::roll::scanProgressCardBounds (c);
    if (audioScan->hasFailed())
        return { c.x - 150.0f, c.y - 20.0f, 300.0f, 40.0f };
    return {};
}

void PianoRollEditor::paintAudioScanCards (juce::Graphics& g)
{
    // Cleared before any early return, so no cross rectangle outlives the scan it belonged to.
    scanCancelBounds = {};
    paintScanPanel (g);
    if (audioScan == nullptr)
        return;
    const auto card = scanNoticeCard();
    const auto c = card.getCentre();
    if (audioScan->isScanning())
    {
        scanCancelBounds = vt::roll::scanCancelCrossBounds (c);
        // The shimmer moves with the roll's clock, so a paint made twice at one time is the same.
        paintProgressCard (g, card, juce::jlimit (0.0f, 1.0f, audioScan->getProgress()), scanCancelBounds,
                           environment->nowSeconds() * 1000.0);
    }
    else if (audioScan->hasFailed())
        paintFailureCard (g, card);
}
