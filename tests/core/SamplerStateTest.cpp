// The built-in sampler's sample and settings in the saved state: a saved sound comes back
// whole and plays, an older state leaves the sampler alone, and a file that is gone is said
// and kept for the next save.
#include "StateTestSketch.h"
#include "core/SamplerNotice.h"
#include "core/VeltrancioAudioProcessor.h"
#include "support/ClaimedLengthWav.h"
#include "support/FloatWavBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** A mono 441 Hz sine (its root detects as A4, 69) of 8820 frames at 44.1 kHz. */
juce::File writeTone (const juce::File& file)
{
    // One cycle is 44100 / 441 = 100 frames, so the file holds 88.2 cycles in 0.2 s. 441 Hz lies
    // about 4 cents above A4, which makes 69 the nearest note.
    std::vector<float> frames (8820);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * static_cast<double> (i) / 44100.0));
    const auto bytes = vt::test::floatWavBytes (frames);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns a file.
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

/** Every setting the sampler panel shows, away from the defaults. */
void setEverySetting (BuiltInSampler& s)
{
    // The values lie inside the ranges the damaged-values test below shows, so nothing is clamped
    // on the way in. 0.4, 0.8 and 0.3 have no exact binary form, so the saved state must carry
    // enough digits for them to compare equal again.
    s.setOctave (2);
    s.setSemitones (-5);
    s.setLevelDb (-7.5f);
    s.setInterpolation (false);
    s.setAttack (0.25);
    s.setHold (0.125);
    s.setDecay (1.5);
    s.setSustain (0.4);
    s.setRelease (0.8);
    s.setFilterEnabled (false);
    s.setFilterType (3);
    s.setFilterCutoff (1234.5);
    s.setFilterResonance (0.3);
}

// A snapshot of the sampler's panel settings that compares in one step. The sample and its region
// are not in it; the tests compare those separately. It is filled by position, here and in the
// damaged-values test, so the member order must match both lists.
struct Settings
{
    int octave, semitones;
    float levelDb;
    bool hermite;
    double attack, hold, decay, sustain, release;
    bool filterOn;
    int filterType;
    double cutoff, resonance;
    // Compares member by member and exactly, without a tolerance. A NaN in any member would make
    // the snapshot unequal even to itself.
    bool operator== (const Settings&) const = default;
};

// Reads the settings back through the getters, in the order Settings declares them. Two neighbours
// of the same type swapped here would still compile, and would go unnoticed wherever both sides of
// a comparison come from this function.
Settings settingsOf (const BuiltInSampler& s)
{
    return { s.getOctave(), s.getSemitones(), s.getLevelDb(), s.isHermite(), s.getAttack(), s.getHold(), s.getDecay(),
             s.getSustain(), s.getRelease(), s.isFilterEnabled(), s.getFilterType(), s.getFilterCutoff(), s.getFilterResonance() };
}

// Loads a state and checks that the processor accepted it. The flag is cleared first, because an
// earlier restore of the same processor may have left it true. The fatal assertion leaves just
// this helper, so a test carries on after a failed restore.
void restore (VeltrancioAudioProcessor& p, const juce::MemoryBlock& state)
{
    p.stateRestored.store (false);
    p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_TRUE (p.stateRestored.load());
}

/** The loudest sample of a one-second note on the first member channel. */
float notePeak (BuiltInSampler& s)
{
    // The rate equals the buffer's 44100 frames, which makes the render one second long. No
    // note-off is queued, so the key stays down throughout and even the 0.25 s attack of
    // setEverySetting completes.
    s.setSampleRate (44100.0);
    juce::AudioBuffer<float> audio (2, 44100);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    s.renderNextBlock (audio, midi);
    return audio.getMagnitude (0, audio.getNumSamples());
}
} // namespace

