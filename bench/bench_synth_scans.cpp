// The plug-in scans over large fixture trees of empty bundle folders (warm file cache):
// Quick Scan over a folder of 200 vendor sub-folders, Deep Scan over 2,000 bundles four
// folders deep. Targets: under 100 ms and under 2 s.
#include "instruments/hosting/SynthCatalogue.h"
#include "instruments/hosting/SynthScans.h"

#include <benchmark/benchmark.h>

namespace
{
// Keeps a folder tree on disk for as long as it lives. temp must stay declared before root, which
// takes its path from it; fill runs once both exist, and the destructor deletes root with
// everything below it.
struct Tree
{
    juce::TemporaryFile temp;
    juce::File root = temp.getFile();
    explicit Tree (const std::function<void (const juce::File&)>& fill) { fill (root); }
    ~Tree() { root.deleteRecursively(); }
};

// Built on the first call and kept until the program exits, so repeated runs share one tree. Every
// twentieth vendor (0, 20 and so on to 180) gets a second bundle, making 210 in all.
const Tree& vendorTree()
{
    static const Tree tree ([] (const juce::File& root) {
        for (int v = 0; v < 200; ++v)
        {
            const auto vendor = root.getChildFile ("Vendor" + juce::String (v));
            vendor.getChildFile ("Product" + juce::String (v) + ".vst3/Contents").createDirectory();
            if (v % 20 == 0)
                vendor.getChildFile ("Diva.vst3/Contents").createDirectory();
        }
    });
    return tree;
}

// The four remainders repeat together every 210 indices, so the bundles share 210 innermost
// folders, nine or ten to each; the index in the bundle's name keeps all 2,000 apart.
const Tree& deepTree()
{
    static const Tree tree ([] (const juce::File& root) {
        for (int i = 0; i < 2000; ++i)
            root.getChildFile ("a" + juce::String (i % 10) + "/b" + juce::String (i % 7) + "/c" + juce::String (i % 5) + "/d"
                                 + juce::String (i % 3) + "/Plug" + juce::String (i) + ".vst3/Contents")
                .createDirectory();
    });
    return tree;
}

void quickScanOfVendorFolders (benchmark::State& state)
{
    // Fetching the tree here builds it before the clock starts.
    const std::vector<juce::File> folders { vendorTree().root };
    for (auto _ : state)
        benchmark::DoNotOptimize (vt::synths::quickScanFinds ({}, folders, vt::synths::guideTable()));
}
BENCHMARK (quickScanOfVendorFolders)->Unit (benchmark::kMillisecond);

void deepScanOfTwoThousandBundles (benchmark::State& state)
{
    const std::vector<juce::File> folders { deepTree().root };
    const auto fxList = deepTree().root.getChildFile ("fx_cache.txt");
    const std::function<void (SynthEntry&)> classify = [&] (SynthEntry& e) {
        vt::synths::categorise (e, {}, vt::synths::guideTable(), fxList);
    };
    for (auto _ : state)
    {
        const auto list = vt::synths::deepScanEntries (folders, classify);
        // Each index made exactly one bundle, so with any other count the time would not be that
        // of the full scan.
        if (list.size() != 2000)
            state.SkipWithError ("the scan missed bundles");
        benchmark::DoNotOptimize (list);
    }
}
BENCHMARK (deepScanOfTwoThousandBundles)->Unit (benchmark::kMillisecond);
} // namespace
