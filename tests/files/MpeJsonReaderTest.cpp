/*
 * Checks how note sketches in the JSON exchange layout become NoteData. A small writer here builds
 * such text from juce::var trees, and one test sends two notes through it and back; the others
 * feed the reader literal text to pin down defaults, clamping, errors, the nesting limit and the
 * note cap. Most go straight to readMpeJsonText, while cases about bytes, extensions and
 * byte-order marks go through a temporary file. The note count is asserted before notes are
 * indexed, as indexing an empty vector would be undefined.
 */
#include "files/MpeJsonReader.h"
#include "files/NoteFileReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vt::files::readMpeJsonText;

// A writer of the exchange layout, as the format describes it: keys in order, optional keys
// only when they carry something.
juce::var pitchPointVar (const PitchPoint& p)
{
    // The var returned below takes the raw object over and counts references to it, so nothing
    // deletes it by hand.
    auto* o = new juce::DynamicObject();
    o->setProperty ("time", p.t);
    o->setProperty ("pitchOffset", p.value);
    o->setProperty ("handleInX", p.hix);
    o->setProperty ("handleInY", p.hiy);
    o->setProperty ("handleOutX", p.hox);
    o->setProperty ("handleOutY", p.hoy);
    o->setProperty ("handlesBroken", p.broken);
    return juce::var (o);
}

juce::var expressionPointVar (const PitchPoint& p)
{
    // The four handle keys are written together or not at all, and broken only inside that group,
    // so a point without handles comes out as t and v alone. The key names differ from those of a
    // pitch point, which is why there are two writers.
    auto* o = new juce::DynamicObject();
    o->setProperty ("t", p.t);
    o->setProperty ("v", p.value);
    if (p.hasHandles())
    {
        o->setProperty ("hix", p.hix);
        o->setProperty ("hiy", p.hiy);
        o->setProperty ("hox", p.hox);
        o->setProperty ("hoy", p.hoy);
        if (p.broken)
            o->setProperty ("broken", true);
    }
    return juce::var (o);
}

juce::String writeMpeJson (const std::vector<NoteData>& notes)
{
    juce::Array<juce::var> list;
    for (const auto& n : notes)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("noteNumber", n.nn);
        o->setProperty ("startBeat", n.start);
        o->setProperty ("lengthBeats", n.len);
        o->setProperty ("velocity", n.vel);
        o->setProperty ("releaseVelocity", n.relVel);
        if (n.ghosted)
            o->setProperty ("ghosted", true);
        juce::Array<juce::var> pitch;
        for (const auto& p : n.PP)
            pitch.add (pitchPointVar (p));
        // Written even when empty, unlike the three curves below, so reading back also covers an
        // empty array.
        o->setProperty ("pitchPoints", pitch);
        const auto curve = [o] (const char* key, const std::vector<PitchPoint>& points) {
            if (points.empty())
                return;
            juce::Array<juce::var> arr;
            for (const auto& p : points)
                arr.add (expressionPointVar (p));
            o->setProperty (key, arr);
        };
        curve ("pressurePoints", n.PressP);
        curve ("slidePoints", n.SlideP);
        curve ("panPoints", n.PanP);
        if (n.prEd)
            o->setProperty ("prEd", true);
        if (n.slEd)
            o->setProperty ("slEd", true);
        if (n.paEd)
            o->setProperty ("paEd", true);
        list.add (juce::var (o));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty ("format", "Veltrancio-MPE");
    root->setProperty ("version", 2);
    root->setProperty ("loopEndBeat", -1.0);
    root->setProperty ("loopEndManual", false);
    root->setProperty ("loopCount", 1.0);
    root->setProperty ("notes", list);
    // One line with up to 15 decimals. That is enough for the length 0.333333333333333 to come
    // back as the same double, which the exact comparison after reading needs.
    return juce::JSON::toString (juce::var (root), true, 15);
}