// Changes the sampler in one processor, saves it and restores into a fresh one, so whatever
// matches afterwards must have travelled through the state. The closing comparison of two saves
// also catches a value that is read back but written differently the second time.
TEST (SamplerState, TheSampleItsRegionAndEverySettingComeBackAndPlay)
{
    const vt::test::TempFolder temp;
    const auto tone = writeTone (temp.get().getChildFile ("tone.wav"));

    VeltrancioAudioProcessor saved;
    auto& s = saved.builtInSampler;
    ASSERT_TRUE (s.loadSampleFile (tone.getFullPathName()));
    setEverySetting (s);
    s.setLoopMode (2);
    s.setLoopPoints (1000, 3000);
    s.setPlayRegion (200, 4000);
    s.setCrossfadeLength (300);
    // Must differ from the 69 that detection finds in the tone: a restore that loads the file and
    // forgets the saved root would otherwise pass.
    s.setRootNote (57);
    saved.useSamplerMode.store (true);
    // Taken after the last setter, so the expected region is what the sampler made of the numbers
    // above, not the numbers themselves.
    const auto savedRegion = s.getCurrentSample()->getRegion();

    VeltrancioAudioProcessor reopened;
    restore (reopened, vt::test::saveState (saved));
    const auto& r = reopened.builtInSampler;
    EXPECT_TRUE (reopened.useSamplerMode.load());
    ASSERT_TRUE (r.hasSample()) << "the sample is loaded back";
    EXPECT_TRUE (r.sampleLoaded());
    EXPECT_EQ (r.getSampleName(), "tone");
    EXPECT_EQ (r.getCurrentSample()->filePath, tone.getFullPathName());
    EXPECT_EQ (r.getCurrentSample()->length, 8820);
    EXPECT_TRUE (r.getCurrentSample()->getRegion() == savedRegion) << "loop, markers, crossfade and root";
    EXPECT_EQ (r.getCurrentSample()->getRegion().rootNote, 57) << "the musician's root, not the detected 69";
    EXPECT_TRUE (settingsOf (r) == settingsOf (s));
    EXPECT_TRUE (vt::core::samplerFileProblem (reopened).isEmpty());
    EXPECT_TRUE (vt::core::samplerStatusNotice (reopened, true).isEmpty());
    // The tone peaks at 0.5 and -7.5 dB is a factor of about 0.42, which gives about 0.21. The
    // bound of 0.05 leaves room for velocity and envelope, yet fails on silence.
    EXPECT_GT (notePeak (reopened.builtInSampler), 0.05f) << "a note sounds";

    // Saved again, the same document comes out.
    EXPECT_EQ (vt::test::saveState (reopened), vt::test::saveState (saved));
}

// A host restores its state on undo and when it compares two: the file that already sounds is
// not read again (a long sample would hold the window up and cut the sounding notes), and the
// restored region still takes effect.
TEST (SamplerState, ARestoreOfTheFileAlreadyLoadedKeepsItsSampleAndTakesTheRegion)
{
    const vt::test::TempFolder temp;
    const auto tone = writeTone (temp.get().getChildFile ("tone.wav"));
    VeltrancioAudioProcessor saved;
    ASSERT_TRUE (saved.builtInSampler.loadSampleFile (tone.getFullPathName()));
    saved.builtInSampler.setRootNote (57);
    // Both states name the same file and differ in the region: root 57 here, root 62 and loop mode
    // 1 in the second. The second restore therefore has something to apply without any need to
    // read the file.
    const auto first = vt::test::saveState (saved);
    saved.builtInSampler.setRootNote (62);
    saved.builtInSampler.setLoopMode (1);
    const auto second = vt::test::saveState (saved);

    VeltrancioAudioProcessor p;
    restore (p, first);
    ASSERT_TRUE (p.builtInSampler.hasSample());
    // Kept as an address to compare later: the same pointer after the second restore means the
    // sample object was kept, not replaced by an equal one.
    const auto* sample = p.builtInSampler.getCurrentSample();
    ASSERT_TRUE (tone.replaceWithText ("no longer audio")); // read again, it would fail
    restore (p, second);
    ASSERT_TRUE (p.builtInSampler.hasSample()) << "the sound that was there stays";
    EXPECT_EQ (p.builtInSampler.getCurrentSample(), sample);
    EXPECT_TRUE (p.builtInSampler.getCurrentSample()->getRegion() == saved.builtInSampler.getCurrentSample()->getRegion());
    EXPECT_EQ (p.builtInSampler.getCurrentSample()->getRegion().rootNote, 62);
    EXPECT_TRUE (vt::core::samplerFileProblem (p).isEmpty());
}

