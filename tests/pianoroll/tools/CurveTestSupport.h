/*
 * Lets a test drive the roll's popup menus without a screen: the environment stores each menu with
 * its callback, and the fixture installs it in the roll and reads the stored items back. Time,
 * mouse, modifiers and options come from the state shared with the fixture's world, so a change
 * made there is seen by the roll at its next query.
 */
#pragma once
#include "PointerTestSupport.h"

#include <functional>

namespace vt::test
{
/** The fake world with a menu presenter that records each menu and answers when told. */
class MenuRecordingEnvironment final : public RollEnvironment
{
public:
    explicit MenuRecordingEnvironment (std::shared_ptr<FakeRollEnvironment::Shared> s) : shared (std::move (s)) {}
    std::int64_t nowMs() override { return shared->nowMs; }
    double nowSeconds() override { return static_cast<double> (shared->nowMs) * 0.001; }
    bool isSpaceKeyDown() override { return false; }
    juce::Point<float> mousePosition (const juce::Component&) override { return shared->mouse; }
    juce::ModifierKeys modifiers() override { return shared->modifiers; }
    RollGlobalOptions globalOptions() override { return shared->options; }
    bool forwardSpaceToHost (juce::Component&) override { return false; }
    int randomIndex (int) override { return 0; }
    // Returns without calling done, so the menu counts as open until the test calls answer. A
    // newer menu replaces the callback, while the older menus stay in the list.
    void showMenu (juce::Component&, const juce::PopupMenu& menu, juce::Point<float>, std::function<void (int)> done) override
    {
        menus.push_back (menu);
        answer = std::move (done);
    }

    std::vector<juce::PopupMenu> menus;
    // Empty until the first menu is shown; calling it before that throws std::bad_function_call.
    std::function<void (int)> answer;

private:
    std::shared_ptr<FakeRollEnvironment::Shared> shared;
};

struct CurveFixture : PointerFixture
{
    CurveFixture()
    {
        auto env = std::make_unique<MenuRecordingEnvironment> (world);
        // The pointer has to be taken before the move, which hands the environment to the roll and
        // leaves env null.
        menus = env.get();
        roll.setEnvironment (std::move (env));
    }

    /** A note with the given pitch curve, made active. */
    int curvedNote (int pitch, double start, double len, std::vector<PitchPoint> curve)
    {
        NoteData n;
        n.nn = pitch;
        n.start = start;
        n.len = len;
        n.PP = std::move (curve);
        const int id = store.insertNote (n);
        roll.syncFromStore();
        roll.activeNoteId = id;
        return id;
    }

    /** Where point i of a note is drawn. */
    juce::Point<float> pointAt (int id, int i)
    {
        const auto n = stored (id);
        const auto& p = n.PP[static_cast<size_t> (i)];
        // A point's time is a fraction of the note and its value counts rows upwards: t 0.25 on a
        // note at beat 4 with length 4 lies at beat 5, and value 2 lies two row heights above the
        // note's own place.
        return { xAt (n.start + n.len * p.t), yAt (n.nn) - roll.getRowHeight() * static_cast<float> (p.value) };
    }

    std::vector<juce::String> lastMenuItems() const
    {
        std::vector<juce::String> out;
        if (menus->menus.empty())
            return out;
        // The iterator does not descend into submenus, so a submenu shows up as its own entry
        // text.
        for (juce::PopupMenu::MenuItemIterator it (menus->menus.back()); it.next();)
            if (! it.getItem().isSeparator)
                out.push_back (it.getItem().text);
        return out;
    }

    MenuRecordingEnvironment* menus = nullptr;
};

inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace vt::test