// Handle arguments go in before out, each as x then y, so pt (1.0, 12.0, -0.2, 1.0, 0, 0) has an
// incoming handle only.
PitchPoint pt (double t, double v, double hix = 0, double hiy = 0, double hox = 0, double hoy = 0, bool broken = false)
{
    PitchPoint p (t, v);
    p.hix = hix;
    p.hiy = hiy;
    p.hox = hox;
    p.hoy = hoy;
    p.broken = broken;
    return p;
}

TEST (MpeJson, WrittenSketchReadsBackFieldByField)
{
    // Velocity 17 and release velocity 0 differ from the 100 and 64 that missing keys give, so a
    // key lost or misnamed on the way shows up as a difference.
    NoteData a;
    a.nn = 61;
    a.start = 1.125;
    a.len = 0.333333333333333;
    a.vel = 17;
    a.relVel = 0;
    a.ghosted = true;
    a.PP = { pt (0.0, 0.0, 0, 0, 0.1, 0.5, true), pt (0.5, -2.25), pt (1.0, 12.0, -0.2, 1.0, 0, 0) };
    a.PressP = { pt (0.0, 0.2), pt (1.0, 0.9, -0.1, 0.05, 0.0, 0.0, true) };
    a.SlideP = { pt (0.25, 0.75) };
    a.PanP = { pt (0.0, 0.0), pt (1.0, 1.0) };
    a.prEd = a.slEd = a.paEd = true;
    NoteData b; // defaults: no curves, not ghosted
    b.nn = 0;
    b.start = 0.0;
    b.len = 4.0;

    const auto read = readMpeJsonText (writeMpeJson ({ a, b }));
    ASSERT_FALSE (read.failed());
    ASSERT_EQ (read.notes.size(), 2u);
    EXPECT_EQ (read.notes[0], a);
    EXPECT_EQ (read.notes[1], b);
}

TEST (MpeJson, MissingKeysTakeTheirDefaults)
{
    // The first note has only its number, so the rest must come from the reader. The second mixes
    // a fractional velocity, 90.7 cut to 90 and not rounded to 91, with points that lack keys or
    // carry the flag name of the other kind of point.
    const auto read = readMpeJsonText (R"({"notes":[{"noteNumber":64}, {"noteNumber":65,"velocity":90.7,
        "pitchPoints":[{"time":1,"pitchOffset":2},{"time":0.5},{"pitchOffset":-1,"broken":true}],
        "pressurePoints":[{"t":0.5,"v":0.5,"hix":-0.1,"handlesBroken":true}]}]})");
    ASSERT_EQ (read.notes.size(), 2u);
    const auto& only = read.notes[0];
    EXPECT_EQ (only.nn, 64);
    EXPECT_EQ (only.start, 0.0);
    EXPECT_EQ (only.len, 0.25); // a length of 0 would never sound
    EXPECT_EQ (only.vel, 100);
    EXPECT_EQ (only.relVel, 64);
    EXPECT_TRUE (only.PP.empty() && only.PressP.empty() && only.SlideP.empty() && only.PanP.empty());

    const auto& n = read.notes[1];
    EXPECT_EQ (n.vel, 90);
    ASSERT_EQ (n.PP.size(), 3u);
    EXPECT_EQ (n.PP[0].t, 1.0); // file order, not sorted
    EXPECT_EQ (n.PP[1].value, 0.0);
    EXPECT_EQ (n.PP[2].t, 0.0);
    EXPECT_FALSE (n.PP[2].broken); // pitch points use "handlesBroken"
    ASSERT_EQ (n.PressP.size(), 1u);
    EXPECT_EQ (n.PressP[0].hix, -0.1);
    EXPECT_EQ (n.PressP[0].hoy, 0.0);
    EXPECT_FALSE (n.PressP[0].broken); // expression points use "broken"
}

