/*
 * Renames a file such as "a.json" to "a.json.refused", or a free variant, beside the original.
 */
#include "services/SetAsideFile.h"

namespace vt::files
{
juce::File setFileAside (const juce::File& file)
{
    auto target = file.getSiblingFile (file.getFileName() + ".refused");
    if (target.exists())
        target = target.getNonexistentSibling (false);
    return file.moveFileTo (target) ? target : juce::File();
}
} // namespace vt::files
