/*
 * Tests the text form of LFO presets and waveforms: writing to JSON, reading back, repair of
 * imported values, and storage in the presets folder. Reading gives an empty optional when the
 * text has the wrong structure, while values out of range inside a valid structure are clamped or
 * dropped. The file test sends a preset through the folder override, the replacing write and the
 * folder listing, and then back into a preset.
 */
#include "generators/files/UserTextFiles.h"
#include "generators/lfo/LfoPresetFiles.h"
#include "generators/lfo/WaveformShapes.h"
#include "../TempAppData.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Sets both handles and the broken flag, which the two-argument constructor has no parameters for.
PitchPoint full (double t, double v, double hix, double hiy, double hox, double hoy, bool broken)
{
    PitchPoint p (t, v);
    p.hix = hix;
    p.hiy = hiy;
    p.hox = hox;
    p.hoy = hoy;
    p.broken = broken;
    return p;
}
// Numbers are written with at most 15 decimals.
void expectSamePoints (const std::vector<PitchPoint>& a, const std::vector<PitchPoint>& b)
{
    // A failed ASSERT leaves this helper before the loop can index past the shorter list.
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_NEAR (a[i].t, b[i].t, 1e-14) << i;
        EXPECT_NEAR (a[i].value, b[i].value, 1e-14) << i;
        EXPECT_NEAR (a[i].hix, b[i].hix, 1e-14) << i;
        EXPECT_NEAR (a[i].hiy, b[i].hiy, 1e-14) << i;
        EXPECT_NEAR (a[i].hox, b[i].hox, 1e-14) << i;
        EXPECT_NEAR (a[i].hoy, b[i].hoy, 1e-14) << i;
        EXPECT_EQ (a[i].broken, b[i].broken) << i;
    }
}
} // namespace

TEST (LfoPresetFiles, PointsRoundTripWithAllSevenFields)
{
    // These values have at most 15 decimals, so the round trip loses nothing and can be compared
    // exactly.
    const std::vector<PitchPoint> pts = { full (0, 0.1, 0, 0, 0.07, 0.3, false),
                                          full (0.333333333333333, -0.7, -0.05, 0.2, 0.04, -0.1, true),
                                          full (1, 0.25, -0.091, -0.524, 0, 0, false) };
    const auto text = vt::lfo::waveformToJson (pts);
    const auto back = vt::lfo::waveformFromJson (text);
    ASSERT_TRUE (back);
    ASSERT_EQ (back->size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_EQ ((*back)[i], pts[i]) << i;
    // An empty list becomes a void value and not an empty array.
    EXPECT_TRUE (lfoPointsToVar ({}).isVoid());
}

TEST (LfoPresetFiles, PresetRoundTripsAndMissingKeysTakeDefaults)
{
    LfoPreset p;
    p.cycles = 8.5;
    p.depth = 3.25;
    p.tiedEndpoints = false;
    p.perpMode = true;
    p.shape = makeSquareShape();
    p.depthEnv = { PitchPoint (0, 0), PitchPoint (1, 1) };
    p.speedEnv = { PitchPoint (0, 0.5), PitchPoint (0.5, 1), PitchPoint (1, 0.25) };
    const auto back = vt::lfo::presetFromJson (vt::lfo::presetToJson (p));
    ASSERT_TRUE (back);
    EXPECT_EQ (back->cycles, p.cycles);
    EXPECT_EQ (back->depth, p.depth);
    EXPECT_EQ (back->tiedEndpoints, p.tiedEndpoints);
    EXPECT_EQ (back->perpMode, p.perpMode);
    expectSamePoints (back->shape, p.shape);
    expectSamePoints (back->depthEnv, p.depthEnv);
    expectSamePoints (back->speedEnv, p.speedEnv);

    // Files may leave out keys: depth then falls back to 2, the endpoints are tied, and the
    // missing curves are empty.
    const auto bare = vt::lfo::presetFromJson (R"({ "cycles": 8 })");
    ASSERT_TRUE (bare);
    EXPECT_EQ (bare->cycles, 8.0);
    EXPECT_EQ (bare->depth, 2.0);
    EXPECT_TRUE (bare->tiedEndpoints);
    EXPECT_FALSE (bare->perpMode);
    EXPECT_TRUE (bare->shape.empty());
    EXPECT_TRUE (bare->depthEnv.empty());

    // Valid JSON that is not an object is refused in the same way as text that is not JSON.
    EXPECT_FALSE (vt::lfo::presetFromJson ("[1, 2]"));
    EXPECT_FALSE (vt::lfo::presetFromJson ("not json"));
}

TEST (LfoPresetFiles, ImportedValuesAreMadeSafe)
{
    const auto p = vt::lfo::presetFromJson (
        R"({ "cycles": 1e308, "depth": -3,
             "shape": [ {"t": 0.9, "v": 5}, {"t": -1, "v": 0}, {"t": 0.5, "v": "nan"}, 7 ],
             "speedEnv": [ {"t": 0, "v": 9}, {"t": 1, "v": -1, "hox": 1e999} ] })");
    ASSERT_TRUE (p);
    // A finite but absurd cycle count is brought down to 64, and a negative depth is raised to 0.
    EXPECT_EQ (p->cycles, 64.0);
    EXPECT_EQ (p->depth, 0.0);
    // Sorted by time, clamped to the canvas ranges; the NaN point is dropped and
    // the number element becomes a point at (0, 0).
    ASSERT_EQ (p->shape.size(), 3u);
    // The point at t -1 is clamped to 0 and so joins the one made from the number 7. With the
    // point at 0.9, whose value 5 is clamped to 1, that leaves three of the four elements.
    EXPECT_EQ (p->shape[0], PitchPoint (0.0, 0.0));
    EXPECT_EQ (p->shape.back(), PitchPoint (0.9, 1.0));
    ASSERT_EQ (p->speedEnv.size(), 2u);
    EXPECT_EQ (p->speedEnv[0].value, vt::lfo::maxSpeedFactor);
    EXPECT_EQ (p->speedEnv[1].value, 0.0);
    // 1e999 overflows a double, and the handle it was meant for is reset to 0.
    EXPECT_EQ (p->speedEnv[1].hox, 0.0);

    std::vector<PitchPoint> many;
    for (int i = 0; i < 1000; ++i)
        many.emplace_back (1.0 - i / 1000.0, std::numeric_limits<double>::quiet_NaN());
    // The one usable point comes last, after 1000 NaN points; a limit applied before the NaN
    // points are dropped could lose it.
    many.emplace_back (0.5, 0.5);
    EXPECT_EQ (vt::lfo::sanitiseImportedPoints (many, -1, 1).size(), 1u);
    for (auto& p2 : many)
        p2.value = 0.0;
    const auto capped = vt::lfo::sanitiseImportedPoints (many, -1, 1);
    ASSERT_EQ (capped.size(), vt::lfo::maxImportedPoints);
    // The times were added in falling order, so this shows that the capped list is sorted too.
    EXPECT_TRUE (std::is_sorted (capped.begin(), capped.end(), [] (auto& a, auto& b) { return a.t < b.t; }));
}

