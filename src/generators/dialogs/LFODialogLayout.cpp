/*
 * Places the LFO dialog's controls from top to bottom and paints the frame behind them. resized
 * works out each row from the one above, shares the spare height among the three canvases and
 * stores the divider positions in separatorRows. paint only reads those positions, so a row that
 * moves in resized takes its divider along.
 */
#include "generators/dialogs/LFODialog.h"

#include <algorithm>
#include <cmath>

void LFODialog::resized()
{
    const auto k = [this] (int n) { return look.k (n); };
    const int W = getWidth(), H = getHeight();
    const int P = k (10), T = k (48), g = k (4), R = k (22), e = W - 2 * P;
    // The envelope captions' font is taller than their rows: their boxes grow evenly about
    // the rows' middles (into the gaps around them), so their glyphs are never clipped.
    const auto captionBox = [] (const juce::Label& caption, int x, int y, int w, int h) {
        const int grow = std::max (0, static_cast<int> (std::ceil (caption.getFont().getHeight())) - h) / 2;
        return juce::Rectangle<int> (x, y - grow, w, h + 2 * grow);
    };

    presetBox.setBounds (P, T, e - k (56) - g, R);
    saveButton.setBounds (W - P - k (56), T, k (56), R);
    const int y2 = T + R + g;
    shapeLabel.setBounds (P, y2, k (44), R);
    // The width left after the label and six gaps, split over six buttons. If k leaves numbers
    // unscaled, a 480-pixel window gives (460 - 24 - 44) / 6 = 65, and the remainder stays at the
    // right edge.
    const int b = (e - 6 * g - k (44)) / 6;
    WaveformIconButton* row[6] = { &shapeButtons[0], &shapeButtons[1], &shapeButtons[2], &shapeButtons[3],
                                   &importButton, &exportButton };
    for (int j = 0; j < 6; ++j)
        row[j]->setBounds (P + k (44) + g + j * (b + g), y2, b, R);

    // The height left for the canvases once the fixed rows, gaps and buttons are taken off, with a
    // floor for small windows. Unscaled at 570 high it is 284: the shape canvas gets 42 percent,
    // 119, and each envelope half of the rest, 82. A new row has to be subtracted here as well, or
    // the bottom buttons slide down.
    const int A = std::max (k (140), H - k (48) - 2 * (2 * R + k (6) + k (2) + k (14)) - 3 * k (8) - 5 * g - P - k (34) - k (18));
    const int yc = T + 2 * g + 2 * R;
    const int V = std::max (k (50), static_cast<int> (A * 0.42));
    shapeCanvas.setBounds (P, yc, e, V);
    const int yf = yc + V + g;
    flipLabel.setBounds (W - 2 * k (26) - P - 2 * g - k (30), yf, k (30), k (18));
    flipHButton.setBounds (W - 2 * k (26) - P - g, yf, k (26), k (18));
    flipVButton.setBounds (W - P - k (26), yf, k (26), k (18));

    const int y1 = yf + k (18) + g;
    const int y3 = y1 + k (8);
    cyclesLabel.setBounds (P, y3, k (72), R);
    cyclesSlider.setBounds (P + k (72), y3, e - k (48) - k (72) - g, R);
    cyclesValueLabel.setBounds (W - k (48) - P, y3, k (48), R);
    const int y4 = y3 + g + R;
    speedLabel.setBounds (captionBox (speedLabel, P, y4, k (48), k (14)));
    rateLabel.setBounds (P + k (50), y4, W - k (60) - P, k (14));
    const int E = std::max (k (30), (A - V) / 2);
    speedCanvas.setBounds (P, y4 + k (14) + k (2), e, E);

    const int y5 = y4 + k (14) + k (2) + E + k (6);
    const int y6 = y5 + k (8);
    depthLabel.setBounds (P, y6, k (72), R);
    depthSlider.setBounds (P + k (72), y6, e - k (48) - k (72) - g, R);
    depthValueLabel.setBounds (W - k (48) - P, y6, k (48), R);
    depthEnvLabel.setBounds (captionBox (depthEnvLabel, P, y6 + g + R, k (72), k (14)));
    const int y7 = y6 + g + R + k (14) + k (2);
    depthCanvas.setBounds (P, y7, e, E);

    const int y8 = y7 + E + k (6);
    const int y9 = y8 + k (8);
    vt::frame::setFinishingRowTop (*this, y8);
    // Centres three buttons and their two gaps: unscaled at 480 wide, (480 - 12 - 288) / 2 = 90.
    const int x0 = (W - 2 * k (6) - 3 * k (96)) / 2;
    applyButton.setBounds (x0, y9, k (96), k (34));
    bakeButton.setBounds (x0 + k (96) + k (6), y9, k (96), k (34));
    cancelButton.setBounds (x0 + 2 * k (96) + 2 * k (6), y9, k (96), k (34));
    separatorRows = { y1, y5, y8 };
}

// The frame goes first because the dividers are drawn on top of it.
void LFODialog::paint (juce::Graphics& g)
{
    DialogFrameSpec spec;
    spec.title = "LFO Generator";
    spec.titleBox = { 12, 8, 0, 24 };
    spec.keyAction = vt::actions::quickLFO;
    spec.keyHintBox = { 0, 20, 0, 14 };
    spec.gripSize = 2.5f;
    spec.gripColumnsFromRight[0] = 30;
    spec.gripColumnsFromRight[1] = 22;
    spec.gripColumnsFromRight[2] = 14;
    spec.gripAlpha = 0x28;
    spec.hintLine = vt::frame::canvasHintWithBezier;
    spec.hintLineBox = { 12, 34, getWidth() - 24, 14 };
    // Comes after the header boxes are filled in, since it works on the values already in the
    // spec.
    spec.scaleHeaderRows (look.uiScale);
    vt::frame::paintFrame (g, getWidth(), getHeight(), spec, look);
    for (int y : separatorRows)
        vt::frame::paintSeparator (g, getWidth(), y);
}
