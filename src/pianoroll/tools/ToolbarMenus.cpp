/*
 * Builds the snap and grid popups from plain input structs and turns choices back into values. The
 * builders only read their inputs; the chosen id goes to the editor's handlers. divisionForItem
 * serves both directions: buildGridMenu uses it to mark the current division, and the grid handler
 * to set the chosen one.
 */
#include "pianoroll/tools/ToolbarMenus.h"

namespace vt::roll::menus
{
namespace
{
juce::String onOff (const juce::String& name, bool on) { return name + (on ? "  (On)" : "  (Off)"); }
// Names the state only when on, unlike onOff, which spells out both.
juce::String onOrPlain (const juce::String& name, bool on) { return on ? name + "  (On)" : name; }
} // namespace

juce::PopupMenu buildSnapMenu (const SnapMenuInputs& in)
{
    juce::PopupMenu m;
    m.addItem (snapTime, onOff ("Time Snapping", in.timeSnapOn));
    m.addItem (snapPitch, onOff ("Pitch Snapping", in.pitchSnapOn));
    m.addSeparator();
    m.addItem (snapTuning, in.tuningSnapOn ? juce::String ("Tuning Snap  (On)") : juce::String ("Tuning Snap..."));
    return m;
}

juce::PopupMenu buildGridMenu (const GridMenuInputs& in)
{
    juce::PopupMenu m;
    const auto& k = in.tuneKeyLabel;
    // With the label T this reads "Tune Points  (T / Ctrl+T)"; it is greyed out without a
    // selection.
    m.addItem (gridTunePoints, "Tune Points  (" + k + " / Ctrl+" + k + ")", in.anySelected);
    m.addSeparator();
    m.addItem (gridMpeDefaults, in.mpeDefaultsManual ? "MPE Defaults  (Manual)" : "MPE Defaults  (Auto)");
    m.addItem (gridComputerKeyboard, onOrPlain ("Computer Keyboard", in.computerKeyboardOn));
    m.addItem (gridHidePoints, onOrPlain ("Hide Points", in.hidePoints));

    juce::PopupMenu division;
    // The last argument is the tick, so exactly one of the two items carries it.
    division.addItem (gridQuad, "Quad (1/4 beat)", true, ! in.tripletGrid);
    division.addItem (gridTriplet, "Triplet (1/3 beat)", true, in.tripletGrid);
    m.addSubMenu ("Grid Division", division);
    m.addSeparator();
    m.addItem (gridUnghostAll, "Unghost All Notes", in.anyGhosted);

    juce::PopupMenu pitch;
    // Marks the item whose division is current; a custom 17 marks none and shows only in the
    // submenu title. The suffix has bytes beyond ASCII, hence CharPointer_UTF8.
    const auto item = [&] (int id, const char* text) {
        const bool current = divisionForItem (id) == in.pitchDivision;
        pitch.addItem (id, juce::String (juce::CharPointer_UTF8 (text)) + (current ? juce::String (juce::CharPointer_UTF8 ("  \xe2\x9c\x93")) : juce::String()));
    };
    item (gridDivision12, "12-TET (Standard)");
    pitch.addSeparator();
    item (gridDivision19, "19-EDO");
    item (gridDivision24, "24-EDO (Quarter-tone)");
    item (gridDivision31, "31-EDO");
    pitch.addSeparator();
    pitch.addItem (gridDivisionCustom, "Custom...");
    const auto title = in.pitchDivision == 12 ? juce::String ("Pitch Division  (12-TET)")
                                              : "Pitch Division  (" + juce::String (in.pitchDivision) + "-EDO)";
    m.addSubMenu (title, pitch);
    return m;
}

int divisionForItem (int id) noexcept
{
    switch (id)
    {
        case gridDivision12: return 12;
        case gridDivision19: return 19;
        case gridDivision24: return 24;
        case gridDivision31: return 31;
        // Includes gridDivisionCustom, whose number has yet to be typed.
        default: return 0;
    }
}

int parseCustomDivision (const juce::String& text) noexcept
{
    // Leading white space, an optional sign, then the leading digits; what follows is ignored.
    auto p = text.getCharPointer();
    // The terminating null is neither white space nor a digit, so the loops stop at the end of the
    // text.
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    int n = 0, digits = 0;
    // Digits past the fourth are counted but not added, so n cannot overflow and the count rejects
    // the text below. " +31x" gives 31, "00031" gives 0.
    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        if (++digits <= 4)
            n = n * 10 + static_cast<int> (*p - '0');
    if (negative || digits == 0 || digits > 4)
        return 0;
    return n >= 2 && n <= 128 ? n : 0;
}
} // namespace vt::roll::menus
