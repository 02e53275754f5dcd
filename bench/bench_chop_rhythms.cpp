// Reading the chop dialog's rhythm files: a file of 40,000 note-ons on one key without a
// single note-off (the worst case for pairing notes), read the way the dialog reads its
// Rhythms folder. Target: under one second; the file is about 120 KB.
#include "generators/algorithms/ChopRhythms.h"
#include "platform/SpecialFolders.h"

#include <benchmark/benchmark.h>

namespace
{
juce::MemoryBlock noteOnsWithoutNoteOffs (int count)
{
    juce::MemoryOutputStream track;
    for (int i = 0; i < count; ++i)
    {
        track.writeByte (10); // delta time
        if (i == 0)
            track.writeByte (static_cast<char> (0x90));
        track.writeByte (36);
        track.writeByte (100);
    }
    const char end[] = { 0, static_cast<char> (0xff), 0x2f, 0 };
    track.write (end, sizeof (end));

    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (0);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian (480);
    out.write ("MTrk", 4);
    out.writeIntBigEndian (static_cast<int> (track.getDataSize()));
    out.write (track.getData(), track.getDataSize());
    return out.getMemoryBlock();
}

void BM_RhythmFolderWith40000NoteOns (benchmark::State& state)
{
    const juce::TemporaryFile root;
    root.getFile().createDirectory();
    const vt::platform::ScopedFolderOverride folders (root.getFile());
    const auto folder = getRhythmsFolder();
    folder.createDirectory();
    const auto bytes = noteOnsWithoutNoteOffs (40000);
    folder.getChildFile ("dense.mid").replaceWithData (bytes.getData(), bytes.getSize());

    std::size_t gates = 0;
    for (auto _ : state)
    {
        const auto list = vt::chop::loadUserRhythms (folder);
        gates = list.empty() ? 0 : list[0].rhythm.gates.size();
        benchmark::DoNotOptimize (gates);
    }
    state.counters["gates"] = static_cast<double> (gates);
    state.counters["file_KB"] = static_cast<double> (bytes.getSize()) / 1024.0;
    root.getFile().deleteRecursively();
}
BENCHMARK (BM_RhythmFolderWith40000NoteOns)->Unit (benchmark::kMillisecond);
} // namespace
