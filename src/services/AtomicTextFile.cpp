/*
 * Writes everything to a temporary file and swaps it over the target only once the writing and
 * flushing have succeeded.
 */
#include "services/AtomicTextFile.h"

bool vt::files::replaceWithTextAtomically (const juce::File& target, const juce::String& text)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;
    const juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        // This scope closes the stream before the swap; on an early return the temporary's
        // destructor deletes its file.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.writeText (text, false, false, "\r\n"))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
