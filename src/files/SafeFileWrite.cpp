/*
 * Both functions check the target path, fill a TemporaryFile beside it and compare its size with
 * what was expected; only the final rename touches the target.
 */
#include "files/SafeFileWrite.h"

namespace vt::files
{
bool replaceFileContents (const juce::File& target, const void* data, std::size_t size)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;
    if (! target.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        // The inner scope closes the stream before the size is read and the file is renamed, as
        // Windows would not move a file still open for writing.
        juce::FileOutputStream out (temp.getFile());
        if (out.failedToOpen())
            return false;
        if (size > 0 && ! out.write (data, size))
            return false;
        // Buffered bytes may fail only here, so the status is read after the flush.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (temp.getFile().getSize() != static_cast<juce::int64> (size))
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

bool replaceFileWithCopy (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile() || target.getFullPathName().isEmpty() || target.isDirectory()
        || ! target.getParentDirectory().isDirectory())
        return false;
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    if (! source.copyFileTo (temp.getFile()) || temp.getFile().getSize() != source.getSize())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace vt::files
