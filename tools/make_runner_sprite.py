#!/usr/bin/env python3
"""Draws the playhead runner's sprite strip: 36 poses of a white running stick figure,
64 x 64 pixels each, side by side (2304 x 64, RGBA), written as a PNG.

Usage: tools/make_runner_sprite.py [out.png]   (default resources/runner.png)"""
import math
import struct
import sys
import zlib

FRAME, FRAMES = 64, 36
W, H = FRAME * FRAMES, FRAME


def draw_disc(px, cx, cy, r):
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            if 0 <= x < W and 0 <= y < H:
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                a = max(0.0, min(1.0, r + 0.5 - d))
                if a > 0:
                    i = (y * W + x) * 4
                    px[i:i + 3] = b"\xff\xff\xff"
                    px[i + 3] = max(px[i + 3], int(a * 255))


def draw_line(px, x0, y0, x1, y1, r):
    steps = max(1, int(math.hypot(x1 - x0, y1 - y0) * 2))
    for s in range(steps + 1):
        t = s / steps
        draw_disc(px, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r)


def limb(x, y, a1, l1, a2, l2):
    """A two-segment limb from (x, y): angles in radians from straight down."""
    kx, ky = x + l1 * math.sin(a1), y + l1 * math.cos(a1)
    return (kx, ky), (kx + l2 * math.sin(a1 + a2), ky + l2 * math.cos(a1 + a2))


def pose(px, k):
    phase = 2 * math.pi * k / FRAMES
    ox = k * FRAME + 32
    bob = 1.5 * abs(math.sin(phase))
    hip = (ox, 36 - bob)
    neck = (ox + 4, 17 - bob)
    draw_disc(px, neck[0] + 2, neck[1] - 7, 5.0)           # head
    draw_line(px, hip[0], hip[1], neck[0], neck[1], 2.2)   # torso
    for side in (0, math.pi):                               # legs and arms, half a stride apart
        s = math.sin(phase + side)
        knee_bend = 0.9 * max(0.0, math.sin(phase + side + math.pi / 2)) + 0.15
        k_, foot = limb(hip[0], hip[1], 0.75 * s, 13, -knee_bend * 1.4 if s < 0 else knee_bend * 0.2, 13)
        draw_line(px, hip[0], hip[1], k_[0], k_[1], 2.0)
        draw_line(px, k_[0], k_[1], foot[0], min(foot[1], 63.0), 2.0)
        e, hand = limb(neck[0], neck[1] + 2, -0.8 * s, 10, -1.2, 9)
        draw_line(px, neck[0], neck[1] + 2, e[0], e[1], 1.7)
        draw_line(px, e[0], e[1], hand[0], hand[1], 1.7)


def write_png(path, px):
    raw = b"".join(b"\x00" + bytes(px[y * W * 4:(y + 1) * W * 4]) for y in range(H))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    pixels = bytearray(W * H * 4)
    for k in range(FRAMES):
        pose(pixels, k)
    write_png(sys.argv[1] if len(sys.argv) > 1 else "resources/runner.png", pixels)
