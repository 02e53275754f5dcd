/*
 * Formats the facts of a finished render and paints the card its file is dragged from. Mouse
 * events feed two flags: hovered picks the colours in paint, and dragStarted limits a press to one
 * drag attempt until the button is released. Painting uses fixed vertical positions that belong
 * with the size set in the constructor and with getDragArea, so these have to be changed together.
 */
#include "editor/AudioExportResultComp.h"

#include <algorithm>
#include <cmath>

namespace vt::editor
{
juce::String renderDurationText (double endBeat, double tempoBpm, double tailSeconds)
{
    // Beats are divided by beats per second: 16 beats at 120 BPM take 16 / 2 = 8 seconds, and a 2
    // second tail makes "10.0s". Without a positive tempo only the tail counts, and a result that
    // is not finite prints as "0.0s".
    const double seconds = tempoBpm > 0.0 ? endBeat / (tempoBpm / 60.0) + tailSeconds : tailSeconds;
    return juce::String (std::isfinite (seconds) ? seconds : 0.0, 1) + "s";
}

juce::String renderSizeText (juce::int64 bytes)
{
    // A negative size counts as 0; 2621440 bytes / 1048576 gives "2.5 MB".
    return juce::String (static_cast<double> (std::max<juce::int64> (0, bytes)) / 1048576.0, 1) + " MB";
}

juce::String renderInfoLine (const juce::String& durationText, const juce::String& sizeText)
{
    return durationText + "  |  " + sizeText + "  |  24-bit 44.1kHz WAV";
}

juce::File withWavExtension (const juce::File& f)
{
    return f.getFileExtension().equalsIgnoreCase (".wav") ? f : f.withFileExtension ("wav");
}
} // namespace vt::editor

AudioExportResultComp::AudioExportResultComp (const juce::String& path, const juce::String& duration, const juce::String& size)
    : filePath (path), durationText (duration), sizeText (size)
{
    // The false argument forbids moving the file, so the receiver may copy it but the render stays
    // where it is.
    startFileDrag = [] (const juce::File& f) {
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ f.getFullPathName() }, false, nullptr, nullptr);
    };
    setSize (380, 170);
}

// At width 380 this is 356 x 70 and ends at y 108, above the painted card's lower edge at y 128.
juce::Rectangle<int> AudioExportResultComp::getDragArea() const noexcept { return { 12, 38, getWidth() - 24, 70 }; }

void AudioExportResultComp::hoverAt (juce::Point<float> p)
{
    const auto area = getDragArea().toFloat();
    // Upper bounds excluded, as for whole pixels.
    const bool inside = p.x >= area.getX() && p.x < area.getRight() && p.y >= area.getY() && p.y < area.getBottom();
    // Mouse moves arrive in quick succession, so a repaint is asked for only when the state flips.
    if (inside != hovered)
    {
        hovered = inside;
        repaint();
    }
}

void AudioExportResultComp::exitHover()
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void AudioExportResultComp::dragAt (juce::Point<float> pressPosition, juce::Point<float> position)
{
    if (dragStarted)
        return;
    const auto p = position.roundToInt();
    // The pointer must be inside the area now and more than 4 pixels from the press, so a slightly
    // shaky click starts no drag. From (50, 60) to (53, 64) is 5 pixels and is enough.
    if (! getDragArea().contains (p) || juce::roundToInt (p.toFloat().getDistanceFrom (pressPosition)) <= 4)
        return;
    // Set before the file is checked, so a missing file is looked up once per press and not again
    // on each mouse event.
    dragStarted = true;
    const juce::File file (filePath);
    if (file.existsAsFile() && startFileDrag)
        startFileDrag (file);
}

