#pragma once
#include "platform/GamepadState.h"

#include <juce_events/juce_events.h>

#include <functional>

/** Polls one game controller every 16 ms and reports each poll to one callback.

    Only the standalone application starts it (the editor, when the wrapper is the standalone
    one): as a plug-in nothing here initialises the controller library. Message thread only. */
class GamepadManager : private juce::Timer
{
public:
    static GamepadManager& getInstance();

    /** Initialises the controller library once and starts polling; false when it cannot. */
    bool start();
    /** Stops polling, closes the controller and shuts the library down. */
    void stop();
    bool isStarted() const noexcept { return started; }

    /** The one callback slot: the last installer wins; an empty function removes it. */
    void setCallback (std::function<void (const GamepadState&, const ButtonEdges&)> callback) { onInput = std::move (callback); }

    const GamepadState& getState() const noexcept { return state; }

    float deadZone = 0.15f;
    float cursorSpeed = 1.0f;

    GamepadManager() = default;
    ~GamepadManager() override;
    GamepadManager (const GamepadManager&) = delete;
    GamepadManager& operator= (const GamepadManager&) = delete;

private:
    void timerCallback() override;
    void openFirstController();
    void closeController();
    void readController();

    std::function<void (const GamepadState&, const ButtonEdges&)> onInput;
    void* controller = nullptr; // the library's controller handle
    bool started = false;
    GamepadState state;
    ButtonEdges edges;
};
