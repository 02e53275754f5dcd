/*
 * Draws the Stamp tool's previews at the last stored pointer position, one painter for each of two
 * stamp modes. Each painter first checks that its ghost should show, then turns the pointer into a
 * snapped beat and a row, draws the notes clipped to the grid, and finally adds a text box beside
 * the pointer outside that clip. The chord painter keeps its planned notes and text widths between
 * paints, while the pattern painter works everything out afresh. Neither places any notes.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"
#include "services/SkinManager.h"
#include "pianoroll/commands/patterns/PatternLibrary.h"
#include "pianoroll/panels/StampPanelStyle.h"
#include "pianoroll/tools/CustomChords.h"
#include "pianoroll/tools/GhostBoxSprites.h"

#include <algorithm>

// The translucent previews the Stamp tool draws under the pointer: the chord (or arpeggio)
// a click would place with its info box, and the chosen pattern with its name.

namespace
{
using Colour = juce::Colour;

void infoBox (juce::Graphics& g, juce::Rectangle<float> box, Colour accent)
{
    g.setColour (Colour (0xee0f172a));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (accent.withAlpha (128.0f / 255.0f));
    g.drawRoundedRectangle (box, 5.0f, 0.5f);
}

/** The box beside the pointer: right of it, or left when it would pass the roll's edge;
    above it, or below when that would reach above the grid. */
juce::Point<float> boxOrigin (juce::Point<float> mouse, float width, float rollWidth, float above, float gridTop)
{
    // In a roll 800 px wide, a 200 px box at pointer x 700 would end at 918, so it moves to 492
    // and ends 8 px left of the pointer.
    float x = mouse.x + 18.0f;
    if (x + width > rollWidth)
        x = mouse.x - width - 8.0f;
    // The caller's "above" is the distance from the pointer up to the box's top, so it has to
    // exceed the box's height to leave a gap. With the grid at 60, a pointer at 90 and 46 above,
    // the top would be 44, so the box drops to 110.
    float y = mouse.y - above;
    if (y < gridTop)
        y = mouse.y + 20.0f;
    return { x, y };
}
} // namespace