TEST (MpeJson, ValuesAreCheckedAndClamped)
{
    // Numbers out of range are pulled into it and do not cost the note. Velocity has a floor of 1
    // but release velocity a floor of 0, a negative start becomes 0, and a length that is negative
    // or not a number becomes 0.25. A huge length is kept: 1e300 stays as it is, while the same
    // number as a velocity becomes 127.
    struct Case
    {
        const char* note;
        int nn, vel, relVel;
        double start, len;
    } cases[] = {
        { R"({"noteNumber":200,"velocity":500,"releaseVelocity":-3})", 127, 127, 0, 0.0, 0.25 },
        { R"({"noteNumber":-5,"velocity":0,"releaseVelocity":300})", 0, 1, 127, 0.0, 0.25 },
        { R"({"noteNumber":60,"startBeat":-4,"lengthBeats":-1})", 60, 100, 64, 0.0, 0.25 },
        { R"({"noteNumber":60.9,"startBeat":2.5,"lengthBeats":1e300,"velocity":1e300})", 60, 127, 64, 2.5, 1e300 },
        { R"({"noteNumber":60,"startBeat":1,"lengthBeats":"abc","velocity":true})", 60, 1, 64, 1.0, 0.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        const auto read = readMpeJsonText (juce::String ("{\"notes\":[") + c.note + "]}");
        ASSERT_EQ (read.notes.size(), 1u);
        const auto& n = read.notes[0];
        EXPECT_EQ (n.nn, c.nn);
        EXPECT_EQ (n.vel, c.vel);
        EXPECT_EQ (n.relVel, c.relVel);
        EXPECT_EQ (n.start, c.start);
        EXPECT_EQ (n.len, c.len);
    }

    // Point times are held between 0 and 1, so -1 gives 0 and 2 gives 1, and slide values
    // likewise, so 7 gives 1. The literal 1e999 is beyond the range of a double, and a handle that
    // is not finite ends as 0.
    const auto points = readMpeJsonText (R"({"notes":[{"noteNumber":60,
        "pitchPoints":[{"time":-1,"pitchOffset":3},{"time":2,"pitchOffset":-3,"handleInX":1e999}],
        "slidePoints":[{"t":0.5,"v":7},{"t":-0.5,"v":-1},{"t":"x","v":0.5}]}]})");
    ASSERT_EQ (points.notes.size(), 1u);
    const auto& n = points.notes[0];
    ASSERT_EQ (n.PP.size(), 2u);
    EXPECT_EQ (n.PP[0].t, 0.0);
    EXPECT_EQ (n.PP[1].t, 1.0);
    EXPECT_EQ (n.PP[1].hix, 0.0); // not finite
    ASSERT_EQ (n.SlideP.size(), 3u);
    EXPECT_EQ (n.SlideP[0].value, 1.0);
    EXPECT_EQ (n.SlideP[1].t, 0.0);
    EXPECT_EQ (n.SlideP[1].value, 0.0);
    for (const auto& p : n.SlideP)
        EXPECT_TRUE (std::isfinite (p.t) && std::isfinite (p.value));
}

TEST (MpeJson, MalformedTextIsAnErrorAndOddShapesGiveNoNotes)
{
    // Two outcomes are kept apart: text that does not parse sets the error, while valid JSON of
    // another shape gives an empty result without one. A caller therefore cannot tell from
    // failed() alone whether there are notes.
    EXPECT_TRUE (readMpeJsonText ("{\"notes\":[{\"noteNumber\":60}").failed());
    EXPECT_TRUE (readMpeJsonText ("not json").failed());
    EXPECT_TRUE (readMpeJsonText (juce::String::repeatedString ("[", 200000)).failed()); // no stack overflow

    for (const char* text : { "[{\"noteNumber\":60}]", "{\"notes\":5}", "{}", "{\"notes\":[1,\"x\",[],null]}" })
    {
        SCOPED_TRACE (text);
        const auto read = readMpeJsonText (text);
        EXPECT_FALSE (read.failed());
        EXPECT_TRUE (read.notes.empty());
    }
}

