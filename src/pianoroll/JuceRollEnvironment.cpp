#include "pianoroll/RollEnvironment.h"

#include "services/GlobalSettings.h"
#include "services/PopupClosing.h"
#include "pianoroll/panels/settings/SettingsBridge.h"
#include "platform/HostWindowKeys.h"

#include <vector>

void RollEnvironment::showMenu (juce::Component& roll, const juce::PopupMenu& menu, juce::Point<float> at, std::function<void (int)> done)
{
    const auto screen = roll.localPointToGlobal (at).roundToInt();
    juce::Component::SafePointer<juce::Component> safe (&roll);
    vt::ui::showMenuRepaintingBehind (menu, juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea ({ screen.x, screen.y, 1, 1 }),
                        [safe, done = std::move (done)] (int result) {
                            // The menu had the keyboard: the roll takes it back, so Ctrl+Z after a
                            // menu command works without a click first.
                            if (safe != nullptr && safe->isShowing())
                                safe->grabKeyboardFocus();
                            if (done)
                                done (result);
                        });
}

void RollEnvironment::startExternalFileDrag (const juce::File& file)
{
    juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, nullptr, nullptr);
}

void RollEnvironment::showAlert (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, {}, nullptr,
                                            juce::ModalCallbackFunction::create ([back = vt::ui::keyboardReturnsOnClose()] (int) { back(); }));
}

void RollEnvironment::showWarning (const juce::String& title, const juce::String& message) { showAlert (title, message); }

namespace
{
class JuceRollEnvironment final : public RollEnvironment
{
public:
    std::int64_t nowMs() override
    {
        return static_cast<std::int64_t> (juce::Time::getMillisecondCounterHiRes());
    }

    double nowSeconds() override { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    bool isSpaceKeyDown() override
    {
        // The framework's key state reads up for a moment when a repeat's release is handled
        // before the press that follows it; the display's keyboard knows it is still held.
        // A key event sent by another program changes only the framework's state.
        return isSpaceKeyDownByEvents() || vt::platform::isSpaceHeldOnServer().value_or (false);
    }

    bool isSpaceKeyDownByEvents() override { return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey); }

    std::optional<bool> isKeyHeldOnKeyboard (int keyCode) override
    {
        // The keys that play notes type characters, whose codes are their X key symbols (a
        // letter's upper-case symbol names the same key); other keys are left to the events.
        if (keyCode < 0x20 || keyCode > 0xff)
            return std::nullopt;
        return vt::platform::isKeyHeldOnServer (static_cast<unsigned long> (keyCode));
    }

    std::optional<std::uint64_t> spacePressesOnKeyboard() override { return vt::platform::spacePressesOnServer(); }

    void stopCountingSpacePresses() override { vt::platform::stopCountingSpacePresses(); }

    juce::Point<float> mousePosition (const juce::Component& c) override { return c.getMouseXYRelative().toFloat(); }

    juce::ModifierKeys modifiers() override { return juce::ModifierKeys::getCurrentModifiersRealtime(); }

    RollGlobalOptions globalOptions() override
    {
        // The user's preferences: without them a chosen "Quick Delete" never reached the roll.
        return vt::roll::readGlobalOptions (GlobalSettings::getInstance());
    }

    void storeGlobalOption (RollOption which, double value, bool saveNow) override
    {
        vt::roll::writeGlobalOption (GlobalSettings::getInstance(), which, value, saveNow);
    }

    void saveGlobalOptions() override { GlobalSettings::getInstance().save(); }

    void storeQuickBarCollapsed (bool collapsed) override { GlobalSettings::getInstance().setQuickBarCollapsed (collapsed); }

    bool forwardSpaceToHost (juce::Component& c) override
    {
        return vt::platform::postSpaceToHostWindow (nativeWindowOf (c), pluginWindows());
    }

    bool canForwardSpaceToHost (juce::Component& c) override { return vt::platform::hostTopLevelWindow (nativeWindowOf (c)) != 0; }

    int randomIndex (int size) override { return size > 0 ? random.nextInt (size) : 0; }

private:
    static void* nativeWindowOf (juce::Component& c)
    {
        auto* peer = c.getPeer();
        return peer != nullptr ? peer->getNativeHandle() : nullptr;
    }

    /** Every window the plug-in shows (its editors, dialogs and menus), for telling them from the host's. */
    static std::vector<void*> pluginWindows()
    {
        std::vector<void*> windows;
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                windows.push_back (peer->getNativeHandle());
        return windows;
    }

    juce::Random random;
};
} // namespace

std::unique_ptr<RollEnvironment> makeJuceRollEnvironment()
{
    return std::make_unique<JuceRollEnvironment>();
}
