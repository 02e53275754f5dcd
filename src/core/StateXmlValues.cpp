/*
 * Stores a double as the shortest text that reads back to the same value, whatever the locale.
 */
#include "core/StateXmlValues.h"

#include <charconv>

namespace vt::state
{
void setDouble (juce::XmlElement& e, const juce::Identifier& name, double value)
{
    char buffer[32];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
    e.setAttribute (name, juce::String (buffer, static_cast<size_t> (result.ptr - buffer)));
}
} // namespace vt::state
