/*
 * Polls one SDL game controller from a timer and hands its state and button changes to a callback.
 * Each tick first drains SDL's events, which may open or close the controller, then sets the
 * timer's pace, and only then reads the sticks and buttons. The open handle decides both the pace
 * and whether there is anything to read. Without SDL the methods are empty and start reports
 * failure.
 */
#include "platform/GamepadManager.h"

#if VT_HAVE_SDL2
 #include <SDL2/SDL.h>
#endif

#include <algorithm>

GamepadManager& GamepadManager::getInstance()
{
    static GamepadManager manager;
    return manager;
}

GamepadManager::~GamepadManager() { stop(); }

#if VT_HAVE_SDL2

namespace
{
SDL_GameController* handle (void* p) noexcept { return static_cast<SDL_GameController*> (p); }
} // namespace

bool GamepadManager::start()
{
    if (started)
        return true;
    // On failure started stays false, so a later call tries again.
    if (SDL_Init (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) < 0)
        return false;
    SDL_GameControllerEventState (SDL_ENABLE);
    started = true;
    // Done before pace(), which picks the interval by whether a controller is open.
    openFirstController();
    pace();
    return true;
}

void GamepadManager::stop()
{
    if (! started)
        return;
    stopTimer();
    // The handle must be closed while the library is still running.
    closeController();
    SDL_Quit();
    started = false;
    state.connected = false;
}

void GamepadManager::pace()
{
    const int wanted = controller != nullptr ? controllerPollMs : arrivalPollMs;
    // Restarting a timer begins its countdown anew, so an unchanged interval is left alone.
    if (getTimerInterval() != wanted)
        startTimer (wanted);
}

void GamepadManager::openFirstController()
{
    if (controller != nullptr)
        return;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
    {
        // Joysticks for which SDL has no controller mapping are passed over.
        if (! SDL_IsGameController (i))
            continue;
        if (auto* c = SDL_GameControllerOpen (i))
        {
            controller = c;
            state.connected = true;
            const char* name = SDL_GameControllerName (c);
            state.name = name != nullptr ? juce::String::fromUTF8 (name) : juce::String();
            return;
        }
    }
}

void GamepadManager::closeController()
{
    if (controller != nullptr)
        SDL_GameControllerClose (handle (controller));
    controller = nullptr;
    // Clears held buttons too, so a button already down on the next controller counts as newly
    // pressed.
    state = GamepadState {};
}

void GamepadManager::readController()
{
    auto* c = handle (controller);
    // Maps the signed 16-bit range to about -1..1: 16384 gives 0.5, and -32768 lands just below
    // -1, which the dead zone's cap absorbs for the sticks.
    const auto axis = [c] (SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis (c, a) / 32767.0f; };
    const auto button = [c] (int b) { return SDL_GameControllerGetButton (c, (SDL_GameControllerButton) b) != 0; };

    // Copied before the fields are overwritten, because the edges need the previous poll.
    const GamepadState before = state;
    const auto left = vt::gamepad::applyRadialDeadZone (axis (SDL_CONTROLLER_AXIS_LEFTX), axis (SDL_CONTROLLER_AXIS_LEFTY), deadZone);
    const auto right = vt::gamepad::applyRadialDeadZone (axis (SDL_CONTROLLER_AXIS_RIGHTX), axis (SDL_CONTROLLER_AXIS_RIGHTY), deadZone);
    state.leftX = left.x;
    state.leftY = left.y;
    state.rightX = right.x;
    state.rightY = right.y;
    state.leftTrigger = std::max (0.0f, axis (SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.rightTrigger = std::max (0.0f, axis (SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    state.a = button (0);
    state.b = button (1);
    state.x = button (2);
    state.y = button (3);
    state.back = button (4);
    state.guide = button (5);
    state.start = button (6);
    state.leftStick = button (7);
    state.rightStick = button (8);
    state.leftShoulder = button (9);
    state.rightShoulder = button (10);
    state.dpadUp = button (11);
    state.dpadDown = button (12);
    state.dpadLeft = button (13);
    state.dpadRight = button (14);
    state.touchpad = button (20);
    edges = vt::gamepad::computeEdges (before, state);
}

void GamepadManager::timerCallback()
{
    if (! started)
        return;
    bool removed = false;
    SDL_Event event;
    while (SDL_PollEvent (&event) != 0)
    {
        // Arrivals are ignored while a controller is open; a removal counts only when its instance
        // id is that of the open one.
        if (event.type == SDL_CONTROLLERDEVICEADDED && controller == nullptr)
            openFirstController();
        else if (event.type == SDL_CONTROLLERDEVICEREMOVED && controller != nullptr
                 && event.cdevice.which == SDL_JoystickInstanceID (SDL_GameControllerGetJoystick (handle (controller))))
        {
            closeController();
            // Another controller may already be plugged in, and its arrival event may have been
            // ignored earlier.
            openFirstController();
            removed = true;
        }
    }
    pace();
    if (controller == nullptr)
    {
        // The roll hears once that the last controller went, so it drops its overlays.
        if (removed && onInput)
            onInput (state, ButtonEdges {});
        return;
    }
    readController();
    if (onInput)
        onInput (state, edges);
}

#else // no controller library on this system: the manager never starts

bool GamepadManager::start() { return false; }
void GamepadManager::stop() {}
void GamepadManager::openFirstController() {}
void GamepadManager::closeController() {}
void GamepadManager::readController() {}
void GamepadManager::timerCallback() {}
void GamepadManager::pace() {}

#endif