void AudioExportResultComp::mouseMove (const juce::MouseEvent& e) { hoverAt (e.position); }
void AudioExportResultComp::mouseEnter (const juce::MouseEvent& e) { hoverAt (e.position); }
void AudioExportResultComp::mouseExit (const juce::MouseEvent&) { exitHover(); }
void AudioExportResultComp::mouseDrag (const juce::MouseEvent& e) { dragAt (e.mouseDownPosition, e.position); }
void AudioExportResultComp::mouseUp (const juce::MouseEvent&) { release(); }

void AudioExportResultComp::paint (juce::Graphics& g)
{
    using juce::Colour;
    const float w = static_cast<float> (getWidth());
    const float cx = w / 2.0f;
    // Leaves its own colour set in g, so a shape drawn afterwards has to set its colour again.
    const auto text = [&g] (const juce::String& s, juce::Rectangle<float> r, juce::Font f, Colour c, juce::Justification j) {
        g.setFont (f);
        g.setColour (c);
        g.drawText (s, r, j, true);
    };
    const auto bold = [] (float h) { return juce::Font (h, juce::Font::bold); };
    const auto plain = [] (float h) { return juce::Font (h, juce::Font::plain); };

    g.setColour (Colour (0xff111827));
    g.fillRect (0.0f, 0.0f, w, 32.0f);
    g.setColour (Colour (0x2622c55e));
    g.fillEllipse (10.0f, 6.0f, 20.0f, 20.0f);
    text ("OK", { 10.0f, 6.0f, 20.0f, 20.0f }, bold (11.0f), Colour (0xff22c55e), juce::Justification::centred);
    text ("Audio Rendered", { 36.0f, 4.0f, w - 40.0f, 14.0f }, bold (12.0f), Colour (0xffe2e8f0), juce::Justification::centredLeft);
    text (vt::editor::renderInfoLine (durationText, sizeText), { 36.0f, 18.0f, w - 40.0f, 12.0f }, plain (10.5f),
          Colour (0xff64748b), juce::Justification::centredLeft);
    g.setColour (Colour (0xff1e293b));
    g.fillRect (0.0f, 32.0f, w, 1.0f);

    const Colour green (0xff22c55e);
    if (hovered)
    {
        // The glow reaches 2 pixels past the card on each side and is painted first, so it remains
        // visible as a rim.
        g.setColour (green.withAlpha (0.08f));
        g.fillRoundedRectangle (12.0f, 38.0f, w - 24.0f, 92.0f, 8.0f);
    }
    g.setColour (Colour (hovered ? 0xff0c2018 : 0xff0d1520));
    g.fillRoundedRectangle (14.0f, 40.0f, w - 28.0f, 88.0f, 7.0f);
    g.setColour (hovered ? green : Colour (0xff2d4a6a));
    // The half-pixel offset centres the 1 pixel outline on whole pixels, which keeps its straight
    // edges sharp.
    g.drawRoundedRectangle (14.5f, 40.5f, w - 29.0f, 87.0f, 7.0f, hovered ? 1.5f : 1.0f);

    juce::Path arrow;
    arrow.addTriangle (cx, 56.0f, cx - 10.0f, 68.0f, cx + 10.0f, 68.0f);
    g.setColour (hovered ? green : Colour (0xff38bdf8));
    g.fillPath (arrow);
    // The shaft starts 1 pixel above the triangle's base at y 68, so no gap shows between them.
    g.fillRect (cx - 3.0f, 67.0f, 6.0f, 8.0f);
    text ("Drag to DAW", { 0.0f, 78.0f, w, 18.0f }, bold (13.0f), hovered ? green : Colour (0xffe2e8f0),
          juce::Justification::centred);
    text ("Drop into your DAW's arrangement or sample browser", { 22.0f, 100.0f, (w - 28.0f) - 16.0f, 14.0f }, plain (10.0f),
          Colour (0xff475569), juce::Justification::centred);
    text ("or Save As a file using the button below", { 0.0f, 136.0f, w, 14.0f }, plain (9.5f), Colour (0xff334155),
          juce::Justification::centred);
}
