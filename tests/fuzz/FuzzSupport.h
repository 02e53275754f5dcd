#pragma once
// Shared by the reader fuzz targets: a way to stop the run when a reader breaks one of its
// promises, and the bytes as the file readers see text.
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vt::fuzz
{
/** Inputs above this are skipped: every reader refuses files this large before parsing. */
inline constexpr std::size_t maxInputBytes = 1u << 20;

/** Ends the run with a finding when a promise does not hold. */
inline void require (bool promiseHolds, const char* promise)
{
    if (promiseHolds)
        return;
    std::fprintf (stderr, "broken promise: %s\n", promise);
    std::abort();
}

inline bool isFinite (double v) noexcept { return std::isfinite (v); }
inline bool isIn (double v, double lo, double hi) noexcept { return v >= lo && v <= hi; }

/** The bytes as text, decoded the way a file's text is read (any bytes give some string). */
inline juce::String streamText (const std::uint8_t* data, std::size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    return in.readEntireStreamAsString();
}

/** A folder of this process's own in the temporary folder, made on first use and deleted
    at exit, for readers that take files. */
inline const juce::File& scratchFolder()
{
    struct Folder
    {
        Folder()
            : file (base().getChildFile ("vt_fuzz_" + juce::String (juce::Time::currentTimeMillis()) + "_"
                                       + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30))))
        {
            file.createDirectory();
        }
        ~Folder() { file.deleteRecursively(); }
        // In memory where the system offers it: the readers write and replace files on every input.
        static juce::File base()
        {
            const juce::File shm ("/dev/shm");
            return shm.isDirectory() && shm.hasWriteAccess() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
        }
        juce::File file;
    };
    static const Folder folder;
    return folder.file;
}

/** Writes the bytes to a file of that name in the scratch folder. */
inline juce::File scratchFile (const juce::String& name, const std::uint8_t* data, std::size_t size)
{
    const auto f = scratchFolder().getChildFile (name);
    f.replaceWithData (data, size);
    return f;
}
} // namespace vt::fuzz
