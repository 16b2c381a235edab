#!/usr/bin/python3
"""What a PNG picture shows, for the host's scenarios (Debian's /usr/bin/python3, the standard library alone).

picture.py FILE [count X0 Y0 X1 Y1]... [runs Y X0 X1]...

Pixels count from the top left; a pixel is lit when it is not black. Prints one line each:
  size W H              the picture's size
  lit N X0 Y0 X1 Y1     how many pixels are lit and the box they fill (no box when none is)
  count N               for each "count": the lit pixels of that box (both corners included)
  runs R...             for each "runs": along row Y from X0 to X1, the lengths of the runs of lit (+) and dark (-)
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "an 8-bit RGB or RGBA picture"
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([any(row[x * step:x * step + 3]) for x in range(width)])
        previous = row
    return width, height, rows


width, height, lit = read_png(sys.argv[1])
print("size", width, height)
points = [(x, y) for y in range(height) for x in range(width) if lit[y][x]]
if points:
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    print("lit", len(points), min(xs), min(ys), max(xs), max(ys))
else:
    print("lit 0")
args = sys.argv[2:]
while args:
    if args[0] == "count":
        x0, y0, x1, y1 = map(int, args[1:5])
        print("count", sum(lit[y][x] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)))
        args = args[5:]
    else:
        y, x0, x1 = map(int, args[1:4])
        runs = []
        for x in range(x0, x1 + 1):
            sign = 1 if lit[y][x] else -1
            if runs and (runs[-1] > 0) == (sign > 0):
                runs[-1] += sign
            else:
                runs.append(sign)
        print("runs", *runs)
        args = args[4:]
