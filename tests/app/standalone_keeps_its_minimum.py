#!/usr/bin/env python3
"""The standalone application's window stays at least as large as its minimum at the interface
scale, whoever sizes it.

At an interface scale of 150 % the editor's minimum is 900 x 600. The window is made smaller
from outside, as a window manager or a script does it, twice: the second time the editor is
already at its minimum, and the window must still come back around it.

Usage: standalone_keeps_its_minimum.py path/to/Veltrancio
"""
import ctypes
import json
import os
import signal
import subprocess
import sys
import tempfile

# The sibling scripts are imported from the source tree, which a test run leaves as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from standalone_fits_screen import rerun_on_own_display, settled_geometry  # noqa: E402
from standalone_keeps_sketch import app_window, wait_until  # noqa: E402

SCREEN = (1280, 800)
MINIMUM = (900, 600)


def resize_from_outside(window: int, width: int, height: int) -> None:
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    assert display, "cannot open the display"
    x.XResizeWindow(display, window, width, height)
    x.XSync(display, 0)
    x.XCloseDisplay(display)


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    status = rerun_on_own_display("VT_KEEPS_MINIMUM_DISPLAY", SCREEN)
    if status is not None:
        return status

    app = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as appdata:
        with open(os.path.join(appdata, "settings.json"), "w", encoding="utf-8") as f:
            json.dump({"uiScale": 150, "showModeOnboarding": False, "showQuickStartOnOpen": False}, f)
        env = dict(os.environ, VELTRANCIO_APPDATA_DIR=appdata)
        proc = subprocess.Popen([app], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            window = wait_until(lambda: app_window(proc.pid), 60, "the application's window")
            print("opened at {2}x{3}".format(*settled_geometry(window)))
            for attempt in (1, 2):
                resize_from_outside(window, 400, 250)
                _, _, w, h = settled_geometry(window)
                print(f"made 400x250 from outside ({attempt}): the window is {w}x{h}")
                assert w >= MINIMUM[0] and h >= MINIMUM[1], \
                    f"attempt {attempt}: the window ({w}x{h}) is smaller than the minimum {MINIMUM[0]}x{MINIMUM[1]}"
            proc.send_signal(signal.SIGTERM)
            proc.communicate(timeout=60)
        except Exception:
            proc.kill()
            raise
    return 0


if __name__ == "__main__":
    sys.exit(main())
