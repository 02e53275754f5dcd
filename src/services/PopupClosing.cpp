#include "services/PopupClosing.h"

#include "platform/ScaledMenuLook.h"
#include "services/GlobalSettings.h"

#include <memory>

namespace vt::ui
{
namespace
{
bool isTemporary (juce::Component& c)
{
    const auto* peer = c.getPeer();
    return peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;
}
} // namespace

juce::Rectangle<int> temporaryWindowsArea()
{
    juce::Rectangle<int> area;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->isVisible() && isTemporary (*c))
            area = area.isEmpty() ? c->getScreenBounds() : area.getUnion (c->getScreenBounds());
    return area;
}

void repaintWindowsUnder (juce::Rectangle<int> screenArea)
{
    if (screenArea.isEmpty())
        return;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->isShowing() && ! isTemporary (*c))
            c->repaint (c->getLocalArea (nullptr, screenArea));
}

std::function<void()> keyboardReturnsOnClose (juce::Component* owner)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    juce::Component::SafePointer<juce::Component> window (focused != nullptr ? focused->getTopLevelComponent()
                                                          : owner != nullptr ? owner->getTopLevelComponent() : nullptr);
    return [window]
    {
        // The dialog's window goes after its callback: act once it has gone.
        juce::MessageManager::callAsync ([window] {
            if (window != nullptr && window->isShowing() && juce::Component::getCurrentlyModalComponent() == nullptr)
                window->toFront (true);
        });
    };
}

namespace
{
void takeKeyboardOnceShown (juce::Component::SafePointer<juce::Component> window, juce::Component::SafePointer<juce::Component> field,
                            int triesLeft)
{
    juce::Timer::callAfterDelay (30, [window, field, triesLeft] {
        if (window == nullptr || ! window->isShowing())
            return;
        auto* target = field != nullptr ? field.getComponent() : window.getComponent();
        if (target->hasKeyboardFocus (field == nullptr))
            return;
        window->toFront (true);
        target->grabKeyboardFocus();
        if (triesLeft > 1)
            takeKeyboardOnceShown (window, field, triesLeft - 1);
    });
}
} // namespace

void keyboardGoesToWhenShown (juce::Component& window, juce::Component* field)
{
    // First in the window's focus order, the field is what the window hands the keyboard to
    // whenever it gets it.
    if (field != nullptr)
        field->setExplicitFocusOrder (1);
    // A few tries, a frame or two apart: the system shows a new window within them.
    takeKeyboardOnceShown (&window, field, 10);
}

std::shared_ptr<vt::platform::ScaledMenuLook> menuLookAtInterfaceScale()
{
    auto look = std::make_shared<vt::platform::ScaledMenuLook> (GlobalSettings::getInstance().getUiScaleFactor());
    vt::platform::copyMenuColours (juce::LookAndFeel::getDefaultLookAndFeel(), *look);
    return look;
}

juce::PopupMenu::Options withInterfaceScale (const juce::PopupMenu::Options& options, float scale)
{
    auto scaled = options;
    if (options.getMinimumWidth() > 0)
        scaled = scaled.withMinimumWidth (juce::roundToInt (static_cast<float> (options.getMinimumWidth()) * scale));
    if (options.getStandardItemHeight() > 0)
        scaled = scaled.withStandardItemHeight (juce::roundToInt (static_cast<float> (options.getStandardItemHeight()) * scale));
    return scaled;
}

void showMenuRepaintingBehind (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> done)
{
    auto covered = std::make_shared<juce::Rectangle<int>>();
    auto look = menuLookAtInterfaceScale();
    juce::PopupMenu shown (menu);
    shown.setLookAndFeel (look.get());
    // A click on the menu takes the keyboard to the menu's window, and nobody gives it back when
    // that window goes: the window the menu belongs to takes it back.
    auto returnKeyboard = keyboardReturnsOnClose (options.getTargetComponent());
    shown.showMenuAsync (withInterfaceScale (options, look->getMenuScale()), [covered, look, returnKeyboard, done = std::move (done)] (int result) {
        // A chosen item's menu is still on screen here (submenus included): take its area too.
        *covered = covered->getUnion (temporaryWindowsArea());
        if (done)
            done (result);
        // The menu window goes after this returns; repaint once it has gone. The look lives
        // until then: the window draws with it to the end.
        juce::MessageManager::callAsync ([area = *covered, look] { repaintWindowsUnder (area); });
        returnKeyboard();
    });
    *covered = temporaryWindowsArea();
}
} // namespace vt::ui
