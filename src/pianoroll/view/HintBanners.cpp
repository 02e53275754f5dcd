#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"

void PianoRollEditor::showHint (const juce::String& title, const juce::String& subtitle)
{
    hintTitle = title;
    hintSubtitle = subtitle;
    hintVisible = true;
    hintAlpha = 1.0f;
    hintRise = 0.0f;
    repaint();
}

void PianoRollEditor::showStuckNotesHint() { showHint ("Stuck notes detected", "Press ESC to kill all notes"); }
void PianoRollEditor::showPolyphonyHint()
{
    showHint ("Max polyphony reached (15 voices)", "Some notes may be cut off -- reduce overlapping notes at the playhead");
}
void PianoRollEditor::showOutputDisabledHint() { showHint ("Output is disabled", "Right-click the loop bar to re-enable output"); }
void PianoRollEditor::showNoAudioDeviceHint() { showHint ("No audio device is running", "Choose one in Options > Audio/MIDI Settings..."); }
void PianoRollEditor::showPauseDawHint() { showHint ("Pause the DAW to use plugin playback", "Drag the playhead to set a start location"); }
void PianoRollEditor::showPitchModeHint() { showHint ("Switch to Pitch mode to place notes", "Click the Pitch lane button"); }

void PianoRollEditor::fadeHintBanner()
{
    if (! hintVisible)
        return;
    hintRise += 0.4f;
    hintAlpha -= 0.0055f;
    if (hintAlpha <= 0.0f)
    {
        hintAlpha = 0.0f;
        hintVisible = false;
    }
    repaint();
}

void PianoRollEditor::paintHintBanner (juce::Graphics& g)
{
    if (! hintVisible || hintAlpha <= 0.0f)
        return;
    const float a = hintAlpha;
    const float cx = static_cast<float> (getWidth()) / 2.0f;
    const float ty = static_cast<float> (getHeight()) / 2.0f - hintRise - 27.0f;
    g.setColour (juce::Colours::black.withAlpha (a * 0.65f));
    g.fillRoundedRectangle (cx - 280.0f, ty - 12.0f, 560.0f, 78.0f, 10.0f);

    const auto line = [&] (const juce::String& text, const juce::Font& font, float y, float alpha) {
        g.setFont (font);
        const auto band = juce::Rectangle<float> (cx - 260.0f, y, 520.0f, font.getHeight()).toNearestIntEdges();
        const auto shadow = juce::Rectangle<float> (cx - 258.0f, y + 2.0f, 520.0f, font.getHeight());
        g.setColour (juce::Colours::black.withAlpha (alpha * 0.7f));
        g.drawText (text, juce::Rectangle<int> ((int) shadow.getX(), (int) shadow.getY(), 520, (int) shadow.getHeight()), juce::Justification::centred, true);
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.drawText (text, juce::Rectangle<int> ((int) (cx - 260.0f), (int) y, 520, band.getHeight()), juce::Justification::centred, true);
    };
    line (hintTitle, vt::fonts::make (vt::fonts::Weight::semiBold, 18.0f), ty, a);
    line (hintSubtitle, vt::fonts::make (vt::fonts::Weight::regular, 13.0f), ty + 34.0f, a * 0.75f);
}
