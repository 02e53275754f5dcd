#!/usr/bin/env python3
"""The standalone application's window opens inside a small screen.

On a 1280 x 800 virtual screen the window, title bar included, must lie inside the screen
both on a fresh start (no saved state: the default size, centred) and when it comes back at
a saved place near the bottom-right corner with a saved size larger than the screen.

Usage: standalone_fits_screen.py path/to/Veltrancio
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The sibling scripts are imported from the source tree, which a test run leaves as it found it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from standalone_keeps_sketch import app_window, encode_block, state_block, wait_until  # noqa: E402

SCREEN = (1280, 800)


def geometry(window: int):
    out = subprocess.run(["xwininfo", "-id", hex(window)], capture_output=True, text=True).stdout
    values = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out)}
    if len(values) < 4 or values["Width"] < 300:
        return None  # not mapped at its size yet
    return values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"]


def settled_geometry(window: int):
    """The window's geometry once it has stayed the same for a second: a loaded machine may
    show the window before the application's own placement has reached the X server."""
    last, since = None, time.monotonic()

    def settled():
        nonlocal last, since
        now = geometry(window)
        if now != last:
            last, since = now, time.monotonic()
            return None
        return now if now is not None and time.monotonic() - since >= 1.0 else None

    return wait_until(settled, 60, "the window's place and size to settle")


def run_once(app: str, appdata: str, what: str) -> None:
    env = dict(os.environ, VELTRANCIO_APPDATA_DIR=appdata)
    proc = subprocess.Popen([app], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        window = wait_until(lambda: app_window(proc.pid), 60, "the application's window")
        x, y, w, h = settled_geometry(window)
        print(f"{what}: window at {x},{y} size {w}x{h}")
        assert x >= 0 and y >= 0, f"{what}: the window starts off the screen at {x},{y}"
        assert x + w <= SCREEN[0] and y + h <= SCREEN[1], f"{what}: the window ({x},{y} {w}x{h}) passes the screen's edge"
        proc.send_signal(signal.SIGTERM)
        proc.communicate(timeout=60)
    except Exception:
        proc.kill()
        raise


def rerun_on_own_display(flag: str, screen: tuple):
    """Runs this script again on a virtual display of the given size and returns its status,
    or None when this run already is that one (the environment variable flag is set)."""
    if os.environ.get(flag) == "1":
        return None
    if shutil.which("xvfb-run") is None:
        print("no xvfb-run: skipped")
        return 0
    env = dict(os.environ, **{flag: "1"})
    server = f"-screen 0 {screen[0]}x{screen[1]}x24 -nolisten tcp"
    return subprocess.call(["xvfb-run", "-a", "-s", server, sys.executable] + sys.argv, env=env)


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    status = rerun_on_own_display("VT_FITS_SCREEN_DISPLAY", SCREEN)
    if status is not None:
        return status

    app = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as appdata:
        run_once(app, appdata, "fresh start")
    with tempfile.TemporaryDirectory() as appdata:
        state = state_block('<?xml version="1.0" encoding="UTF-8"?><Veltrancio version="0.9.9.1" editorW="1900" '
                            'editorH="1150"><Notes/></Veltrancio>')
        with open(os.path.join(appdata, "Veltrancio.settings"), "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n')
            f.write(f'  <VALUE name="filterState" val="{encode_block(state)}"/>\n')
            f.write('  <VALUE name="windowX" val="900"/>\n  <VALUE name="windowY" val="600"/>\n</PROPERTIES>\n')
        run_once(app, appdata, "saved place and size")
    return 0


if __name__ == "__main__":
    sys.exit(main())
