/*
 * Draws an animated figure that follows the active note's pitch curve during playback. The
 * embedded strip is cut into frames once, the frames are tinted again when the colour changes, and
 * each paint picks a pose from the playhead and tempo. Loading must come before tinting, since the
 * tinted set is built from the loaded frames. The pose depends on the beat alone, not on elapsed
 * time, so the same position at the same tempo shows the same frame.
 */
#include "pianoroll/PianoRollEditor.h"

#include "EmbeddedResources.h"
#include "services/SkinManager.h"
#include "pianoroll/view/RunnerPose.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
int runnerPoseIndex (double playheadBeat, double bpm) noexcept
{
    const double speed = runnerSpeed (bpm);
    const double cycle = speed * playheadBeat;
    // floor rather than truncation keeps the fraction positive before beat 0.
    const double frac = cycle - std::floor (cycle);
    // At beat 2.5 and 120 bpm the speed is 0.6875, the cycle 1.71875, and with 36 poses the index
    // is 25. The modulo catches a fraction that rounds up to exactly 1.0, as a tiny negative cycle
    // does.
    return static_cast<int> (frac * runnerPoseCount) % runnerPoseCount;
}

double runnerSpeed (double bpm) noexcept
{
    // clamp would let a NaN through, and the pose index would then be cast from it.
    const double tempo = std::isfinite (bpm) ? bpm : 120.0;
    // The result is in animation cycles per beat; the limits are met at 74 and 202 bpm.
    return std::clamp (0.5 + (tempo - 90.0) * 0.00625, 0.4, 1.2);
}

float runnerSize (float rowHeight) noexcept
{
    // The minimum of 28 pixels applies to rows lower than 11.2 pixels.
    return std::max (2.5f * rowHeight, 28.0f);
}
} // namespace vt::roll

void PianoRollEditor::loadRunnerFrames()
{
    // A failed load leaves the list empty, so the next paint tries again; callers must check for
    // that.
    if (! runnerFrames.empty())
        return;
    const auto* strip = vt::resources::find ("runner.png");
    if (strip == nullptr)
        return;
    const auto image = juce::ImageFileFormat::loadFrom (strip->data, strip->size).convertedToFormat (juce::Image::ARGB);
    if (! image.isValid() || image.getWidth() < 64 * vt::roll::runnerPoseCount || image.getHeight() < 64)
        return;
    for (int k = 0; k < vt::roll::runnerPoseCount; ++k)
    {
        juce::Image frame (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (frame);
        // The destination comes first, then the source: pose 3 is cut from x = 192 to 255 of the
        // strip.
        g.drawImage (image, 0, 0, 64, 64, 64 * k, 0, 64, 64);
        runnerFrames.push_back (frame);
    }
}

void PianoRollEditor::tintRunnerFrames (std::uint32_t argb)
{
    // The colour alone is not enough to prove the cache filled, because runnerTintColour starts at
    // 0, which is also a possible argument.
    if (argb == runnerTintColour && ! tintedRunnerFrames.empty())
        return;
    runnerTintColour = argb;
    tintedRunnerFrames.clear();
    const juce::Colour tint (argb);
    for (const auto& frame : runnerFrames)
    {
        // juce::Image shares its pixels when copied, so a plain copy would tint the untinted
        // frames as well.
        auto copy = frame.createCopy();
        const juce::Image::BitmapData pixels (copy, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < copy.getHeight(); ++y)
            for (int x = 0; x < copy.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                if (c.getAlpha() <= 4)
                    continue;
                // The strongest channel scales the tint, so white becomes the full tint and black
                // stays black. A pixel of (128, 64, 0) takes about half of it. The pixel's own
                // alpha is kept and the tint's is ignored.
                const float brightness = static_cast<float> (std::max ({ c.getRed(), c.getGreen(), c.getBlue() })) / 255.0f;
                pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (tint.getFloatRed() * brightness,
                                                                          tint.getFloatGreen() * brightness,
                                                                          tint.getFloatBlue() * brightness,
                                                                          c.getFloatAlpha()));
            }
        tintedRunnerFrames.push_back (copy);
    }
}

void PianoRollEditor::paintPlayheadRunner (juce::Graphics& g)
{
    if (! runnerEnabled || ! isPlaying.load() || activeNoteId < 0)
        return;
    const NoteData* note = nullptr;
    for (const auto& n : notes)
        if (n.id == activeNoteId)
        {
            note = &n;
            break;
        }
    const double ph = playheadBeat.load();
    // The negated comparison rejects a NaN length as well as zero, either of which would spoil the
    // division for t below.
    if (note == nullptr || note->PP.empty() || ph < note->start || ph > note->start + note->len || ! (note->len > 0.0))
        return;
    loadRunnerFrames();
    if (runnerFrames.empty())
        return;
    tintRunnerFrames (note->customColours ? note->colA : SkinManager::getInstance().getAccentColour());

    const float rh = getRowHeight();
    const double t = juce::jlimit (0.0, 1.0, (ph - note->start) / note->len);
    const float x = beatToX (ph);
    // The offset is in rows and screen y grows downward, so a positive offset lifts the figure
    // from the row's centre.
    const float y = pitchToY (note->nn) + rh * 0.5f - rh * static_cast<float> (note->pitchOffsetAtFraction (t));
    // The slope is measured over one percent of the note around the playhead; at either end the
    // clamp leaves a one-sided half of that.
    const double ta = juce::jlimit (0.0, 1.0, t - 0.005), tb = juce::jlimit (0.0, 1.0, t + 0.005);
    const double noteW = note->len * getPixelsPerBeat();
    // Rise and run are both in pixels, so the tilt matches the curve as drawn at the current zoom.
    const auto angle = static_cast<float> (std::atan2 (-rh * (note->pitchOffsetAtFraction (tb) - note->pitchOffsetAtFraction (ta)),
                                                       (tb - ta) * noteW));
    const double bpm = hostBpm != nullptr ? hostBpm->load() : 120.0;
    const auto pose = static_cast<size_t> (vt::roll::runnerPoseIndex (ph, bpm));
    const auto& image = pose < tintedRunnerFrames.size() ? tintedRunnerFrames[pose] : runnerFrames[pose % runnerFrames.size()];
    const float size = vt::roll::runnerSize (rh);

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (getGridBounds().toNearestInt());
    // A faint copy, 15 percent larger, goes underneath first. Its offsets of 0.575 and 1.075 keep
    // it centred on the figure, with 0.075 of the size showing beyond each side.
    g.setOpacity (0.3f);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.15f * size / 64.0f)
                                       .translated (-0.575f * size, -1.075f * size)
                                       .rotated (angle)
                                       .translated (x, y));
    g.setOpacity (1.0f);
    // The image's bottom centre is moved to the origin before rotating, so the figure tilts about
    // the point that then lands on the curve. For size 50 that shift is (-25, -50).
    g.drawImageTransformed (image, juce::AffineTransform::scale (size / 64.0f).translated (-0.5f * size, -size).rotated (angle).translated (x, y));
}
