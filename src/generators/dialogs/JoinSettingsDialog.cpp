/*
 * Edits how joined notes slide into each other, either with one fixed transition length or with a
 * random range between two presets. A fixed length is written straight into the caller's settings,
 * while the random choices stay in the dialog until copyRandomiseInto is called. The range is held
 * as two preset indices, from which rangeFromIndices derives the beats, so it must run after an
 * index changes. The randomize flag also decides the layout: two rows of four presets, or a Min
 * and a Max row of eight. Painting and hit testing share presetCells, which keeps clicks in line
 * with what is drawn.
 */
#include "generators/dialogs/JoinSettingsDialog.h"

#include "generators/widgets/FittedText.h"
#include "generators/widgets/SegmentedRow.h"

#include <cmath>

namespace vt::join
{
juce::String presetName (int index)
{
    // The order must match presetBeats, because one index is used for both the name and the
    // length.
    static const char* names[] = { "Inst", "1/16", "1/8", "1/4", "1/2", "1", "2", "4" };
    return index >= 0 && index < 8 ? juce::String (names[index]) : juce::String ("?");
}

int nearestPreset (double beats)
{
    int best = 0;
    // The strict comparison keeps the lower index when two presets are equally near.
    for (int i = 1; i < 8; ++i)
        if (std::abs (presetBeats[i] - beats) < std::abs (presetBeats[best] - beats))
            best = i;
    return best;
}
} // namespace vt::join

JoinSettingsDialog::JoinSettingsDialog (JoinSettings& settingsIn, const GeneratorLook& lookIn)
    : GeneratorDialog (lookIn), joinButton (lookIn), doneButton (lookIn), settings (settingsIn)
{
    // Open on what was saved, so Done never resets it to defaults.
    const auto saved = settings.clamped();
    randomize = saved.randomize;
    minIndex = vt::join::nearestPreset (saved.randomMin);
    // Keeps the minimum at or below the maximum, which the rest of the dialog relies on.
    maxIndex = std::max (minIndex, vt::join::nearestPreset (saved.randomMax));
    // Saved values between presets have been snapped to an index, so the beats are rewritten to
    // agree with the cells shown.
    rangeFromIndices();
    seed = random->nextInt();

    vt::frame::setUpButton (*this, joinButton, "Join", 0xff22c55e, 1);
    vt::frame::setUpButton (*this, doneButton, "Done", 0xff64748b, 2);
    joinButton.onClick = vt::frame::callOnClick (onApply);
    doneButton.onClick = vt::frame::callOnClick (onCancel);
    // Stays disabled until setHasSelection reports a selection.
    joinButton.setEnabled (false);
}

JoinSettingsDialog::~JoinSettingsDialog() = default;

void JoinSettingsDialog::setHasSelection (bool selection)
{
    hasSelection = selection;
    joinButton.setEnabled (selection);
}

void JoinSettingsDialog::rangeFromIndices()
{
    randomMin = vt::join::presetBeats[minIndex];
    randomMax = vt::join::presetBeats[maxIndex];
}

// Leaves out transitionLength, which clicks have already written to the settings, and the seed,
// which stays in the dialog.
void JoinSettingsDialog::copyRandomiseInto (JoinSettings& s) const
{
    s.randomize = randomize;
    s.randomMin = randomMin;
    s.randomMax = randomMax;
}

juce::String JoinSettingsDialog::valueText() const
{
    // The range is shown by preset names, for example "1/16" and "1/4" with a dash between.
    // fromUTF8 is needed because the dash is not ASCII.
    if (randomize)
        return vt::join::presetName (minIndex) + juce::String::fromUTF8 (" \xe2\x80\x93 ") + vt::join::presetName (maxIndex);
    // Lengths under 0.05 beats read as instant; others get three decimals, so 0.25 shows as "0.250
    // beats".
    if (settings.transitionLength < 0.05)
        return "Instant";
    return juce::String (settings.transitionLength, 3) + " beats";
}

// Returns eight cells in preset order in both layouts, so an index means the same preset in each.
std::vector<juce::Rectangle<float>> JoinSettingsDialog::presetCells (int rowY) const
{
    const auto W = static_cast<float> (getWidth());
    const auto ry = static_cast<float> (rowY);
    std::vector<juce::Rectangle<float>> cells;
    if (randomize)
    {
        const auto x0 = static_cast<float> (rangeLabelBox (rowY).getRight() + look.k (6));
        // At 100 % and a width of 420 the label ends at 50, the cells start at 56 and each is (420
        // - 56 - 14) / 8 = 43.75 wide.
        const float c = (W - x0 - static_cast<float> (look.k (14))) / 8;
        for (int i = 0; i < 8; ++i)
            cells.emplace_back (x0 + static_cast<float> (i) * c, ry, c, 26.0f);
        return cells;
    }
    // A width of 420 gives cells 98 wide. Preset 5 is then the second cell of the second row, at x
    // = 112 and 34 below rowY.
    const float c = (W - 28) / 4;
    for (int row = 0; row < 2; ++row)
        for (int j = 0; j < 4; ++j)
            cells.emplace_back (14 + static_cast<float> (j) * c, ry + static_cast<float> (34 * row), c, 30.0f);
    return cells;
}