void PianoRollEditor::paintChordStampGhost (juce::Graphics& g)
{
    const juce::Point<float> mouse (stampMouseX, stampMouseY);
    // The pointer must be on the grid itself: over the keyboard column, above the grid or on the
    // Stamp panel there is no ghost, even while a chord is armed.
    if (currentTool != Tool::stamp || stampMode != 0 || stampGhostHidden || mouse.x < static_cast<float> (keyboardWidth)
        || mouse.y < static_cast<float> (gridTop) || (! stampPanelBounds.isEmpty() && stampPanelBounds.contains (mouse)))
        return;
    // Once a press has armed a chord, its row and beat stay where the press put them and the
    // pointer only sets the length.
    const bool placing = stampPlacePending;
    const int row = placing ? stampPlacePitch : yToPitch (mouse.y);
    const double beat = placing ? stampPlaceBeat : std::max (0.0, snapBeatToGrid (xToBeat (mouse.x), false));
    double length = stampLengthBeats;
    if (placing)
    {
        // Anchored at beat 4 with the pointer snapped to 6, the length is 2. A drag under 0.2
        // beat, or one to the left of the anchor, falls back to the set length, so a plain click
        // still shows a full chord.
        length = std::max (0.0, snapBeatToGrid (xToBeat (mouse.x), false)) - stampPlaceBeat;
        if (length < 0.2)
            length = stampLengthBeats;
    }

    // The plan depends only on the anchor, the length and the settings: kept while they hold.
    const std::array<double, 16> key { beat, static_cast<double> (row), length, static_cast<double> (chordFamily),
                                       static_cast<double> (chordIndex), static_cast<double> (chordInversion),
                                       stampArpOn ? 1.0 : 0.0, static_cast<double> (stampArpRate), static_cast<double> (stampArpFeel),
                                       static_cast<double> (stampArpPattern), stampArpGate,
                                       (stampBassOn ? 1.0 : 0.0) + (stampBassInArp ? 2.0 : 0.0),
                                       (scaleHighlightOn ? 1.0 : 0.0) + (scaleLock ? 2.0 : 0.0), static_cast<double> (scaleRoot),
                                       static_cast<double> (scaleIndex), static_cast<double> (vt::roll::CustomChordBook::shared().getGeneration()) };
    // The beat in the key is already snapped, so moving the pointer within one grid step reuses
    // the plan. Any new setting that changes what planStampChord returns must join the key, or the
    // ghost keeps showing the old chord. Paired switches share one slot as 1 and 2, so both on
    // gives 3.
    if (! chordGhostCache || chordGhostCache->first != key)
        chordGhostCache.emplace (key, planStampChord (beat, row, length));
    const auto& plan = chordGhostCache->second;
    if (plan.empty())
        return;

    const Colour accent (SkinManager::getInstance().getAccentColour());
    const Colour green (0xff22c55e), amber (0xfff59e0b);
    {
        // The clip lasts only for this block; the info box below may reach past the grid.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (getGridBounds().toNearestInt());
        float shift = 0.0f;
        if (tuningSnapOn && tuningLoaded)
        {
            // The chord's lowest tone decides one shift for the whole ghost. With the bass on and
            // more than one note planned, that tone is taken an octave above the row: row 48 with
            // a first interval of 0 gives 60.
            const int lowest = std::clamp (row + (stampBassOn && plan.size() > 1 ? 12 : 0) + getCurrentChordIntervals().front(), 0, 127);
            // 100 cents make one row, so 50 cents in a 20 px row move the ghost up by 10 px. The
            // shift is worked out at each paint, as the tuning is not part of the plan's key.
            shift = getRowHeight() * static_cast<float> (currentTuning.centsFor (lowest, snapPitchToScale (lowest) % 12, tuningReferenceHz) / 100.0);
        }
        const float ppb = getPixelsPerBeat(), rowHeight = getRowHeight();
        for (const auto& p : plan)
        {
            const juce::Rectangle<float> r (beatToX (p.note.start), pitchToY (p.note.nn) - shift,
                                            ppb * static_cast<float> (p.note.len), rowHeight);
            // The bass test comes first, so a bass note that is also arpeggiated stays amber.
            const Colour c = p.bass ? amber : (p.arpeggiated ? green : accent);
            // The division by 255 applies to the plain chord values only; 0.35 and 0.25 are
            // already fractions. Both kinds grow stronger while a chord is being placed.
            const float alpha = p.bass || p.arpeggiated ? (placing ? 0.35f : 0.25f) : (placing ? 89.0f : 64.0f) / 255.0f;
            chordGhostPictures.sprites.draw (g, r, c.withAlpha (alpha), c.withAlpha (128.0f / 255.0f));
        }
    }

    const juce::String a = placing ? "Release to place | drag to set length" : "Scroll: Chord | Ctrl+Scroll: Family | Shift+Scroll: Inversion";
    const auto [b, c] = chordGhostTexts (row, length);
    const juce::Font small (10.0f), large (13.0f);
    // Measuring text lays out its glyphs: the widths are kept while the texts stay.
    auto& widths = chordGhostPictures;
    // The font sizes are fixed here, so the three texts alone decide whether the stored widths
    // still hold.
    if (widths.texts != juce::StringArray { a, b, c })
    {
        widths.texts = juce::StringArray { a, b, c };
        // The width of b is kept apart from the box's because c is drawn directly after b, in the
        // larger font.
        widths.textWidth = small.getStringWidthFloat (b);
        widths.boxWidth = 16.0f + std::max ({ small.getStringWidthFloat (a), small.getStringWidthFloat (b + c), large.getStringWidthFloat (c) });
    }
    const float bWidth = widths.textWidth, width = widths.boxWidth;
    const auto at = boxOrigin (mouse, width, static_cast<float> (getWidth()), 46.0f, static_cast<float> (gridTop));
    infoBox (g, { at.x, at.y, width, 42.0f }, accent);
    g.setFont (small);
    g.setColour (Colour (0xff94a3b8));
    g.drawText (a, juce::Rectangle<float> (at.x + 4.0f, at.y + 2.0f, width - 8.0f, 16.0f), juce::Justification::centred, false);
    g.setColour (accent.withAlpha (153.0f / 255.0f));
    g.drawText (b, juce::Rectangle<float> (at.x + 7.0f, at.y + 20.0f, bWidth, 18.0f), juce::Justification::centredLeft, false);
    g.setFont (large);
    g.setColour (juce::Colours::white.withAlpha (242.0f / 255.0f));
    g.drawText (c, juce::Rectangle<float> (at.x + 7.0f + bWidth, at.y + 19.0f, width - 14.0f - bWidth, 18.0f),
                juce::Justification::centredLeft, false);
}