// The processor first gets a sample and settings away from the defaults, so a reset by the older
// documents would show. Both of those lack a Sampler element but carry useSamplerMode, and either
// root name is accepted.
TEST (SamplerState, ADocumentWithoutTheSamplerLeavesItAsItWas)
{
    const vt::test::TempFolder temp;
    const auto tone = writeTone (temp.get().getChildFile ("tone.wav"));
    VeltrancioAudioProcessor saved;
    ASSERT_TRUE (saved.builtInSampler.loadSampleFile (tone.getFullPathName()));
    setEverySetting (saved.builtInSampler);

    VeltrancioAudioProcessor p;
    restore (p, vt::test::saveState (saved));
    ASSERT_TRUE (p.builtInSampler.hasSample());
    const auto* sample = p.builtInSampler.getCurrentSample();

    // Documents written before the sampler was saved: its sample and settings stay.
    for (const char* older : { R"(<Veltrancio useSamplerMode="1"/>)", R"(<Corvinel editorW="900" useSamplerMode="1"><Notes/></Corvinel>)" })
    {
        SCOPED_TRACE (older);
        restore (p, vt::test::containerFor (older));
        EXPECT_EQ (p.builtInSampler.getCurrentSample(), sample);
        EXPECT_TRUE (settingsOf (p.builtInSampler) == settingsOf (saved.builtInSampler));
        EXPECT_TRUE (p.useSamplerMode.load());
    }
}

TEST (SamplerState, AFileThatCannotBeReadIsSaidAndKeptForTheNextSave)
{
    const vt::test::TempFolder temp;
    // A directory with an audio file's name: the path exists, so a plain existence check would let
    // it through.
    const auto folder = temp.get().getChildFile ("kit.wav");
    ASSERT_TRUE (folder.createDirectory());
    const auto text = temp.get().getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));
    const auto gone = temp.get().getChildFile ("gone.wav").getFullPathName();

    // One path as a state might hold it, with the two texts expected for it: the short problem,
    // and the status line that adds the consequence and the full path.
    struct Case
    {
        // Only the text file gets as far as being called unreadable. The missing path, the
        // directory, the relative path and the device, which is no regular file even where it
        // exists, all count as not found.
        juce::String path, problem, status;
    } cases[] = {
        { gone, "gone.wav: File not found", "Sample gone.wav not found: the sampler is silent (" + gone + ")" },
        { folder.getFullPathName(), "kit.wav: File not found", "Sample kit.wav not found: the sampler is silent (" + folder.getFullPathName() + ")" },
        { "samples/kick.wav", "kick.wav: File not found", "Sample kick.wav not found: the sampler is silent (samples/kick.wav)" },
        { "/dev/zero", "zero: File not found", "Sample zero not found: the sampler is silent (/dev/zero)" },
        { text.getFullPathName(), "notes.wav: Unreadable audio file",
          "Sample notes.wav not readable as audio: the sampler is silent (" + text.getFullPathName() + ")" },
    };
    const auto tone = writeTone (temp.get().getChildFile ("tone.wav"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        VeltrancioAudioProcessor p;
        // With a working sound in place beforehand, the missing sample after the restore shows
        // that the restore removed it, not that there was none to begin with.
        ASSERT_TRUE (p.builtInSampler.loadSampleFile (tone.getFullPathName())); // the sound before the load
        juce::XmlElement element ("Veltrancio");
        element.setAttribute ("useSamplerMode", 1);
        auto* sampler = element.createNewChildElement ("Sampler");
        sampler->setAttribute ("octave", 1);
        sampler->setAttribute ("path", c.path);
        // No sample gets loaded that these numbers could be fitted to, so they have to be carried
        // as they are until the next save.
        sampler->setAttribute ("loopMode", 1);
        sampler->setAttribute ("loopStart", 10);
        sampler->setAttribute ("loopEnd", 20);
        sampler->setAttribute ("rootNote", 50);
        restore (p, vt::test::containerFor (element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())));

        EXPECT_FALSE (p.builtInSampler.hasSample()) << "the loaded state's sound is not the one before it";
        EXPECT_FALSE (p.builtInSampler.sampleLoaded());
        EXPECT_EQ (p.builtInSampler.getOctave(), 1) << "the settings still apply";
        EXPECT_EQ (vt::core::samplerFileProblem (p), c.problem);
        // The notice is the same whichever value the second argument has, so a missing file is
        // reported in both situations.
        EXPECT_EQ (vt::core::samplerStatusNotice (p, false), c.status);
        EXPECT_EQ (vt::core::samplerStatusNotice (p, true), c.status);

        // Saved now, the file and its region are kept, so the sound is not lost for good.
        const auto resaved = vt::test::saveState (p);
        // A second processor knows nothing but the saved state, so the path and region it reports
        // must have been written there. Its own save then has to equal the first, so that repeated
        // opening and saving loses nothing.
        VeltrancioAudioProcessor again;
        restore (again, resaved);
        ASSERT_TRUE (again.unappliedSamplerFile.has_value());
        EXPECT_EQ (again.unappliedSamplerFile->path, c.path);
        EXPECT_EQ (again.unappliedSamplerFile->region.loopStart, 10);
        EXPECT_EQ (again.unappliedSamplerFile->region.rootNote, 50);
        EXPECT_EQ (vt::test::saveState (again), resaved);

        // A sample loaded by hand ends the complaint, and is what the next save keeps.
        ASSERT_TRUE (p.builtInSampler.loadSampleFile (tone.getFullPathName()));
        EXPECT_TRUE (vt::core::samplerFileProblem (p).isEmpty());
        EXPECT_TRUE (vt::core::samplerStatusNotice (p, true).isEmpty());
        // The hand-loaded file must have replaced the failed path in the state: a leftover entry
        // would leave this processor without a sample.
        VeltrancioAudioProcessor loaded;
        restore (loaded, vt::test::saveState (p));
        ASSERT_TRUE (loaded.builtInSampler.hasSample());
        EXPECT_EQ (loaded.builtInSampler.getCurrentSample()->filePath, tone.getFullPathName());
    }

    // The file back where the state says: the kept state loads it, with its region.
    VeltrancioAudioProcessor p;
    // The path still leads nowhere at the first restore, so the state saved next holds a file that
    // could not be loaded.
    juce::XmlElement element ("Veltrancio");
    auto* sampler = element.createNewChildElement ("Sampler");
    sampler->setAttribute ("path", gone);
    sampler->setAttribute ("loopMode", 1);
    sampler->setAttribute ("loopStart", 10);
    sampler->setAttribute ("loopEnd", 20);
    restore (p, vt::test::containerFor (element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())));
    const auto kept = vt::test::saveState (p);
    ASSERT_TRUE (tone.copyFileTo (juce::File (gone)));
    // The same processor gets the same path again, now with a file behind it. The restore must try
    // the file once more and not take the unchanged path for one already dealt with.
    restore (p, kept);
    ASSERT_TRUE (p.builtInSampler.hasSample());
    EXPECT_EQ (p.builtInSampler.getCurrentSample()->getRegion().loopStart, 10);
    EXPECT_EQ (p.builtInSampler.getCurrentSample()->getRegion().loopEnd, 20);
    EXPECT_TRUE (vt::core::samplerFileProblem (p).isEmpty());
}

