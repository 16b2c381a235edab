#!/usr/bin/env python3
"""Writes data/QXWALL.SLB: the slides of the detail dialog, one per way the layers of a sandwich wall end at an
opening (SANDW1 none, SANDW2 to SANDW5 the rebates of closing modes 1 to 4), drawn as vectors in the slide format."""
import os
import struct

WIDTH, HEIGHT = 400, 300

# A wall seen in plan, three layers between y 80 and 220, ending at the opening on the right at x 260.
FACES = [(40, 80, 260, 80), (40, 220, 260, 220)]
BOUNDARIES = [(40, 130, 260, 130), (40, 170, 260, 170)]
OPENING = [(320, 40, 320, 260)]


def wall(set_back):
    """The wall's lines with the layers of set_back (0 outer, 1 middle, 2 inner) ending 40 pixels short."""
    ends = [260, 260, 260]
    for layer in set_back:
        ends[layer] = 220
    bands = [80, 130, 170, 220]
    lines = [(40, 80, ends[0], 80), (40, 130, max(ends[0], ends[1]), 130), (40, 170, max(ends[1], ends[2]), 170),
             (40, 220, ends[2], 220)]
    for layer in range(3):
        lines.append((ends[layer], bands[layer], ends[layer], bands[layer + 1]))
    return lines


SLIDES = {
    "SANDW1": FACES + BOUNDARIES + [(260, 80, 260, 220)] + OPENING,
    "SANDW2": wall([0, 1, 2]) + OPENING,
    "SANDW3": wall([1]) + OPENING,
    "SANDW4": wall([0, 1]) + OPENING,
    "SANDW5": wall([1, 2]) + OPENING,
}


def slide(vectors):
    data = b"AutoCAD Slide\r\n\x1a\x00" + bytes([0x56, 2])
    data += struct.pack("<HHIHH", WIDTH, HEIGHT, int(WIDTH / HEIGHT * 10_000_000), 0, 0x1234)
    data += struct.pack("<H", 0xFF00 | 2)  # colour 2
    for x1, y1, x2, y2 in vectors:
        data += struct.pack("<HHHH", x1, y1, x2, y2)
    return data + struct.pack("<H", 0xFC00)


def library(slides):
    header = b"AutoCAD Slide Library 1.0\r\n\x1a".ljust(32, b"\x00")
    directory_size = 36 * (len(slides) + 1)
    offset = len(header) + directory_size
    directory, bodies = b"", b""
    for name, vectors in slides.items():
        body = slide(vectors)
        directory += name.encode().ljust(32, b"\x00") + struct.pack("<I", offset + len(bodies))
        bodies += body
    return header + directory + b"\x00" * 36 + bodies


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "QXWALL.SLB")
    with open(out, "wb") as f:
        f.write(library(SLIDES))
