#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The toolbar's snap and grid popups: builders tests inspect without showing a menu. The
    ids are what the result handlers act on. */
namespace vt::roll::menus
{
enum SnapMenuId
{
    snapTime = 1,
    snapPitch = 2,
    snapTuning = 3,
};

enum GridMenuId
{
    gridQuad = 1,
    gridTriplet = 2,
    gridComputerKeyboard = 14,
    gridUnghostAll = 19,
    gridMpeDefaults = 21,
    gridHidePoints = 23,
    gridTunePoints = 24,
    gridDivision12 = 40,
    gridDivision19 = 41,
    gridDivision24 = 42,
    gridDivision31 = 43,
    gridDivisionCustom = 49,
};

struct SnapMenuInputs
{
    bool timeSnapOn = true, pitchSnapOn = true, tuningSnapOn = false;
};
juce::PopupMenu buildSnapMenu (const SnapMenuInputs&);

struct GridMenuInputs
{
    bool anySelected = false;
    bool anyGhosted = false;
    bool mpeDefaultsManual = false;
    bool computerKeyboardOn = false;
    bool hidePoints = false;
    bool tripletGrid = false;
    int pitchDivision = 12;
    juce::String tuneKeyLabel = "T";
};
juce::PopupMenu buildGridMenu (const GridMenuInputs&);

/** The division a Pitch Division item sets; 0 for other ids. */
int divisionForItem (int id) noexcept;

/** A typed custom division: the leading number (leading space and trailing text ignored, at
    most four digits) when it is 2..128, else 0. */
int parseCustomDivision (const juce::String&) noexcept;
} // namespace vt::roll::menus