TEST (MpeJson, FileBytesMustBeUtf8AndShallow)
{
    juce::TemporaryFile temp (".mpe");
    // Takes a std::string because some cases hold bytes that are not valid text. The same
    // temporary file is overwritten on each call.
    const auto read = [&] (const std::string& bytes)
    {
        temp.getFile().replaceWithData (bytes.data(), bytes.size());
        return vt::files::readNoteFile (temp.getFile());
    };
    // Left without its closing brace so that a case can append more keys; substr (1) drops the
    // opening brace when another key has to come first.
    const std::string note = "{\"notes\":[{\"noteNumber\":62}]";
    struct Case
    {
        std::string bytes;
        const char* error;
    };
    // A lone lead byte, a three-byte character cut after two bytes, a Latin-1 accented letter and
    // 20000 nested arrays. In the last case a single-quoted string holds a double quote: a depth
    // count that took it for the start of a string would miss the brackets behind it.
    const Case refused[] = {
        { "\xd3", "not valid UTF-8 text" },
        { note + ",\"name\":\"\xe2\x82", "not valid UTF-8 text" },
        { "{\"title\":\"caf\xe9\"," + note.substr (1), "not valid UTF-8 text" },
        { "{\"notes\":['\"'," + std::string (20000, '[') + std::string (20000, ']') + "]}", "JSON nested too deeply" },
    };
    for (const auto& c : refused)
    {
        // Thirty bytes tell the cases apart and keep 40000 brackets out of a failure message.
        SCOPED_TRACE (c.bytes.substr (0, 30));
        const auto r = read (c.bytes);
        EXPECT_EQ (r.error, c.error);
        EXPECT_TRUE (r.notes.empty());
    }
    // Well-formed characters beyond ASCII, in either kind of string, read as before.
    const auto fine = read ("{\"title\":\"caf\xc3\xa9 \xf0\x9f\x8e\xb2\",\"x\":'[[[',\"notes\":[{\"noteNumber\":62}]}");
    EXPECT_FALSE (fine.failed());
    ASSERT_EQ (fine.notes.size(), 1u);
    EXPECT_EQ (fine.notes[0].nn, 62);
}

TEST (MpeJson, NoteCountIsCapped)
{
    // The surplus is dropped and the text is not refused: with ten notes too many, exactly
    // maxImportNotes come back.
    std::string text = "{\"notes\":[";
    const int count = static_cast<int> (vt::files::maxImportNotes) + 10;
    for (int i = 0; i < count; ++i)
        text += i ? ",{\"noteNumber\":60}" : "{\"noteNumber\":60}";
    text += "]}";
    EXPECT_EQ (readMpeJsonText (juce::String (text)).notes.size(), vt::files::maxImportNotes);
}

TEST (MpeJson, FilesAreReadByExtensionIgnoringCase)
{
    juce::TemporaryFile temp (".MPE");
    // Neither the format name nor the version decides whether notes are read, so "Other" and 9 do
    // no harm.
    ASSERT_TRUE (temp.getFile().replaceWithText (R"({"format":"Other","version":9,"notes":[{"noteNumber":50,"lengthBeats":2}]})"));
    const auto notes = readNotesFromFile (temp.getFile());
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].nn, 50);
    EXPECT_EQ (notes[0].len, 2.0);

    // With a byte-order mark in front, as some editors save it.
    juce::MemoryOutputStream withMark;
    // Written byte by byte, so exactly EF BB BF stands in front of the text.
    withMark.writeByte (static_cast<char> (0xef));
    withMark.writeByte (static_cast<char> (0xbb));
    withMark.writeByte (static_cast<char> (0xbf));
    withMark << R"({"notes":[{"noteNumber":51}]})";
    ASSERT_TRUE (temp.getFile().replaceWithData (withMark.getData(), withMark.getDataSize()));
    const auto marked = readNotesFromFile (temp.getFile());
    ASSERT_EQ (marked.size(), 1u);
    EXPECT_EQ (marked[0].nn, 51);
}
} // namespace