TEST (LfoPresetFiles, WaveformFilesNeedAPointsArray)
{
    EXPECT_FALSE (vt::lfo::waveformFromJson (R"({ "points": 3 })"));
    EXPECT_FALSE (vt::lfo::waveformFromJson ("[]"));
    // An empty array is a valid waveform, unlike a missing or wrongly typed one.
    const auto empty = vt::lfo::waveformFromJson (R"({ "points": [] })");
    ASSERT_TRUE (empty);
    EXPECT_TRUE (empty->empty());
    // What reads, writes a file that reads again, the empty list included.
    const auto again = vt::lfo::waveformFromJson (vt::lfo::waveformToJson (*empty));
    ASSERT_TRUE (again);
    EXPECT_TRUE (again->empty());
}

TEST (LfoPresetFiles, FilesAreWrittenWholeAndListedFromTheFolder)
{
    vt::test::TempAppData dir;
    vt::lfo::setPresetsFolderOverride (dir.root.getChildFile ("docs/LFO Presets"));
    const auto folder = getLfoPresetsFolder();
    // The returned folder has to exist, though the test itself creates none.
    EXPECT_TRUE (folder.isDirectory());

    // The given extension is replaced, not added to, so the name does not become
    // Wobble.txt.vtlfop.
    const auto target = vt::lfo::withExtension (folder.getChildFile ("Wobble.txt"), "vtlfop");
    EXPECT_EQ (target.getFileName(), "Wobble.vtlfop");
    LfoPreset p;
    p.shape = defaultWaveformPoints();
    ASSERT_TRUE (vt::userfiles::writeTextReplacing (target, vt::lfo::presetToJson (p)));
    const auto listed = vt::lfo::listUserPresets (folder);
    ASSERT_EQ (listed.size(), 1);
    EXPECT_EQ (listed[0].getFileNameWithoutExtension(), "Wobble");
    const auto text = vt::userfiles::readText (target);
    ASSERT_TRUE (text);
    // The file has CRLF line ends, which the JSON reader has to accept on the way back.
    EXPECT_TRUE (text->contains ("\r\n"));
    EXPECT_EQ (vt::lfo::presetFromJson (*text), p);

    // A write into a folder that does not exist fails and leaves nothing behind.
    EXPECT_FALSE (vt::userfiles::writeTextReplacing (dir.root.getChildFile ("missing/x.vtlfop"), "{}"));
    // The override is shared state that outlives the test, and the folder it names is temporary,
    // so an empty file clears it for later tests.
    vt::lfo::setPresetsFolderOverride ({});
}
