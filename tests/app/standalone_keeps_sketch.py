#!/usr/bin/env python3
"""The standalone application keeps its sketch however it is ended.

It starts with a sketch in its settings file (in the app-data folder), the file
is removed while it runs, and it is ended by SIGTERM, by SIGINT and by its
window's close button in turn: each time it must exit cleanly and write the
sketch back, and the next start begins from what it wrote.

Usage: standalone_keeps_sketch.py path/to/Veltrancio
"""
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The framework's own base-64 form of a memory block: "<size>." followed by
# six-bit digits of the bytes read as one little-endian bit stream.
DIGITS = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def encode_block(data: bytes) -> str:
    out, acc, bits = [], 0, 0
    for byte in data:
        acc |= byte << bits
        bits += 8
        while bits >= 6:
            out.append(DIGITS[acc & 63])
            acc >>= 6
            bits -= 6
    if bits:
        out.append(DIGITS[acc & 63])
    return f"{len(data)}." + "".join(out)


def decode_block(text: str) -> bytes:
    size, _, body = text.partition(".")
    out, acc, bits = bytearray(), 0, 0
    for ch in body:
        acc |= DIGITS.index(ch) << bits
        bits += 6
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    return bytes(out[: int(size)])


def state_block(xml: str) -> bytes:
    text = xml.encode()
    return b"VC2!" + len(text).to_bytes(4, "little") + text + b"\0"


SKETCH_NOTES = (61, 66, 73)
SKETCH = state_block(
    '<?xml version="1.0" encoding="UTF-8"?><Veltrancio version="0.9.9.1"><Notes>'
    + "".join(f'<Note nn="{n}" start="{i}" len="1" vel="90"/>' for i, n in enumerate(SKETCH_NOTES))
    + "</Notes></Veltrancio>"
)


def write_settings(path: str, state: bytes) -> None:
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n')
        f.write(f'  <VALUE name="filterState" val="{encode_block(state)}"/>\n</PROPERTIES>\n')


def saved_state(path: str) -> bytes:
    with open(path, encoding="utf-8") as f:
        match = re.search(r'name="filterState" val="([^"]*)"', f.read())
    return decode_block(match.group(1)) if match else b""


def wait_until(condition, seconds: float, what: str):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def window_pid(window: int):
    out = subprocess.run(["xprop", "-id", hex(window), "_NET_WM_PID"], capture_output=True, text=True).stdout
    match = re.search(r"= (\d+)", out)
    return int(match.group(1)) if match else None


def app_window(pid: int, name: str = "Veltrancio"):
    """The top-level window of our own process: other tests on the same display may
    have windows with the same title open."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        match = re.match(r'\s*(0x[0-9a-f]+) "' + re.escape(name) + '"', line)
        if match and window_pid(int(match.group(1), 16)) == pid:
            return int(match.group(1), 16)
    return None


X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
IGNORE_X_ERRORS = X_ERROR_HANDLER(lambda display, error: 0)  # the window may go while we click


def click_close_button(window: int) -> None:
    """Clicks the close button at the right end of the window's own title bar."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
    x.XSetErrorHandler(IGNORE_X_ERRORS)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7

    class Button(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                    ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                    ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                    ("button", ctypes.c_uint), ("same_screen", ctypes.c_int)]

    class Event(ctypes.Union):
        _fields_ = [("xbutton", Button), ("pad", ctypes.c_long * 24)]

    display = x.XOpenDisplay(None)
    assert display, "no X display"
    root, px, py = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    x.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(px), ctypes.byref(py), ctypes.byref(width),
                   ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
    for kind, state in ((4, 0), (5, 1 << 8)):  # ButtonPress, then ButtonRelease with button 1 held
        event = Event()
        b = event.xbutton
        b.type, b.window, b.root, b.same_screen = kind, window, root.value, 1
        b.x, b.y = width.value - 12, 12
        b.x_root, b.y_root = px.value + b.x, py.value + b.y
        b.button, b.state, b.time = 1, state, int(time.monotonic() * 1000) & 0xFFFFFFFF
        x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x.XFlush(display)
        time.sleep(0.05)
    x.XCloseDisplay(display)


def run_once(app: str, appdata: str, settings: str, way_out: str) -> None:
    env = dict(os.environ, VELTRANCIO_APPDATA_DIR=appdata)
    proc = subprocess.Popen([app], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        window = wait_until(lambda: app_window(proc.pid), 60, "the application's window")
        # Only a save on the way out can bring the sketch back now.
        os.remove(settings)
        if way_out == "SIGTERM":
            proc.send_signal(signal.SIGTERM)
        elif way_out == "SIGINT":
            proc.send_signal(signal.SIGINT)
        else:
            # The title bar may still be laying out: click until the window goes.
            def closed():
                click_close_button(window)
                try:
                    proc.wait(timeout=0.5)
                    return True
                except subprocess.TimeoutExpired:
                    return False
            wait_until(closed, 60, "the window to close")
        output, _ = proc.communicate(timeout=60)
    except Exception:
        proc.kill()
        raise
    text = output.decode(errors="replace")
    assert proc.returncode == 0, f"{way_out}: exit status {proc.returncode}\n{text}"
    assert "JUCE Assertion" not in text, f"{way_out}: framework report at exit\n{text}"
    assert os.path.exists(settings), f"{way_out}: nothing saved on the way out"
    state = saved_state(settings)
    for note in SKETCH_NOTES:
        assert f'nn="{note}"'.encode() in state, f"{way_out}: note {note} lost\n{state[:400]!r}"


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not os.environ.get("DISPLAY"):
        if shutil.which("xvfb-run") is None:
            print("no display and no xvfb-run: skipped")
            return 0
        return subprocess.call(["xvfb-run", "-a", sys.executable] + sys.argv)

    app = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as appdata:
        settings = os.path.join(appdata, "Veltrancio.settings")
        write_settings(settings, SKETCH)
        for way_out in ("SIGTERM", "SIGINT", "close"):
            run_once(app, appdata, settings, way_out)
            print(f"{way_out}: the sketch came back")
    return 0


if __name__ == "__main__":
    sys.exit(main())