juce::Rectangle<int> JoinSettingsDialog::rangeLabelBox (int rowY) const { return { look.k (14), rowY, look.k (36), 26 }; }

// Callers treat a negative result as a click outside the cells.
int JoinSettingsDialog::presetAt (float x, float y, int rowY) const
{
    return vt::widgets::cellAt (presetCells (rowY), { x, y });
}

void JoinSettingsDialog::resized()
{
    const float s = look.uiScale;
    const auto T = [s] (float v) { return static_cast<int> (v * s); };
    lengthRowY = T (46);
    presetRowY = T (46) + T (28);
    // The fixed layout leaves room for two preset rows above this one; with randomize on, the Min
    // and Max rows come below it instead.
    randomizeRowY = randomize ? T (46) + T (28) : T (46) + T (28) + T (72);
    const float onX = static_cast<float> (T (14)) + 116 * s;
    onCell = { onX, static_cast<float> (randomizeRowY + 1), 50 * s, 28 * s };
    offCell = { onX + 50 * s, static_cast<float> (randomizeRowY + 1), 50 * s, 28 * s };
    // Empty while randomize is off; an empty rectangle contains no point, so it cannot be clicked.
    seedCell = randomize ? juce::Rectangle<float> (onX + 100 * s, static_cast<float> (randomizeRowY + 1), 55 * s, 28 * s)
                         : juce::Rectangle<float>();
    minRowY = randomizeRowY + T (34);
    maxRowY = randomizeRowY + 2 * T (34);
    // Three rows lie above the footer with randomize on (the switch, Min and Max), otherwise one.
    footerY = randomizeRowY + (randomize ? 3 : 1) * T (34);
    const int buttonsY = footerY + T (24);
    vt::frame::setFinishingRowTop (*this, buttonsY - T (4));
    joinButton.setBounds (T (14), buttonsY, T (110), T (36));
    doneButton.setBounds (getWidth() - T (110) - T (14), buttonsY, T (110), T (36));
    const int height = buttonsY + T (36) + T (12);
    // setBounds runs resized again, and that pass stops here because the size now matches. It also
    // places Done by the corrected width. At 100 % the height is 252 for a fixed length and 248
    // with randomize on.
    if (getWidth() != T (420) || getHeight() != height)
        setBounds (getX(), getY(), T (420), height);
}

void JoinSettingsDialog::mouseDown (const juce::MouseEvent& e)
{
    if (dragger.press (*this, e, look.k (44), false))
        return;
    const auto p = e.position;
    if (! randomize)
    {
        if (const int i = presetAt (p.x, p.y, presetRowY); i >= 0)
        {
            // settings is a reference, so this takes effect at once, without waiting for either
            // button.
            settings.transitionLength = vt::join::presetBeats[i];
            repaint();
            return;
        }
    }
    if (onCell.contains (p) || offCell.contains (p))
    {
        randomize = onCell.contains (p);
        if (randomize)
            rangeFromIndices();
        // Switching moves the rows and changes the dialog's height, so the cells must be laid out
        // before the next click or paint.
        resized();
        repaint();
        return;
    }
    if (! randomize)
        return;
    if (seedCell.contains (p))
        seed = random->nextInt();
    else if (const int i = presetAt (p.x, p.y, minRowY); i >= 0)
    {
        minIndex = i;
        // A bound moved past the other takes it along. From 2 to 4, choosing 6 as the minimum
        // makes both 6; choosing 1 as the maximum makes both 1.
        maxIndex = std::max (maxIndex, i);
    }
    else if (const int j = presetAt (p.x, p.y, maxRowY); j >= 0)
    {
        maxIndex = j;
        minIndex = std::min (minIndex, j);
    }
    else
        return;
    rangeFromIndices();
    repaint();
}


