/*
 * Moves LFO settings between the dialog's controls, the preset list and files on disk. A choice in
 * the list reaches applyPreset, which sorts the id into built-in, random or user preset, loads the
 * controls and generates a fresh preview. Saving and importing run through a file chooser that
 * answers in a callback, so those methods hold the dialog by a SafePointer and check it before
 * touching anything.
 */
#include "generators/dialogs/LFODialog.h"

#include "generators/files/UserTextFiles.h"
#include "generators/lfo/LfoBuiltInPresets.h"
#include "generators/lfo/WaveformShapes.h"

namespace
{
/** A die showing five, drawn beside "Random" in the preset list (the interface face has no
    die of its own): 14 px, it is never grown to fill the row. */
std::unique_ptr<juce::Drawable> dieIcon (juce::Colour colour)
{
    juce::Path die;
    die.addRoundedRectangle (0.5f, 0.5f, 13.0f, 13.0f, 3.0f);
    die.addRoundedRectangle (2.0f, 2.0f, 10.0f, 10.0f, 2.0f);
    for (const auto& pip : { juce::Point<float> (4.5f, 4.5f), { 9.5f, 4.5f }, { 7.0f, 7.0f }, { 4.5f, 9.5f }, { 9.5f, 9.5f } })
        die.addEllipse (pip.x - 1.1f, pip.y - 1.1f, 2.2f, 2.2f);
    // With even-odd filling, an area is painted where an odd number of outlines overlap. The inner
    // rectangle is the second layer and becomes a hole, leaving a rim 1.5 px wide, and the pips
    // are the third layer and are filled again.
    die.setUsingNonZeroWinding (false);
    auto icon = std::make_unique<juce::DrawablePath>();
    icon->setPath (die);
    icon->setFill (colour);
    return icon;
}
} // namespace

// Clears and refills the list without notification, so refreshing the menu does not apply a
// preset. User presets are numbered in listing order, so such an id is just a position in this
// listing, and loadUserPreset turns it back into a name through the box.
void LFODialog::rebuildPresetMenu()
{
    const int remembered = presetBox.getSelectedId();
    presetBox.clear (juce::dontSendNotification);
    for (const auto& p : vt::lfo::builtInPresets())
    {
        presetBox.addItem (p.name, p.id);
        if (p.id == 6 || p.id == 10)
            presetBox.addSeparator();
    }
    juce::PopupMenu::Item random (vt::lfo::randomPresetName());
    random.itemID = vt::lfo::randomPresetId;
    random.image = dieIcon (juce::Colour (0xffa0aec0u));
    // Added through the root menu because ComboBox::addItem takes a name and an id but no image.
    presetBox.getRootMenu()->addItem (std::move (random));
    nextUserPresetId = vt::lfo::firstUserPresetId;
    for (const auto& f : vt::lfo::listUserPresets (getLfoPresetsFolder()))
        presetBox.addItem (f.getFileNameWithoutExtension(), nextUserPresetId++);
    if (remembered > 0)
        presetBox.setSelectedId (remembered, juce::dontSendNotification);
}

void LFODialog::resetEnvelopes()
{
    depthCanvas.setPoints (makeFlatEnvelope());
    speedCanvas.setPoints (makeFlatEnvelope());
}

// Id 0 means that nothing is selected. The sliders notify synchronously, which updates their
// labels and the grid at once but can also send previews of a half-applied preset; the call at the
// end sends the finished state.
void LFODialog::applyPreset (int id)
{
    if (id <= 0)
        return;
    if (const auto* p = vt::lfo::builtInPreset (id))
    {
        shapeCanvas.setPoints (p->shape);
        shapeCanvas.tiedEndpoints = p->tiedEndpoints;
        cyclesSlider.setValue (p->cycles, juce::sendNotificationSync);
        depthSlider.setValue (p->depth, juce::sendNotificationSync);
        // A negative shape type leaves the button highlight as it is.
        if (p->shapeType >= 0)
            setShapeType (p->shapeType);
        resetEnvelopes();
    }
    else if (id == vt::lfo::randomPresetId)
        applyRandomPreset();
    else
        loadUserPreset (id);
    generateAndPreview();
}

// Only the shape and the cycles are drawn at random; the depth is fixed at 2.0 and both envelopes
// go back to flat.
void LFODialog::applyRandomPreset()
{
    auto r = vt::lfo::makeRandomLfo (*random);
    shapeCanvas.setPoints (std::move (r.shape));
    shapeCanvas.tiedEndpoints = true;
    setShapeType (-1);
    cyclesSlider.setValue (r.cycles, juce::sendNotificationSync);
    depthSlider.setValue (2.0, juce::sendNotificationSync);
    resetEnvelopes();
}

