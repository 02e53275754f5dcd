/*
 * Reads notes from JSON text, working around bad fields rather than refusing the whole text.
 * readMpeJsonText parses the text, walks the "notes" array and passes its objects to readNote,
 * which reads the note's own fields and then fills its four point lists. Pitch points and
 * expression points have separate readers because their key names and value limits differ. The
 * small number helpers decide what a missing, non-numeric or non-finite field becomes, so NaN and
 * infinity never reach a note.
 */
#include "files/MpeJsonReader.h"

#include "platform/SafeText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
/** A JSON value as a number, as the framework converts it (strings parse, booleans are 0
    or 1); nothing for a missing key, an object or an array. */
std::optional<double> numberOf (const juce::var& v)
{
    if (v.isVoid() || v.isUndefined() || v.isObject() || v.isArray() || v.isMethod() || v.isBinaryData())
        return std::nullopt;
    return static_cast<double> (v);
}

/** A key that must be a number; a missing key counts as 0. */
std::optional<double> numberOrZero (const juce::var& v)
{
    // Asking for a key that an object lacks yields a void var, so void stands for missing here. An
    // object or array under the key still gives nothing, and the caller then leaves the note or
    // point out.
    return v.isVoid() ? std::optional<double> (0.0) : numberOf (v);
}

double finiteOr (const juce::var& v, double fallback)
{
    // Covers two cases with one fallback: no number at all, and NaN or infinity.
    const auto d = numberOf (v);
    return d && std::isfinite (*d) ? *d : fallback;
}

/** An integer field: the number truncated toward zero, clamped; `fallback` when missing
    or not finite. Truncation happens in double, so huge values never overflow an int. */
int integerIn (const juce::var& v, int lo, int hi, int fallback)
{
    const auto d = numberOf (v);
    if (! d || ! std::isfinite (*d))
        return fallback;
    return static_cast<int> (std::clamp (std::trunc (*d), static_cast<double> (lo), static_cast<double> (hi)));
}

void readPitchPoints (const juce::var& list, std::vector<PitchPoint>& points)
{
    const auto* array = list.getArray();
    if (array == nullptr)
        return;
    for (const auto& element : *array)
    {
        // The limit counts what the vector already holds. Elements past it are passed over without
        // an error.
        if (element.getDynamicObject() == nullptr || points.size() >= 10000)
            continue;
        const auto t = numberOrZero (element["time"]);
        const auto value = numberOrZero (element["pitchOffset"]);
        if (! t || ! value || ! std::isfinite (*t) || ! std::isfinite (*value))
            continue;
        PitchPoint p;
        p.t = std::clamp (*t, 0.0, 1.0);
        // Unlike an expression value, a pitch offset is not clamped to 0..1; it only has to be
        // finite.
        p.value = *value;
        p.hix = finiteOr (element["handleInX"], 0.0);
        p.hiy = finiteOr (element["handleInY"], 0.0);
        p.hox = finiteOr (element["handleOutX"], 0.0);
        p.hoy = finiteOr (element["handleOutY"], 0.0);
        p.broken = static_cast<bool> (element["handlesBroken"]);
        points.push_back (p);
    }
}

std::optional<NoteData> readNote (const juce::var& object)
{
    const auto noteNumber = numberOrZero (object["noteNumber"]);
    const auto start = numberOrZero (object["startBeat"]);
    if (! noteNumber || ! start || ! std::isfinite (*noteNumber) || ! std::isfinite (*start))
        return std::nullopt;

    NoteData note;
    // Clamped as a double before the cast, since casting an out-of-range double to int is
    // undefined: 60.9 gives 60, -3 gives 0 and 1e12 gives 127.
    note.nn = static_cast<int> (std::clamp (std::trunc (*noteNumber), 0.0, 127.0));
    note.start = std::max (0.0, *start);
    const auto length = finiteOr (object["lengthBeats"], 0.0);
    // finiteOr turns a missing or infinite length into 0, which then becomes 0.25 beat like any
    // other length that is not positive.
    note.len = length > 0.0 ? length : 0.25;
    note.vel = integerIn (object["velocity"], 1, 127, note.vel);
    note.relVel = integerIn (object["releaseVelocity"], 0, 127, note.relVel);
    // The test keeps NoteData's own default when the key is missing, where converting the void
    // value would give false.
    if (object.hasProperty ("ghosted"))
        note.ghosted = static_cast<bool> (object["ghosted"]);

    readPitchPoints (object["pitchPoints"], note.PP);
    readExpressionPoints (object, "pressurePoints", note.PressP);
    readExpressionPoints (object, "slidePoints", note.SlideP);
    readExpressionPoints (object, "panPoints", note.PanP);
    note.prEd = static_cast<bool> (object["prEd"]);
    note.slEd = static_cast<bool> (object["slEd"]);
    note.paEd = static_cast<bool> (object["paEd"]);
    return note;
}

} // namespace

void readExpressionPoints (const juce::var& object, const juce::Identifier& key, std::vector<PitchPoint>& points)
{
    const auto* array = object[key].getArray();
    if (array == nullptr)
        return;
    for (const auto& element : *array)
    {
        if (element.getDynamicObject() == nullptr || points.size() >= 10000)
            continue;
        const auto t = numberOrZero (element["t"]);
        const auto v = numberOrZero (element["v"]);
        if (! t || ! v || ! std::isfinite (*t) || ! std::isfinite (*v))
            continue;
        PitchPoint p;
        p.t = std::clamp (*t, 0.0, 1.0);
        p.value = std::clamp (*v, 0.0, 1.0);
        p.hix = finiteOr (element["hix"], 0.0);
        p.hiy = finiteOr (element["hiy"], 0.0);
        p.hox = finiteOr (element["hox"], 0.0);
        p.hoy = finiteOr (element["hoy"], 0.0);
        p.broken = static_cast<bool> (element["broken"]);
        points.push_back (p);
    }
}

namespace vt::files
{
NoteReadResult readMpeJsonText (const juce::String& text)
{
    NoteReadResult result;
    juce::var document;
    const auto parsed = vt::safetext::parseJson (text, document);
    if (parsed.failed())
    {
        result.error = parsed.getErrorMessage() == "JSON nested too deeply" ? parsed.getErrorMessage()
                                                                             : "not valid JSON: " + parsed.getErrorMessage();
        return result;
    }
    const auto* notes = document.getDynamicObject() != nullptr ? document["notes"].getArray() : nullptr;
    if (notes == nullptr)
        return result;

    for (const auto& element : *notes)
    {
        // Elements past the limit are neither read nor counted in skipped; elements that are not
        // objects are not counted either.
        if (result.notes.size() >= maxImportNotes)
            break;
        if (element.getDynamicObject() == nullptr)
            continue;
        if (auto note = readNote (element))
            result.notes.push_back (std::move (*note));
        else
            ++result.skipped;
    }
    return result;
}
} // namespace vt::files
