/*
 * Checks that JSON nested 20000 brackets deep is refused by the tuning, LFO preset and waveform
 * readers instead of exhausting the stack. deepTexts builds the texts, and each test passes an
 * object start that suits its reader. The tuning tests go through files in a temporary app-data
 * folder, the LFO test works straight on strings.
 */
#include "generators/TuningFiles.h"
#include "generators/lfo/LfoPresetFiles.h"
#include "TempAppData.h"

#include <gtest/gtest.h>

namespace
{
/** JSON whose nesting would exhaust the parser's stack: plain, hidden behind a single-quoted
    string holding a double quote, and behind a double-quoted one holding a single quote. */
std::vector<juce::String> deepTexts (const juce::String& objectStart)
{
    const auto opens = juce::String::repeatedString ("[", 20000), closes = juce::String::repeatedString ("]", 20000);
    // The brackets balance, so only their depth gives a reason to refuse them. A scan that knew
    // one kind of quote would take the lone quote inside the other kind for the start of a string
    // and miss the brackets after it. The first text leaves objectStart out.
    return { opens + closes,
             objectStart + "['\"'," + opens + closes + "]}",
             objectStart + "[\"'\"," + opens + closes + "]}" };
}

TEST (DeepJsonFiles, TuningFilesNestedTooDeeplyAreSkippedAndTheOthersLoad)
{
    vt::test::TempAppData dir;
    const auto folder = getTuningsFolder();
    folder.createDirectory();
    folder.getChildFile ("good.vttune").replaceWithText (R"({"name":"Good","centOffsets":[0,0,0,0,0,0,0,0,0,0,0,0]})");
    int n = 0;
    for (const auto& text : deepTexts ("{\"name\":\"Deep\",\"centOffsets\":"))
        folder.getChildFile ("deep" + juce::String (n++) + ".vttune").replaceWithText (text);

    const auto loaded = loadCustomTunings();
    ASSERT_EQ (loaded.size(), 1u);
    EXPECT_EQ (loaded[0].name, "Good");
}

TEST (DeepJsonFiles, SavingBesideADeepFileOfTheSameNameKeepsIt)
{
    vt::test::TempAppData dir;
    const auto folder = getTuningsFolder();
    folder.createDirectory();
    Tuning t;
    t.name = "Deep";
    t.builtIn = false;
    t.numIntervals = 12;
    t.centOffsets.assign (12, 0.0);
    for (const auto& text : deepTexts ("{\"name\":\"Deep\",\"x\":"))
    {
        SCOPED_TRACE (text.substring (0, 24));
        const auto occupied = folder.getChildFile ("Deep.vttune");
        occupied.replaceWithText (text);
        const auto written = vt::tuning::writeInto (folder, t);
        ASSERT_TRUE (written.ok);
        EXPECT_EQ (written.file.getFileName(), "Deep_2.vttune");
        EXPECT_EQ (occupied.loadFileAsString(), text);
        // Frees the name Deep_2 for the next text, which expects the same one.
        written.file.deleteFile();
    }
}

TEST (DeepJsonFiles, LfoPresetsAndWaveformsNestedTooDeeplyAreRefused)
{
    for (const auto& text : deepTexts ("{\"cycles\":8,\"shape\":"))
        EXPECT_FALSE (vt::lfo::presetFromJson (text).has_value());
    for (const auto& text : deepTexts ("{\"points\":"))
        EXPECT_FALSE (vt::lfo::waveformFromJson (text).has_value());

    // Shallow files with either kind of string still read.
    const auto preset = vt::lfo::presetFromJson (R"({"cycles":8,"name":'[[[[',"shape":[]})");
    // The four brackets in the name never close, so the preset reads only if they count as text.
    ASSERT_TRUE (preset.has_value());
    EXPECT_EQ (preset->cycles, 8.0);
    EXPECT_TRUE (vt::lfo::waveformFromJson (R"({"points":[],"note":"']]]"})").has_value());
}
} // namespace
