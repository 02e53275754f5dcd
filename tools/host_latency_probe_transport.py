#!/usr/bin/python3
"""The JACK side of tools/host_latency_probe.sh: a JACK client that watches the transport in its
process callback, and presses Space through XTEST for the host's own Play.

Reads one command a line on stdin and answers one line on stdout:
  press   Space is pressed and released (the window with the X focus gets it); answers
          "PRESS ROLLING": the CLOCK_MONOTONIC milliseconds of the press and of the start of the
          start of the first process cycle that found the transport Rolling (or "timeout" after 5 s).
  stop    stops the transport and moves it back to frame 0; answers "stopped" once it is.
  quit    ends.
The JACK server is the one JACK_DEFAULT_SERVER names; DISPLAY the X display.
"""
import ctypes
import sys
import threading
import time

import jack

client = jack.Client("vt_host_latency", no_start_server=True)
armed = False
moving_at = None
rolling_at = None
rolled = threading.Event()
previous_cycle = [0]
moving_on_time = [True]


@client.set_process_callback
def process(frames):
    global moving_at, rolling_at
    # time.monotonic() is CLOCK_MONOTONIC, the clock the drawing probe stamps with; the frames
    # JACK counts since the cycle began take it back to the cycle's start, wherever this client
    # runs in the cycle.
    since_start = client.frames_since_cycle_start
    now = time.monotonic() - since_start / client.samplerate
    cycle = client.last_frame_time
    on_time = cycle == previous_cycle[0] + frames and since_start < frames // 2
    previous_cycle[0] = cycle
    if not armed or rolling_at is not None:
        return
    state = client.transport_state
    if state != jack.STOPPED and moving_at is None:
        moving_at = now
        # A callback that ran late, past the start of the next cycle, would see that cycle's
        # state and time: such a round cannot say when the first playing block began.
        moving_on_time[0] = on_time
    if state == jack.ROLLING:
        rolling_at = now
        rolled.set()


x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display")
space = x11.XKeysymToKeycode(display, 0x20)


def key(down):
    xtst.XTestFakeKeyEvent(display, space, 1 if down else 0, 0)
    x11.XFlush(display)


def press():
    global armed, moving_at, rolling_at
    moving_at = rolling_at = None
    rolled.clear()
    armed = True
    key(True)
    pressed_at = time.monotonic()
    time.sleep(0.03)
    key(False)
    ok = rolled.wait(5.0)
    armed = False
    if not ok:
        return "timeout"
    return f"{pressed_at * 1000:.3f} {moving_at * 1000:.3f} {rolling_at * 1000:.3f} {'on-time' if moving_on_time[0] else 'late'}"


def stop():
    client.transport_stop()
    client.transport_locate(0)
    end = time.monotonic() + 3.0
    while client.transport_state != jack.STOPPED and time.monotonic() < end:
        time.sleep(0.02)
    return "stopped" if client.transport_state == jack.STOPPED else "still moving"


with client:
    for line in sys.stdin:
        command = line.strip()
        if command == "quit":
            break
        answer = press() if command == "press" else stop() if command == "stop" else f"unknown command {command}"
        print(answer, flush=True)