// For a range row one of the two selections is -1, which tells whether the row shows the minimum
// or the maximum. With randomize off neither is used.
void JoinSettingsDialog::paintPresetRow (juce::Graphics& g, int rowY, int selectedMin, int selectedMax)
{
    juce::StringArray names;
    for (int i = 0; i < 8; ++i)
        names.add (vt::join::presetName (i));
    const auto all = presetCells (rowY);
    if (! randomize)
    {
        // Stays -1 when the length matches no preset within 0.001, and then no cell is lit.
        int lit = -1;
        for (int i = 0; i < 8; ++i)
            if (std::abs (vt::join::presetBeats[i] - settings.transitionLength) < 0.001)
                lit = i;
        for (int row = 0; row < 2; ++row)
        {
            const std::vector<juce::Rectangle<float>> cells (all.begin() + 4 * row, all.begin() + 4 * row + 4);
            juce::StringArray rowNames;
            for (int j = 0; j < 4; ++j)
                rowNames.add (names[4 * row + j]);
            // Turns the overall index into one for this row: preset 5 gives -1 in the first row
            // and 1 in the second.
            vt::widgets::paintSegmentedRow (g, cells, rowNames, lit - 4 * row >= 0 && lit - 4 * row < 4 ? lit - 4 * row : -1, look, 15);
        }
        return;
    }
    const auto& cells = all;
    // Works on a copy, so the second accent reaches the row painter without changing the dialog's
    // own look.
    auto accent2Look = look;
    accent2Look.accent = look.accent2;
    vt::widgets::paintSegmentedRow (g, cells, names, selectedMin >= 0 ? selectedMin : selectedMax, accent2Look, 13);
    // Cells beyond the other bound are dimmed (they stay clickable).
    g.setColour (juce::Colour (0xf2060a12u).withAlpha (0.7f));
    // With a range of 2 to 5, the Min row dims presets 6 and 7, and the Max row dims 0 and 1.
    for (int i = 0; i < 8; ++i)
        if ((selectedMin >= 0 && i > maxIndex) || (selectedMax >= 0 && i < minIndex))
            g.fillRect (cells[static_cast<size_t> (i)]);
}

void JoinSettingsDialog::paint (juce::Graphics& g)
{
    DialogFrameSpec spec;
    spec.title = "Join Settings";
    spec.titleBox = { 16, 10, 0, 28 };
    spec.titleRightInset = 32;
    spec.keyAction = vt::actions::quickJoin;
    spec.keyHintGap = 28 - 16;
    spec.keyHintBox = { 0, 24, 0, 14 };
    spec.useLargeGrip (14, 22);
    spec.scaleHeaderRows (look.uiScale);
    vt::frame::paintFrame (g, getWidth(), getHeight(), spec, look);

    const int W = getWidth();
    g.setFont (look.regular (15));
    g.setColour (juce::Colours::white);
    g.drawText ("Transition Length", 14, lengthRowY, W - 28, 24, juce::Justification::centredLeft);
    g.setFont (look.semiBold (15));
    g.setColour (juce::Colour (randomize ? look.accent2 : look.accent));
    g.drawText (valueText(), 14, lengthRowY, W - 28, 24, juce::Justification::centredRight);
    if (! randomize)
        paintPresetRow (g, presetRowY, -1, -1);
    g.setFont (look.regular (16));
    g.setColour (juce::Colour (0xff94a3b8u));
    // The label's box reaches the On cell, which moves out with the UI scale.
    const int randomizeLabelRight = static_cast<int> (onCell.getX() - 6 * look.uiScale);
    vt::widgets::drawFittedText (g, "Randomize", juce::Rectangle<int> (look.k (14), randomizeRowY, randomizeLabelRight - look.k (14), 28),
                                 juce::Justification::centredLeft);
    std::vector<juce::Rectangle<float>> cells { onCell, offCell };
    juce::StringArray labels { "On", "Off" };
    if (randomize)
    {
        // Cell and label must be added together, since the row painter receives them as parallel
        // lists. Seed itself is never lit, as the selected index passed below is 0 or 1.
        cells.push_back (seedCell);
        labels.add ("Seed");
    }
    auto accent2Look = look;
    accent2Look.accent = look.accent2;
    vt::widgets::paintSegmentedRow (g, cells, labels, randomize ? 0 : 1, accent2Look, 15);
    if (randomize)
    {
        g.setFont (look.regular (14));
        g.setColour (juce::Colour (0xff94a3b8u));
        vt::widgets::drawFittedText (g, "Min", rangeLabelBox (minRowY), juce::Justification::centredLeft);
        vt::widgets::drawFittedText (g, "Max", rangeLabelBox (maxRowY), juce::Justification::centredLeft);
        paintPresetRow (g, minRowY, minIndex, -1);
        paintPresetRow (g, maxRowY, -1, maxIndex);
    }
    g.setFont (look.regular (12));
    g.setColour (juce::Colour (0xff64748bu));
    g.drawText ("Controls pitch slide speed between joined notes", 14, footerY, W - 28, 20, juce::Justification::centredLeft);
}
