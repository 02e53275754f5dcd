#include "core/SamplerStateXml.h"

#include "core/StateXmlValues.h"
#include "instruments/sampler/BuiltInSampler.h"
#include "platform/AudioFileReaders.h"

#include <filesystem>
#include <system_error>

namespace vt::state
{
namespace
{
// The sampler's settings at construction: what a missing attribute reads as.
constexpr double defaultAttack = 0.005, defaultHold = 0.0, defaultDecay = 0.1, defaultSustain = 1.0, defaultRelease = 0.05;
constexpr double defaultCutoff = 20000.0, defaultResonance = 0.0;
constexpr int defaultFilterType = 1;

void writeRegion (xml::Writer& w, const SamplerRegion& r)
{
    setInt (w, "loopMode", r.loopMode);
    setInt (w, "loopStart", r.loopStart);
    setInt (w, "loopEnd", r.loopEnd);
    setInt (w, "crossfade", r.crossfadeLength);
    setInt (w, "startMarker", r.startMarker);
    setInt (w, "endMarker", r.endMarker);
    setInt (w, "rootNote", r.rootNote);
}

/** The region the element names; a missing attribute keeps the value in `defaults`. */
SamplerRegion readRegion (const xml::Element& e, SamplerRegion defaults)
{
    SamplerRegion r;
    r.loopMode = getInt (e, "loopMode", defaults.loopMode);
    r.loopStart = getInt (e, "loopStart", defaults.loopStart);
    r.loopEnd = getInt (e, "loopEnd", defaults.loopEnd);
    r.crossfadeLength = getInt (e, "crossfade", defaults.crossfadeLength);
    r.startMarker = getInt (e, "startMarker", defaults.startMarker);
    r.endMarker = getInt (e, "endMarker", defaults.endMarker);
    r.rootNote = getInt (e, "rootNote", defaults.rootNote);
    return r;
}

bool isRegularFile (const juce::String& path)
{
    // Only a file a musician could have loaded: never a device, a pipe or a folder, which
    // could block the message thread or read without end.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::path (path.toStdString()), error) && ! error;
}
} // namespace

void writeSamplerState (xml::Writer& w, const BuiltInSampler& s, const SamplerFileRecord* unapplied)
{
    w.startElement ("Sampler");
    setInt (w, "octave", s.getOctave());
    setInt (w, "semitones", s.getSemitones());
    setFloat (w, "levelDb", s.getLevelDb());
    setBool (w, "hermite", s.isHermite());
    setDouble (w, "attack", s.getAttack());
    setDouble (w, "hold", s.getHold());
    setDouble (w, "decay", s.getDecay());
    setDouble (w, "sustain", s.getSustain());
    setDouble (w, "release", s.getRelease());
    setBool (w, "filterOn", s.isFilterEnabled());
    setInt (w, "filterType", s.getFilterType());
    setDouble (w, "cutoff", s.getFilterCutoff());
    setDouble (w, "resonance", s.getFilterResonance());
    if (const auto* sample = s.getCurrentSample(); sample != nullptr && sample->filePath.isNotEmpty())
    {
        w.attribute ("path", sample->filePath);
        writeRegion (w, sample->getRegion());
    }
    else if (sample == nullptr && unapplied != nullptr)
    {
        w.attribute ("path", unapplied->path);
        writeRegion (w, unapplied->region);
    }
    w.endElement();
}

std::unique_ptr<SamplerSample> readSamplerFile (const juce::String& path, juce::String& problem)
{
    problem = {};
    if (! isRegularFile (path))
    {
        problem = "File not found";
        return nullptr;
    }
    std::unique_ptr<SamplerSample> sample;
    if (auto reader = vt::platform::createAudioFileReader (juce::File (path)))
        sample = SamplerSample::fromReader (*reader, SamplerSample::nameFromPath (path));
    if (sample == nullptr)
    {
        problem = "Unreadable audio file";
        return nullptr;
    }
    sample->filePath = path;
    return sample;
}

std::optional<SamplerFileRecord> readSamplerState (const xml::Element& e, BuiltInSampler& s)
{
    // The setters clamp their own ranges; values that are not finite never reach them.
    s.setOctave (getInt (e, "octave", 0));
    s.setSemitones (getInt (e, "semitones", 0));
    s.setLevelDb (finiteOr (getFloat (e, "levelDb", 0.0f), 0.0f));
    s.setInterpolation (getBool (e, "hermite", true));
    s.setAttack (finiteOr (getDouble (e, "attack", defaultAttack), defaultAttack));
    s.setHold (finiteOr (getDouble (e, "hold", defaultHold), defaultHold));
    s.setDecay (finiteOr (getDouble (e, "decay", defaultDecay), defaultDecay));
    s.setSustain (finiteOr (getDouble (e, "sustain", defaultSustain), defaultSustain));
    s.setRelease (finiteOr (getDouble (e, "release", defaultRelease), defaultRelease));
    s.setFilterEnabled (getBool (e, "filterOn", true));
    s.setFilterType (getInt (e, "filterType", defaultFilterType));
    s.setFilterCutoff (finiteOr (getDouble (e, "cutoff", defaultCutoff), defaultCutoff));
    s.setFilterResonance (finiteOr (getDouble (e, "resonance", defaultResonance), defaultResonance));

    const auto path = e.getStringAttribute ("path");
    if (path.isEmpty())
    {
        s.clearSample();
        return std::nullopt;
    }
    if (const auto* current = s.getCurrentSample(); current != nullptr && current->filePath == path)
    {
        // The file already sounds (a host's undo, or its compare of two states): only the
        // region may differ, and the file is not read again.
        s.setWholeRegion (readRegion (e, current->getRegion()));
        return std::nullopt;
    }
    SamplerFileRecord record;
    record.path = path;
    if (auto sample = readSamplerFile (path, record.problem))
    {
        // Complete, region and all, before the audio thread can see it.
        sample->setRegion (readRegion (e, sample->getRegion()));
        s.publishSample (std::move (sample));
        return std::nullopt;
    }
    s.clearSample();
    record.region = readRegion (e, SamplerRegion {});
    return record;
}
} // namespace vt::state
