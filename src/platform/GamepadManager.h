#pragma once
#include "platform/GamepadState.h"

#include <juce_events/juce_events.h>

#include <functional>

/** Polls one game controller every 16 ms and reports each poll to one callback. While no
    controller is plugged in it only looks for one arriving, once a second.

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
    /** How often it polls now, in milliseconds: 0 while stopped. */
    int pollIntervalMs() const noexcept { return started ? getTimerInterval() : 0; }

    static constexpr int controllerPollMs = 16;
    static constexpr int arrivalPollMs = 1000;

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
    /** The poll's pace for what is plugged in. */
    void pace();
    void openFirstController();
    void closeController();
    void readController();

    std::function<void (const GamepadState&, const ButtonEdges&)> onInput;
    void* controller = nullptr; // the library's controller handle
    bool started = false;
    GamepadState state;
    ButtonEdges edges;
};