void PianoRollEditor::paintPatternGhost (juce::Graphics& g)
{
    const juce::Point<float> mouse (stampMouseX, stampMouseY);
    const auto& library = PatternLibrary::getInstance();
    // The index check has to come before the pattern is looked up by that index below.
    if (currentTool != Tool::stamp || stampMode != 1 || ! library.isValidIndex (selectedPatternIndex) || stampGhostHidden
        || mouse.x < static_cast<float> (keyboardWidth) || mouse.y < static_cast<float> (gridTop)
        || (! stampPanelBounds.isEmpty() && stampPanelBounds.contains (mouse)))
        return;
    const auto& pattern = library.patterns[static_cast<size_t> (selectedPatternIndex)];
    if (pattern.notes.empty())
        return;
    const Colour accent (SkinManager::getInstance().getAccentColour());
    const int base = yToPitch (mouse.y);
    const double beat = std::max (0.0, snapBeatToGrid (xToBeat (mouse.x), false));
    const float r = getRowHeight(), ppb = getPixelsPerBeat();
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (getGridBounds().toNearestInt());
        // A first pass finds the lowest pitch, because every note's tuning shift below needs it.
        // It uses the same clamp as the drawing pass, so both agree at the edges of the range:
        // base 120 with an offset of 12 gives 127.
        int lowest = 127;
        for (const auto& n : pattern.notes)
            lowest = std::min (lowest, std::clamp (base + n.pitchOffset, 0, 127));
        for (const auto& n : pattern.notes)
        {
            const int pitch = std::clamp (base + n.pitchOffset, 0, 127);
            const float x = beatToX (beat + n.beatOffset), width = static_cast<float> (n.lengthBeats) * ppb;
            float y = pitchToY (pitch);
            // Unlike the chord ghost, each note moves by its own cents, looked up against the
            // pitch class of the pattern's lowest note.
            if (tuningSnapOn && tuningLoaded)
                y -= r * static_cast<float> (currentTuning.centsFor (pitch, lowest % 12, tuningReferenceHz) / 100.0);
            if (n.pitchPoints.empty())
            {
                const juce::Rectangle<float> box (x, y, width, r);
                g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x40)));
                g.fillRoundedRectangle (box, 2.0f);
                g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x80)));
                g.drawRoundedRectangle (box, 2.0f, 1.0f);
                continue;
            }
            const double t0 = n.pitchPoints.front().t;
            // The curve starts at its first point, a fraction of the note's length, and is drawn 1
            // px short at both ends. A curve left with less than 1 px is skipped, which for one
            // starting at 0 means a note under 3 px wide.
            const float from = x + width * static_cast<float> (t0) + 1.0f, to = x + width - 1.0f;
            if (to - from < 1.0f)
                continue;
            // Segments of about 6 px, at least 12 of them: 120 px gives 20, and 72 px or less
            // gives 12.
            const int segments = std::max (12, static_cast<int> ((to - from) / 6.0f));
            juce::Path path;
            for (int i = 0; i <= segments; ++i)
            {
                // t and px advance by the same step, so the last point lands on t = 1 at the right
                // end.
                const double t = t0 + (1.0 - t0) * i / segments;
                const float px = from + (to - from) * static_cast<float> (i) / static_cast<float> (segments);
                // The offset counts in rows from the row's middle and is subtracted because y
                // grows downwards: +1 lies one row higher.
                const float py = y + r * 0.5f - r * static_cast<float> (evaluatePitchCurve (n.pitchPoints, t));
                i == 0 ? path.startNewSubPath (px, py) : path.lineTo (px, py);
            }
            juce::Path outline;
            // The centre line is widened into a band with rounded ends and filled; the same line
            // is then stroked thinly on top.
            juce::PathStrokeType (r * noteWidthFactor, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, path);
            g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x40)));
            g.fillPath (outline);
            g.setColour (accent.withAlpha (static_cast<juce::uint8> (0x80)));
            g.strokePath (path, juce::PathStrokeType (1.0f));
        }
    }
    const juce::String label = pattern.name + " | " + juce::String (pattern.noteCount) + " notes";
    const juce::Font font (12.0f);
    const float width = font.getStringWidthFloat (label) + 16.0f;
    // The box is 22 px high, so 30 above leaves an 8 px gap to the pointer.
    const auto at = boxOrigin (mouse, width, static_cast<float> (getWidth()), 30.0f, static_cast<float> (gridTop));
    const juce::Rectangle<float> box (at.x, at.y, width, 22.0f);
    infoBox (g, box, accent);
    g.setFont (font);
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xe6)));
    g.drawText (label, box.reduced (4.0f, 0.0f), juce::Justification::centred, false);
}
