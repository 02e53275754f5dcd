/*
 * Converts LFO presets and waveforms to and from JSON and finds the folder they are kept in.
 * Writing turns each point list into an array of small objects. Reading reverses that and then
 * passes every list through one sanitising step, so callers get finite, clamped and time-ordered
 * points whatever the text held. The folder comes from a process-wide override if one is set,
 * otherwise from the user's folders.
 */
#include "generators/lfo/LfoPresetFiles.h"

#include "generators/files/UserTextFiles.h"
#include "platform/SafeText.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::File& presetsOverride()
{
    static juce::File folder;
    return folder;
}

double finiteOr (const juce::var& v, double fallback)
{
    const double d = v;
    return std::isfinite (d) ? d : fallback;
}
} // namespace

juce::File getLfoPresetsFolder()
{
    // Works on a copy, so falling back to the default location never sets the override.
    auto folder = presetsOverride();
    if (folder == juce::File())
    {
        const auto documents = vt::platform::documentsFolder();
        // Without a Documents folder the presets live beside the other user files.
        folder = documents == juce::File() ? vt::platform::appDataFolder().getChildFile ("LFO Presets")
                                           : documents.getChildFile ("Veltrancio").getChildFile ("LFO Presets");
    }
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::var lfoPointsToVar (const std::vector<PitchPoint>& points)
{
    // An empty list becomes a void value, which lfoPointsFromVar reads back as no points.
    if (points.empty())
        return {};
    juce::Array<juce::var> arr;
    for (const auto& p : points)
    {
        auto obj = std::make_unique<juce::DynamicObject>();
        obj->setProperty ("t", p.t);
        obj->setProperty ("v", p.value);
        obj->setProperty ("hix", p.hix);
        obj->setProperty ("hiy", p.hiy);
        obj->setProperty ("hox", p.hox);
        obj->setProperty ("hoy", p.hoy);
        obj->setProperty ("hb", p.broken);
        // The var takes over the released object and shares it by reference count.
        arr.add (juce::var (obj.release()));
    }
    return arr;
}

std::vector<PitchPoint> lfoPointsFromVar (const juce::var& v)
{
    std::vector<PitchPoint> points;
    const auto* arr = v.getArray();
    if (arr == nullptr)
        return points;
    points.reserve (static_cast<size_t> (arr->size()));
    for (const auto& e : *arr)
    {
        PitchPoint p;
        // An element that is not an object still yields a point with default values, so the count
        // matches the array.
        if (e.getDynamicObject() != nullptr)
        {
            p.t = e.getProperty ("t", 0.0);
            p.value = e.getProperty ("v", 0.0);
            p.hix = e.getProperty ("hix", 0.0);
            p.hiy = e.getProperty ("hiy", 0.0);
            p.hox = e.getProperty ("hox", 0.0);
            p.hoy = e.getProperty ("hoy", 0.0);
            p.broken = e.getProperty ("hb", false);
        }
        points.push_back (p);
    }
    return points;
}

namespace vt::lfo
{
std::vector<PitchPoint> sanitiseImportedPoints (std::vector<PitchPoint> pts, double lo, double hi)
{
    // Has to come first: a NaN would pass through the clamp and break the ordering the sort relies
    // on.
    std::erase_if (pts, [] (const PitchPoint& p) { return ! std::isfinite (p.t) || ! std::isfinite (p.value); });
    for (auto& p : pts)
    {
        // A bad handle is only flattened to 0; the point itself is still usable.
        for (double* h : { &p.hix, &p.hiy, &p.hox, &p.hoy })
            if (! std::isfinite (*h))
                *h = 0.0;
        p.t = std::clamp (p.t, 0.0, 1.0);
        p.value = std::clamp (p.value, lo, hi);
        p.org = false;
    }
    // The stable sort keeps points with equal times in file order, so a vertical step is not
    // turned round.
    std::stable_sort (pts.begin(), pts.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    // Cutting after the sort drops the latest points, not whichever came last in the file.
    if (pts.size() > maxImportedPoints)
        pts.resize (maxImportedPoints);
    return pts;
}

juce::String presetToJson (const LfoPreset& p)
{
    auto obj = std::make_unique<juce::DynamicObject>();
    obj->setProperty ("version", 2);
    obj->setProperty ("cycles", p.cycles);
    obj->setProperty ("depth", p.depth);
    obj->setProperty ("tiedEndpoints", p.tiedEndpoints);
    obj->setProperty ("perpMode", p.perpMode);
    obj->setProperty ("shape", lfoPointsToVar (p.shape));
    obj->setProperty ("depthEnv", lfoPointsToVar (p.depthEnv));
    obj->setProperty ("speedEnv", lfoPointsToVar (p.speedEnv));
    return juce::JSON::toString (juce::var (obj.release()), false, 15);
}

std::optional<LfoPreset> presetFromJson (const juce::String& text)
{
    const auto v = vt::safetext::parseJson (text);
    if (v.getDynamicObject() == nullptr) // arrays count as objects to the framework
        return std::nullopt;
    LfoPreset p;
    // A missing or non-finite value takes the default before clamping, since clamp would hand a
    // NaN on. A stored 100 cycles becomes 64.
    p.cycles = std::clamp (finiteOr (v.getProperty ("cycles", 4.0), 4.0), 0.1, 64.0);
    p.depth = std::clamp (finiteOr (v.getProperty ("depth", 2.0), 2.0), 0.0, 12.0);
    p.tiedEndpoints = v.getProperty ("tiedEndpoints", true);
    p.perpMode = v.getProperty ("perpMode", false);
    p.shape = sanitiseImportedPoints (lfoPointsFromVar (v.getProperty ("shape", {})), -1.0, 1.0);
    // Each list has its own range: shapes swing both ways, while depth and speed factors cannot be
    // negative.
    p.depthEnv = sanitiseImportedPoints (lfoPointsFromVar (v.getProperty ("depthEnv", {})), 0.0, 1.0);
    p.speedEnv = sanitiseImportedPoints (lfoPointsFromVar (v.getProperty ("speedEnv", {})), 0.0, maxSpeedFactor);
    return p;
}

juce::String waveformToJson (const std::vector<PitchPoint>& points)
{
    auto obj = std::make_unique<juce::DynamicObject>();
    // An empty list is written as an empty array: the reader needs an array to take the file.
    obj->setProperty ("points", points.empty() ? juce::var (juce::Array<juce::var>()) : lfoPointsToVar (points));
    obj->setProperty ("version", 1);
    return juce::JSON::toString (juce::var (obj.release()), false, 15);
}

std::optional<std::vector<PitchPoint>> waveformFromJson (const juce::String& text)
{
    const auto v = vt::safetext::parseJson (text);
    // An empty array is accepted as a waveform without points; a missing or non-array "points"
    // rejects the text.
    if (v.getDynamicObject() == nullptr || ! v.getProperty ("points", {}).isArray())
        return std::nullopt;
    return sanitiseImportedPoints (lfoPointsFromVar (v.getProperty ("points", {})), -1.0, 1.0);
}

juce::File withExtension (const juce::File& f, const juce::String& ext)
{
    return f.withFileExtension (ext);
}

juce::Array<juce::File> listUserPresets (const juce::File& folder)
{
    // Lists files directly in the folder and does not search subfolders.
    return folder.findChildFiles (juce::File::findFiles, false, "*.vtlfop");
}

// Passing an empty File clears the override and brings the default folder back.
void setPresetsFolderOverride (const juce::File& folder) { presetsOverride() = folder; }
} // namespace vt::lfo
