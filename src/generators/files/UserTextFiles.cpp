/*
 * Reads and writes small text files whole, reporting failure through the return value. Writing
 * goes to a temporary file first, and the target is touched only after every byte was written.
 */
#include "generators/files/UserTextFiles.h"

namespace vt::userfiles
{
std::optional<juce::String> readText (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxFileBytes)
        return std::nullopt;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    return in.readEntireStreamAsString();
}

bool writeTextReplacing (const juce::File& target, const juce::String& text)
{
    if (! target.getParentDirectory().isDirectory())
        return false;
    // Existing CR LF pairs are folded to LF first, otherwise they would turn into CR CR LF.
    const auto crlf = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;
        if (! out.writeText (crlf, false, false, nullptr))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

juce::String saveFailedMessage (const juce::String& what, const juce::File& target)
{
    return "Failed to save " + what + " to:\n" + target.getFullPathName();
}
} // namespace vt::userfiles
