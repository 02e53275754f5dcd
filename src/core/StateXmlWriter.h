#pragma once
#include "core/StateXmlReader.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt::xml
{
/** Writes XML text straight into a string, element by element: start an element, give its
    attributes, then its children, then end it. A sketch of ten thousand notes writes in a
    few milliseconds this way, with no element objects built on the way. Attribute values are
    escaped; numbers are written in the shortest form that reads back to the same value. */
class Writer
{
public:
    explicit Writer (std::string& destination) : out (destination) {}

    void startElement (Name tag);
    void endElement();

    void attribute (Name name, std::string_view utf8);
    void attribute (Name name, const juce::String& text);
    void attribute (Name name, const char* text) { attribute (name, std::string_view (text)); }
    void attribute (Name name, int value);
    void attribute (Name name, double value);
    /** Widened to double. */
    void attribute (Name name, float value) { attribute (name, static_cast<double> (value)); }
    /** "1" or "0". */
    void attribute (Name name, bool value) { attribute (name, std::string_view (value ? "1" : "0")); }

    /** A framework element with its attributes, children and text. */
    void element (const juce::XmlElement&);

private:
    void closeStartTag();

    std::string& out;
    std::vector<std::string> open;
    bool startTagOpen = false;
};

/** Appends text with the five XML special characters and control characters escaped. */
void appendEscaped (std::string& out, std::string_view utf8);
} // namespace vt::xml
