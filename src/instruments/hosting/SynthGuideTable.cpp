/*
 * Holds the built-in product knowledge as rows, each pairing one tier and note with several
 * product keys, and flattens them into the map that callers search. guideTable() builds that map
 * on its first call and returns the same one afterwards. The keys double as file names for the
 * Quick Scan, which looks for "<key>.vst3" and for its titleCase() form, so the spelling of a key
 * decides what that scan can find.
 */
#include "instruments/hosting/SynthGuideTable.h"

#include <initializer_list>

namespace
{
// Compact source form of the table, read once by buildGuideTable. The strings and key lists are
// not owned by the row; they live as long as the static array that spells them out.
struct GuideRow
{
    // Uses the numbers of SynthTier: 0 MPE compatible, 1 basic MIDI only, 2 effect, 3 unknown. The
    // Quick Scan passes over keys of tier 2, so those rows serve name lookups alone.
    int tier;
    // UTF-8 text. Its wording has effects beyond display, since guideStyleOf searches notes for
    // phrases: "MPE presets ready" gives style 0, "No MPE support" gives 2, and "Settings > MIDI >
    // Enable MPE" matches none and gives 1, whatever the row's tier.
    const char* note;
    // Lower-case names, one for each spelling to be recognised. "serum 2" and "serum2" are both
    // listed because file names are compared whole: the first stands for "Serum 2.vst3" and "serum
    // 2.vst3", the second for "Serum2.vst3" and "serum2.vst3".
    std::initializer_list<const char*> keys;
};

// One row per distinct note; the notes are shown to the user as they stand.
const GuideRow rows[] = {
    { 0, "MPE ready out of the box",
      { "serum 2", "serum2", "zebra 3", "zebra3" } },
    { 0, "Menu > MPE Enabled, Menu > MPE Pitch Bend: 48",
      { "serum" } },
    { 0, "ROLI MPE synth  --  MPE presets ready",
      { "equator" } },
    { 0, "ROLI MPE synth  --  MPE presets ready, Mod Panel > cog for pitch range",
      { "equator2" } },
    { 0, "Menu > MIDI Settings > Enable MPE, uncheck scene channel override",
      { "surge xt" } },
    { 0, "Advanced Tab > MPE Enabled (bottom-left checkbox), Voices: 16+, Pitch Bend Range: 48",
      { "vital" } },
    { 0, "Settings (gear icon) > MPE: On, MPE Bend Range: 48",
      { "pigments", "pigments 5", "pigments 4" } },
    { 0, "Filter effect  --  self-oscillate for MPE pitch, Settings > MPE Bend Range",
      { "cytomic the drop" } },
    { 0, "Expressive E  --  built for MPE",
      { "noisy" } },
    { 0, "ROLI Studio Player  --  MPE presets ready",
      { "studio player" } },
    { 0, "Voice > Play Mode: Poly, Bend: 48, add MPE Pressure/Timbre modules for expression",
      { "phase plant", "phaseplant" } },
    { 0, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock",
      { "strobe2", "diva", "hive 2", "repro", "repro-1", "repro-5" } },
    { 0, "System > MPE: On, MPE Pitch Bend Range: 48",
      { "omnisphere 3", "omnisphere3" } },
    { 0, "Settings > MIDI > Enable MPE, MPE Pitch Bend: 48",
      { "dune 3", "dune3" } },
    { 0, "Settings (gear) > MPE Enabled  --  deep MPE routing built in",
      { "mariana" } },
    { 0, "Menu > MIDI Settings > Pitch Wheel: 48, click Make Default to save",
      { "synplant", "synplant 2" } },
    { 0, "Keyboard Modulator panel > MPE On, drag Slide/Press sources to params",
      { "current" } },
    { 0, "Parts > MIDI Input: Omni, Tree View > Add MPE Modulators for X/Y/Z",
      { "falcon", "falcon 2" } },
    { 0, "Settings > MIDI Input Channel > MPE, set Global Pitch Bend Range to 48",
      { "synthmaster", "synthmaster one" } },
    { 0, "Options > MIDI > Listen to MPE, set Bend Range to 48",
      { "pianoteq", "pianoteq 8" } },
    { 0, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48",
      { "analog lab", "analog lab v", "mini v", "mini v3", "prophet v", "jup-8 v", "op-xa v", "cs-80 v4", "cz v", "emulator v", "jun-6 v", "jup-8 v4", "minibrute v", "prophet-5 v", "prophet-vs v", "sq80 v", "vocoder v" } },
    { 0, "Settings (gear icon) > Enable MPE, great for poly-aftertouch",
      { "cs-80 v" } },
    { 0, "Params > MPE switch: On, set bend range to 48",
      { "dexed" } },
    { 0, "Enable MPE in plugin settings, MPE Pitch Bend: 48, Master Channel: 1",
      { "tal-u-no-lx", "tal-u-no-lx-v2" } },
    { 0, "Settings > Interface > Enable MPE mode",
      { "cherry audio", "memorymode", "dco-106", "gx-80" } },
    { 0, "SYS Tab > MIDI > Enable MPE, set Pitch Bend: 48",
      { "avenger", "avenger 2" } },
    { 0, "Physical modeling EP -- MPE compatible, load Expressive Suite presets",
      { "lounge lizard", "lounge lizard ep-5" } },
    { 0, "Full MPE with chaotic oscillators. Route Mod outputs to Master Pitch via PB knob",
      { "generate" } },
    { 0, "1. Toggle MPE in Global Menu  2. Activate MPE on each Sound page",
      { "biotek", "biotek 2" } },
    { 0, "Enable MPE in MIDI settings. Discrete channels for Note On/Off, PB, CC74, Pressure",
      { "eastwest opus", "opus" } },
    { 0, "Event Processors > load 'MPE' script. Z=Gain, Y=Timbre. Set PB to 48 in ADV tab",
      { "falcon 3" } },
    { 0, "Reaktor-based port with MPE support. High CPU overhead possible",
      { "super 8" } },
    { 0, "MPE-compliant engine. Map X, Y, Z axes via UI",
      { "animoog z", "animoog" } },
    { 0, "Dedicated MIDI MPE mode. Select MPE Play mode in Global Section",
      { "blade 2" } },
    { 0, "Poly MPE Play modes + PB range up to 48st. Select in Global Section",
      { "predator 3" } },
    { 0, "Full MPE: per-note pressure, pitch bend, and timbre for granular control",
      { "quanta 2", "quanta" } },
    { 1, "Menu > MIDI Settings > Enable MPE, uncheck scene channel override",
      { "surge" } },
    { 1, "No MPE support -- basic MIDI only",
      { "massive x", "massive", "keyscape", "tal-j-8", "monark", "fm8", "absynth", "absynth 5", "wavestation", "sylenth1", "spire", "flex", "sytrus", "harmor", "harmless", "3x osc", "korg m1", "m1", "korg polysix", "polysix", "korg mono/poly", "monopoly", "syntronik 2", "syntronik2", "modo bass", "modo bass 2", "modo drum", "gladiator", "gladiator 3", "waldorf largo", "largo", "waldorf nave", "nave", "strum gs", "ultra analog", "europa", "thor", "spitfire", "labs", "bbc so", "splice astra", "astra" } },
    { 1, "No MPE support -- basic MIDI only (original)",
      { "omnisphere" } },
    { 1, "\xe2\x9a\xa0"" User-reported frequent crashes when hosted -- load at your own risk",
      { "omnisphere 2" } },
    { 1, "No MPE support -- monophonic sub-bass engine",
      { "subcraft" } },
    { 1, "No native MPE  --  requires multi-channel routing, library must support per-channel pitch bend",
      { "kontakt", "kontakt 7", "kontakt 8", "kontakt 7 portable" } },
    { 1, "MPE button on main page, Pitch Bend Up/Down > MPE, right-click > Lock",
      { "hive", "bazille", "cypher2", "u-he ace", "ace" } },
    { 1, "No MPE support -- legacy voice structure",
      { "zebra2", "zebralette" } },
    { 1, "Enable MPE, set MPE pitch bend range to 48",
      { "alchemy", "chromaphone", "chromaphone 3", "plasmonic", "purity" } },
    { 1, "No MPE -- use Pitch Wheel mode, Edit > Pro Edit > Common: set Bend Range Up and Down to match your Pitch Wheel range in MIDI Settings",
      { "zenology", "zenology pro" } },
    { 1, "No MPE support -- ZEN-Core engine",
      { "juno-x editor" } },
    { 1, "No MPE support -- FM algorithm limitations",
      { "dx7 v" } },
    { 1, "No MPE support -- legacy modular architecture",
      { "modular v" } },
    { 1, "Requires DAW VST3 Note Expression conversion",
      { "retrologue" } },
    { 1, "No native MPE toggle -- relies on DAW VST3 Note Expression",
      { "halion", "halion sonic" } },
    { 1, "Requires Cherry Audio MPE Interface module and poly cable patching",
      { "voltage modular" } },
    { 1, "Hardware MPE; VST is editor only -- configure on physical unit",
      { "hydrasynth" } },
    { 1, "No MPE -- Poly Aftertouch only. Disable DAW MPE mode, send on Ch 1",
      { "wavestate", "wavestate native", "korg wavestate", "opsix", "opsix native", "modwave", "modwave native", "korg modwave", "multi/poly", "multi/poly native", "korg multi/poly", "multipoly" } },
    { 1, "Pseudo-MPE: Poly AT works but pitch bend hard-locked to +/-1 semitone. No CC74",
      { "atoms", "ba-1" } },
    { 1, "No MPE support -- loop-based sampler engine",
      { "output arcade", "arcade" } },
    { 1, "No MPE support -- basic MIDI only (ZEN-Core)",
      { "jd-800", "sh-101", "jupiter-8", "juno-106" } },
    { 1, "Requires MPE-compatible Blocks or Ensembles from User Library",
      { "reaktor", "reaktor 6" } },
    { 1, "Requires RISE or MPE receiver modules for parsing",
      { "softube modular" } },
    { 1, "Configure 16 individual parts on channels 2-15",
      { "waldorf blofeld", "blofeld" } },
    { 1, "Uses Steinberg VST Note Expression -- works in Cubase only, fails in Bitwig/Studio One",
      { "padshop" } },
    { 1, "No MPE -- monophonic, single channel. Portamento/glide only",
      { "moog model d", "minimoog model d" } },
    { 2, "Effect plugin",
      { "surge xt effects", "ozone", "ozone 11", "neutron", "neutron 4", "fabfilter pro-q", "fabfilter pro-l", "fabfilter pro-c", "fabfilter pro-r", "soundtoys", "valhalla", "rc-20", "soothe", "soothe2", "gullfoss", "limitless", "saturn", "saturn 2", "trash", "replika", "raum", "supercharger", "fruity", "fl studio", "chroma", "serumfx", "serum fx", "shaperbox", "cableguys shaperbox" } },
    { 2, "MIDI chord/arp generator -- not a synth",
      { "cthulhu", "xfer cthulhu" } },
    { 2, "Hardware editor/librarian -- generates no audio in DAW",
      { "hydrasynth editor", "asm hydrasynth" } },
    { 3, "",
      { "nexus", "nexus 3", "nexus 4" } },
    { 3, "Forum claims MPE but official manual has no MPE documentation",
      { "icarus 2", "icarus 3", "tone2 icarus" } },
    { 3, "Hardware has MPE; VST3 port unconfirmed",
      { "waldorf iridium", "waldorf quantum" } },
};

// Gives each key its own entry with a copy of the row's tier and note, so the first row, with four
// keys, becomes four equal entries. The display name starts out empty, which means the find is
// listed under its file name.
SynthGuideTable buildGuideTable()
{
    SynthGuideTable table;
    // Row order matters just for a key listed twice, where the later row replaces the earlier one.
    // The map then sorts by key, so readers meet "serum" before "serum 2" although its row comes
    // second.
    for (const auto& row : rows)
        for (const auto* key : row.keys)
            table.insert_or_assign (juce::String::fromUTF8 (key),
                                    SynthGuide { row.tier, juce::String::fromUTF8 (row.note), {} });
    // Must follow the loop, which would overwrite the name with an empty one. The key has to exist
    // in the rows, as operator[] would otherwise add a blank guide of tier 3. The effect is that a
    // top-level "Synplant.vst3" is listed as "Synplant 2", while one found in another sub-folder
    // keeps its file name.
    table["synplant"].displayName = "Synplant 2";
    return table;
}
} // namespace

