// Writes the exports that tests/files/check_with_independent_readers.py reads with other
// programs. Runs only when that script asks for it (VT_EXPORT_FIXTURE_DIR names the folder).
#include "files/MidiExportFiles.h"
#include "files/OfflineRender.h"
#include "files/SafeFileWrite.h"
#include "instruments/synth/BuiltInSynth.h"

#include <cmath>

#include <gtest/gtest.h>

namespace
{
std::vector<NoteData> fixtureSketch()
{
    NoteData a;
    a.nn = 60;
    a.start = 2.0;
    a.len = 1.0;
    NoteData b;
    b.nn = 64;
    b.start = 0.0;
    b.len = 1.0;
    b.vel = 90;
    b.PP = { { 0.0, 0.0 }, { 1.0, 2.4 } };
    NoteData ghost;
    ghost.nn = 67;
    ghost.start = 0.5;
    ghost.ghosted = true;
    return { a, b, ghost };
}

TEST (ExportFixtures, WriteForIndependentReaders)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VT_EXPORT_FIXTURE_DIR", {});
    if (dir.isEmpty())
        GTEST_SKIP() << "only for the independent-reader check";
    const juce::File folder (dir);
    ASSERT_TRUE (folder.createDirectory());
    const auto notes = fixtureSketch();
    ASSERT_TRUE (vt::files::replaceFileContents (folder.getChildFile ("plain.mid"), vt::files::plainMidiExportBytes (notes, 0, 12)));
    ASSERT_TRUE (vt::files::replaceFileContents (folder.getChildFile ("wheel.mid"), vt::files::plainMidiExportBytes (notes, 1, 12)));
    ASSERT_TRUE (vt::files::replaceFileContents (folder.getChildFile ("mpe.mid"), vt::files::mpeMidiExportBytes (notes, 48)));
    // A four-beat vibrato whose 0.05-beat samples sum to a hair under the note's end.
    NoteData vibrato;
    vibrato.nn = 60;
    vibrato.start = 0.5;
    vibrato.len = 4.0;
    for (int k = 0; k <= 32; ++k)
        vibrato.PP.emplace_back (k / 32.0, 0.52 * std::cos (juce::MathConstants<double>::twoPi * 4.0 * k / 32.0));
    ASSERT_TRUE (vt::files::replaceFileContents (folder.getChildFile ("vibrato.mid"), vt::files::plainMidiExportBytes ({ vibrato }, 0, 12)));
    vt::files::MpeExportOptions narrow;
    narrow.memberBendRange = 24;
    narrow.includePressure = false;
    narrow.includePan = false;
    ASSERT_TRUE (vt::files::replaceFileContents (folder.getChildFile ("mpe24.mid"), vt::files::mpeMidiExportBytes (notes, narrow)));

    BuiltInSynth synth;
    synth.setSampleRate (44100.0);
    RenderSettings settings;
    settings.endBeat = 16.0;
    settings.tailSeconds = 0.0;
    ASSERT_TRUE (renderSketchToWav (folder.getChildFile ("render.wav"),
                                    [&synth] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { synth.renderNextBlock (b, m); },
                                    notes, settings));

    // At 90 BPM a beat is 29,400 frames: a note from beat 0.5 to 1.5 sounds from 14,700 to
    // 44,100 and one from beat 2 to 2.25 from 58,800 to 66,150. The instrument is a gate: 0.5
    // while any note is held, so the file shows each note's own samples.
    RenderSettings gateSettings;
    gateSettings.tempoBpm = 90.0;
    gateSettings.endBeat = 4.0;
    gateSettings.tailSeconds = 0.0;
    int held = 0;
    const auto gate = [&held] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) {
        auto next = m.cbegin();
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            for (; next != m.cend() && (*next).samplePosition <= i; ++next)
            {
                const auto message = (*next).getMessage();
                held += message.isNoteOn() ? 1 : message.isNoteOff() ? -1 : 0;
            }
            for (int c = 0; c < b.getNumChannels(); ++c)
                b.setSample (c, i, held > 0 ? 0.5f : 0.0f);
        }
    };
    NoteData first;
    first.id = 1;
    first.nn = 60;
    first.start = 0.5;
    first.len = 1.0;
    NoteData second = first;
    second.id = 2;
    second.nn = 62;
    second.start = 2.0;
    second.len = 0.25;
    ASSERT_TRUE (renderSketchToWav (folder.getChildFile ("gate90.wav"), gate, { first, second }, gateSettings));
}
} // namespace
