/*
 * Decides what counts as a sketch by parsing the bytes and looking at the root tag, not by the
 * file's extension; readSketchFile applies that test before it hands anything out.
 */
#include "files/SketchFile.h"

#include "core/StateContainer.h"

namespace vt::files
{
juce::File withSketchExtension (const juce::File& chosen)
{
    // "Song.VT" stays as it is; "take.2" becomes "take.vt".
    if (chosen.getFileExtension().equalsIgnoreCase (".vt"))
        return chosen;
    return chosen.withFileExtension ("vt");
}

bool isSketchState (const void* data, std::size_t size)
{
    // readStateContainer takes an int, so a size above 2,147,483,647 must be refused before the
    // cast.
    if (data == nullptr || size == 0 || size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return false;
    const auto document = vt::readStateContainer (data, static_cast<int> (size));
    if (document == nullptr)
        return false;
    const auto& root = document->getRoot();
    return root.hasTagName ("Veltrancio") || root.hasTagName ("Corvinel");
}

bool readSketchFile (const juce::File& file, juce::MemoryBlock& out)
{
    if (! file.existsAsFile() || file.getSize() > maxSketchFileBytes)
        return false;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || ! isSketchState (bytes.getData(), bytes.getSize()))
        return false;
    out = std::move (bytes);
    return true;
}
} // namespace vt::files
