/*
 * Gives a note its starting expression values and colours. Expression defaults and the current
 * design are written to the sketch store by note id, while a row's own colour goes either through
 * the store or straight into a NoteData.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/SkinManager.h"

void PianoRollEditor::applyNewNoteExpressionDefaults (int noteId)
{
    // Only a mode of exactly 1 takes the manual values; any other mode repeats the last ones.
    // Index 0 is pressure, 1 slide, 2 pan.
    const auto& values = exprDefaultsManual == 1 ? manualExprDefaults : lastExprValues;
    const auto flat = [] (double v) { return std::vector<PitchPoint> { { 0.0, v }, { 1.0, v } }; };
    sketchStore->setPressureCurve (noteId, flat (values[0]));
    sketchStore->setSlideCurve (noteId, flat (values[1]));
    sketchStore->setPanCurve (noteId, flat (values[2]));
}

void PianoRollEditor::applyCurrentDesignToNote (int noteId)
{
    const auto& d = currentNoteDesign;
    // With no active design only the colours and the default mark are written, then the method
    // returns.
    if (! d.active)
    {
        const std::uint32_t a = SkinManager::getInstance().getCurrentSkin().note;
        const auto scale = [a] (int shift) {
            // Truncates after scaling, so a channel of 200 becomes 173; the alpha byte is kept as
            // it is.
            const auto c = static_cast<float> ((a >> shift) & 0xffu);
            return static_cast<std::uint32_t> (c * 0.86956525f) << shift;
        };
        const std::uint32_t b = (a & 0xff000000u) | scale (16) | scale (8) | scale (0);
        sketchStore->setNoteColours (noteId, a, b);
        sketchStore->setDesignDefault (noteId, true);
        return;
    }
    sketchStore->setNoteColours (noteId, d.colourA, d.colourB);
    sketchStore->setDesignDefault (noteId, true);
    // A negative width or lane means the design sets none, so the setter is skipped.
    if (d.lineWidth >= 0.0f)
        sketchStore->setLineWidth (noteId, d.lineWidth);
    if (d.pointColourSet)
        sketchStore->setPointColour (noteId, d.pointColour);
    sketchStore->setExpressionColour (noteId, d.expressionColourMode, d.expressionGradientIndex);
    sketchStore->setGradientStops (noteId, d.gradientStops);
    if (d.ccLaneLink >= 0)
        sketchStore->setExpressionLane (noteId, d.ccLaneLink);
}

void PianoRollEditor::applyCustomRowColourToNote (int noteId, int pitch)
{
    // find adds no entry for a pitch without settings, as operator[] would.
    const auto it = customNoteSettings.find (pitch);
    if (it != customNoteSettings.end() && it->second.autoCol)
        sketchStore->setNoteColours (noteId, it->second.col, it->second.col);
}

void PianoRollEditor::colourNoteForRow (NoteData& note) const
{
    if (const auto it = customNoteSettings.find (note.nn); it != customNoteSettings.end() && it->second.autoCol)
    {
        note.customColours = true;
        note.colA = note.colB = it->second.col;
        note.desDef = false;
    }
}