// A take whose header still carries the recorder's placeholder length (or a minute's claim)
// once came back from the state as minutes of silence, in the lender and again in a borrower's
// copy. Each holds the frames the file holds.
TEST (SamplerState, ATakeWhoseHeaderClaimsMoreComesBackAsLongAsItIsInTheLenderAndTheBorrower)
{
    const vt::test::TempFolder temp;
    constexpr int held = 4410;
    // Both files hold the same recorded tone and differ only in the length their header claims, so
    // a difference in the loaded length can come only from that claim.
    const auto writeTake = [&] (const char* name, std::uint32_t claim) {
        const auto bytes = vt::test::recordingClaiming (vt::test::recordedTone (held), claim);
        const auto file = temp.get().getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    };
    const auto placeholder = writeTake ("placeholder.wav", vt::test::placeholderLength);
    // A minute at 44100 frames a second is 2,646,000 frames, 600 times the 4410 the file holds;
    // the claim is twice that number.
    const auto minute = writeTake ("minute.wav", 2'646'000u * 2u);
    // Takes the larger of the stated length and the frames in the buffer, so that either one being
    // too long fails the test. Without a sample it gives -1, which cannot equal the held count.
    const auto heldFrames = [] (const BuiltInSampler& s) {
        const auto* sample = s.getCurrentSample();
        return sample == nullptr ? -1 : std::max (sample->length, sample->data.getNumSamples());
    };

    VeltrancioAudioProcessor saved;
    saved.useSamplerMode.store (true);
    ASSERT_TRUE (saved.builtInSampler.loadSampleFile (placeholder.getFullPathName()));
    EXPECT_EQ (heldFrames (saved.builtInSampler), held) << "by hand";

    VeltrancioAudioProcessor lender, borrower;
    restore (lender, vt::test::saveState (saved));
    EXPECT_EQ (heldFrames (lender.builtInSampler), held) << "from the saved state";
    // Nobody set a loop, so this end comes from loading the file. It must follow the frames held,
    // or a loop would run on into silence.
    EXPECT_EQ (lender.builtInSampler.getCurrentSample()->getRegion().loopEnd, held);
    EXPECT_GT (notePeak (lender.builtInSampler), 0.05f) << "the take sounds";

    // The borrower gets its sample from the lender, not from a state of its own, so its length is
    // checked apart from the lender's.
    borrower.linkSynthFrom (&lender);
    EXPECT_EQ (heldFrames (borrower.builtInSampler), held) << "the borrower's copy";

    // Loaded again while the borrower holds its copy, from a state and by hand.
    ASSERT_TRUE (saved.builtInSampler.loadSampleFile (minute.getFullPathName()));
    restore (lender, vt::test::saveState (saved));
    // Both takes are 4410 frames long, so the length alone could not tell whether the new file was
    // loaded; the name does.
    EXPECT_EQ (lender.builtInSampler.getSampleName(), "minute");
    EXPECT_EQ (heldFrames (lender.builtInSampler), held);
    ASSERT_TRUE (lender.builtInSampler.loadSampleFile (placeholder.getFullPathName()));
    EXPECT_EQ (heldFrames (lender.builtInSampler), held);
    // Linking once more hands the lender's current sample over; the name check then shows that the
    // borrower no longer holds its earlier copy.
    borrower.linkSynthFrom (&lender);
    EXPECT_EQ (borrower.builtInSampler.getSampleName(), "placeholder");
    EXPECT_EQ (heldFrames (borrower.builtInSampler), held);
    borrower.unlinkSynth();
}