namespace vt::synths
{
// The reference stays good until the program's static objects are destroyed, so callers may keep
// it instead of copying the map.
const SynthGuideTable& guideTable()
{
    // A local static is initialised once even when several threads make the first call together;
    // the others wait for the build to finish. After that the table is const and can be read
    // without a lock.
    static const SynthGuideTable table = buildGuideTable();
    return table;
}

// Letters that do not start a word are copied as they are, not lowered: "analog lab v" becomes
// "Analog Lab V", and "FM8" would stay "FM8". The Quick Scan relies on this to get from a key to
// the usual file name.
juce::String titleCase (const juce::String& key)
{
    juce::String out;
    // Zero stands for "no character yet"; it cannot occur inside the string, where it would mark
    // the end.
    juce::juce_wchar previous = 0;
    // The pointer steps by whole characters, not bytes, so a character of several UTF-8 bytes is
    // handled as one.
    for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Just the start, a space and a hyphen open a word. "tal-u-no-lx" becomes "Tal-U-No-Lx",
        // but the slash in "korg mono/poly" does not count, which gives "Korg Mono/poly".
        const bool starts = previous == 0 || previous == ' ' || previous == '-';
        // A digit at a word start is copied and uses up the start: in "3x osc" the x follows "3"
        // and stays small, giving "3x Osc".
        out += (starts && juce::CharacterFunctions::isLetter (c)) ? juce::CharacterFunctions::toUpperCase (c) : c;
        // Keeps the character as read, before any upper-casing; the test above looks for
        // separators, which have no case.
        previous = c;
    }
    return out;
}
} // namespace vt::synths
