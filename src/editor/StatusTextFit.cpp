/*
 * Shortens a status message step by step so that the name in its brackets survives longest.
 * statusTextToFit splits the message into fields, finds the bracketed one and builds a list of
 * ever shorter forms. It then returns the first form whose cut by cutToWidth still shows the
 * required beginning.
 */
#include "editor/StatusTextFit.h"

#include <vector>

namespace vt::editor
{
namespace
{
const juce::String fieldSeparator ("  |  ");
const juce::String dots ("...");

/** A shorter form of a message and how much of its beginning must be seen whole. */
struct Form
{
    juce::String text;
    // Counted in characters from the start of text, without the dots.
    int mustShow = 0;
};

float widthOf (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }
} // namespace

juce::String cutToWidth (const juce::String& text, const juce::Font& font, float width)
{
    if (widthOf (font, text) <= width)
        return text;
    // The widths grow with the length: the longest beginning that fits is found by halving.
    int lo = 0, hi = text.length();
    while (lo < hi)
    {
        // Rounded up so that the search ends: with lo 3 and hi 4, rounding down would give 3 again
        // and again.
        const int mid = (lo + hi + 1) / 2;
        if (widthOf (font, text.substring (0, mid).trimEnd() + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.substring (0, lo).trimEnd() + dots;
}

juce::String statusTextToFit (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray fields;
    for (int from = 0;;)
    {
        // Split by hand because the separator is a whole string of several characters; the last
        // field is added when no further separator is found.
        const int next = text.indexOf (from, fieldSeparator);
        fields.add (text.substring (from, next < 0 ? text.length() : next));
        if (next < 0)
            break;
        from = next + fieldSeparator.length();
    }
    int named = -1;
    // Stops at the first field with a "[" and a later "]"; an unclosed bracket does not count.
    for (int i = 0; i < fields.size() && named < 0; ++i)
        if (const int open = fields[i].indexOfChar ('['); open >= 0 && fields[i].indexOfChar (open, ']') > open)
            named = i;
    if (named < 0)
        return cutToWidth (text, font, width);

    const auto& field = fields[named];
    const int open = field.indexOfChar ('['), close = field.indexOfChar (open, ']');
    const auto inBracket = field.substring (open + 1, close);
    const int lastStep = inBracket.lastIndexOf (" > ");
    // Takes what follows the last step: "7ths > Maj7" gives "Maj7".
    const auto name = lastStep >= 0 ? inBracket.substring (lastStep + 3) : inBracket;
    // The length of the message up to the end of field last, separators included.
    const auto fieldEnd = [&fields] (int last) { return fields.joinIntoString (fieldSeparator, 0, last + 1).length(); };

    std::vector<Form> forms { { text, fieldEnd (named) } };
    if (named > 0)
    {
        auto rest = fields;
        // Drops the fields between the first and the named one; when named is 1 there are none and
        // this form equals the first.
        rest.removeRange (1, named - 1);
        forms.push_back ({ rest.joinIntoString (fieldSeparator), fields[0].length() + fieldSeparator.length() + field.length() });
    }
    forms.push_back ({ field, field.length() });
    auto unkeyed = field;
    if (unkeyed.startsWithChar ('(') && unkeyed.indexOf (") ") > 0)
        unkeyed = unkeyed.fromFirstOccurrenceOf (") ", false, false);
    forms.push_back ({ unkeyed, unkeyed.length() });
    if (lastStep >= 0)
    {
        // Turns "Stamp [7ths > Maj7]" into "Stamp [Maj7]"; whatever followed the bracket in the
        // field is dropped.
        const auto shortBracket = unkeyed.upToFirstOccurrenceOf ("[", true, false) + name + "]";
        forms.push_back ({ shortBracket, shortBracket.length() });
    }
    forms.push_back ({ name, name.length() });

    for (const auto& form : forms)
    {
        const auto cut = cutToWidth (form.text, font, width);
        // A cut text ends in the dots, so its length less theirs is how much of the beginning is
        // still seen.
        if (cut == form.text || cut.length() - dots.length() >= form.mustShow)
            return cut;
    }
    // Not even the name fits whole, so its own beginning is shown.
    return cutToWidth (name, font, width);
}
} // namespace vt::editor