// Leaves out the endpoints, the base curve and the tempo, so a preset can be applied to another
// range or note.
LfoPreset LFODialog::currentPreset() const
{
    LfoPreset p;
    p.cycles = getCycles();
    p.depth = getDepth();
    p.tiedEndpoints = getTiedEndpoints();
    p.perpMode = perpMode;
    p.shape = getShapePoints();
    p.depthEnv = getDepthEnvelope();
    p.speedEnv = getSpeedEnvelope();
    return p;
}

// An empty shape keeps the curve on the canvas, while an empty envelope is replaced by a flat one,
// so no envelope from the previous sound lingers.
void LFODialog::applyPresetData (const LfoPreset& p)
{
    cyclesSlider.setValue (p.cycles, juce::sendNotificationSync);
    depthSlider.setValue (p.depth, juce::sendNotificationSync);
    shapeCanvas.tiedEndpoints = p.tiedEndpoints;
    perpMode = p.perpMode;
    if (! p.shape.empty())
        shapeCanvas.setPoints (p.shape);
    depthCanvas.setPoints (p.depthEnv.empty() ? makeFlatEnvelope() : p.depthEnv);
    speedCanvas.setPoints (p.speedEnv.empty() ? makeFlatEnvelope() : p.speedEnv);
    generateAndPreview();
}

// Rebuilds the file name from the menu text, the reverse of the extension stripping in
// rebuildPresetMenu: "Wobble" becomes "Wobble.vtlfop". If the file cannot be read or parsed, the
// controls keep their values.
void LFODialog::loadUserPreset (int id)
{
    const auto file = getLfoPresetsFolder().getChildFile (presetBox.getItemText (presetBox.indexOfItemId (id)) + ".vtlfop");
    const auto text = vt::userfiles::readText (file);
    if (! text)
        return;
    if (const auto preset = vt::lfo::presetFromJson (*text))
        applyPresetData (*preset);
}

void LFODialog::saveLfoPreset()
{
    juce::Component::SafePointer<LFODialog> self (this);
    // The preset is collected when the file has been chosen, not when Save was clicked. An empty
    // File means that the chooser was cancelled.
    services.chooseFile ({ "Save LFO Preset", "*.vtlfop", true, getLfoPresetsFolder() }, [self] (const juce::File& chosen) {
        if (self == nullptr || chosen == juce::File())
            return;
        const auto target = vt::lfo::withExtension (chosen, "vtlfop");
        if (! vt::userfiles::writeTextReplacing (target, vt::lfo::presetToJson (self->currentPreset())))
            self->services.warn ("Save LFO Preset", vt::userfiles::saveFailedMessage ("preset", target));
        // Lists the folder again so that a newly saved preset appears in the menu.
        self->rebuildPresetMenu();
    });
}

// Writes the shape's points alone; cycles, depth and envelopes belong to presets.
void LFODialog::exportWaveform()
{
    juce::Component::SafePointer<LFODialog> self (this);
    services.chooseFile ({ "Export Waveform", "*.vtwav", true, getLfoPresetsFolder() }, [self] (const juce::File& chosen) {
        if (self == nullptr || chosen == juce::File())
            return;
        const auto target = vt::lfo::withExtension (chosen, "vtwav");
        if (! vt::userfiles::writeTextReplacing (target, vt::lfo::waveformToJson (self->getShapePoints())))
            self->services.warn ("Export Waveform", vt::userfiles::saveFailedMessage ("waveform", target));
    });
}

// Replaces the shape and keeps the sliders and envelopes. A cancelled chooser, an unreadable file
// or a waveform without points leaves the canvas unchanged.
void LFODialog::importWaveform()
{
    juce::Component::SafePointer<LFODialog> self (this);
    services.chooseFile ({ "Import Waveform", "*.vtwav", false, getLfoPresetsFolder() }, [self] (const juce::File& chosen) {
        if (self == nullptr || ! chosen.existsAsFile())
            return;
        const auto text = vt::userfiles::readText (chosen);
        if (! text)
            return;
        const auto points = vt::lfo::waveformFromJson (*text);
        if (! points || points->empty())
            return;
        self->shapeCanvas.setPoints (*points);
        self->setShapeType (-1);
        self->generateAndPreview();
    });
}