// The path is good and everything else in the element is out of range or not a number, so the
// sample loads and the values alone are put to the test. Interpolation and the filter switch are
// left out of the element and are expected to be on.
TEST (SamplerState, DamagedValuesAreClampedIntoWhatThePanelOffers)
{
    const vt::test::TempFolder temp;
    const auto tone = writeTone (temp.get().getChildFile ("tone.wav"));
    juce::XmlElement element ("Veltrancio");
    auto* sampler = element.createNewChildElement ("Sampler");
    sampler->setAttribute ("path", tone.getFullPathName());
    // Given as text because that is how attributes are stored, which also allows nan, inf and
    // 1e300.
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>> {
             { "octave", "99" }, { "semitones", "-99" }, { "levelDb", "nan" }, { "attack", "1e300" }, { "hold", "-4" },
             { "decay", "inf" }, { "sustain", "7" }, { "release", "0" }, { "filterType", "12" }, { "cutoff", "-inf" },
             { "resonance", "2" }, { "loopMode", "9" }, { "loopStart", "-50" }, { "loopEnd", "99999999" },
             { "crossfade", "100000" }, { "startMarker", "9000" }, { "endMarker", "-3" }, { "rootNote", "300" } })
        sampler->setAttribute (name, value);
    VeltrancioAudioProcessor p;
    restore (p, vt::test::containerFor (element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())));

    const auto& s = p.builtInSampler;
    // Finite values go to the nearest limit: octave 99 to 3, semitones -99 to -24, attack 1e300 to
    // 5, release 0 to 0.001. Values that are not finite get a fallback instead: level nan becomes
    // 0, decay inf becomes 0.1, and cutoff -inf becomes 20000, not the lowest cutoff.
    const Settings expected { 3, -24, 0.0f, true, 5.0, 0.0, 0.1, 1.0, 0.001, true, 4, 20000.0, 1.0 };
    EXPECT_TRUE (settingsOf (s) == expected);
    ASSERT_TRUE (s.hasSample());
    const auto r = s.getCurrentSample()->getRegion();
    // Sanitising the region again for 8820 frames must change nothing, which checks all its fields
    // together, including the crossfade and end marker that have no line of their own below.
    EXPECT_EQ (r, sanitiseRegion (r, 8820)) << "a region the sample can play";
    EXPECT_EQ (r.loopMode, 2);
    EXPECT_EQ (r.loopStart, 0);
    EXPECT_EQ (r.loopEnd, 8820);
    EXPECT_EQ (r.rootNote, 127);
    // The saved 9000 lies past the last frame, 8819. Only the bound is checked, since the end
    // marker of -3 is damaged too and the two have to be fitted to each other.
    EXPECT_LT (r.startMarker, 8820);
}
