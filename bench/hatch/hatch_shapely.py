# The peer of bench_hatch: the same lines clipped by shapely, written as a user of shapely and numpy would write it.
# Every hatch line of a family is laid over the polygon's extent and clipped by the polygon, either all of them in one
# intersection or one intersection per line (GEOS nodes a whole family together, which can cost more than the calls
# it saves; both are timed and the faster counts); the dashes are then laid over the spans inside with numpy, without
# a Python loop per dash.
# Prints: pieces longer than 1e-9, total length, best time in milliseconds, and which clipping that was.
import json
import math
import sys
import time

import numpy as np
from shapely.geometry import LineString, MultiLineString, Polygon

case = json.load(open(sys.argv[1]))
poly = Polygon(case["outer"])
minx, miny, maxx, maxy = poly.bounds
corners = np.array([(minx, miny), (maxx, miny), (maxx, maxy), (minx, maxy)])


def clip_family(lines):
    cut = poly.intersection(MultiLineString(lines))
    return [part for part in getattr(cut, "geoms", [cut]) if not part.is_empty]


def clip_lines(lines):
    parts = []
    for line in lines:
        cut = poly.intersection(LineString(line))
        parts += [part for part in getattr(cut, "geoms", [cut]) if not part.is_empty]
    return parts


def spans(f, d, n, clip):
    """The pieces of the family's lines inside the polygon: their line numbers and their ends along the line."""
    origin = np.array([f["ox"], f["oy"]])
    offset = d * f["along"] + n * f["across"]
    proj = (corners - origin) @ n
    ks = np.arange(math.floor(proj.min() / f["across"]), math.ceil(proj.max() / f["across"]) + 1)
    starts = origin + np.outer(ks, offset)
    along = (corners - origin) @ d
    reach = np.abs(along).max() + np.abs(ks * (offset @ d)).max() + 1
    lines = [[tuple(p - reach * d), tuple(p + reach * d)] for p in starts]
    ends = np.array([part.coords[0] + part.coords[-1] for part in clip(lines) if part.geom_type == "LineString"])
    a, b = ends[:, :2], ends[:, 2:]
    k = np.rint(((a + b) / 2 - origin) @ n / f["across"])
    base = origin + np.outer(k, offset)
    t0, t1 = ((a - base) @ d), ((b - base) @ d)
    return np.minimum(t0, t1), np.maximum(t0, t1)


def run(clip):
    pieces, total = 0, 0.0
    for f in case["families"]:
        a = math.radians(f["angle"])
        d = np.array([math.cos(a), math.sin(a)])
        n = np.array([-d[1], d[0]])
        lo, hi = spans(f, d, n, clip)
        dashes = np.array(f["dashes"], dtype=float)
        period = np.abs(dashes).sum()
        offsets = np.concatenate(([0.0], np.cumsum(np.abs(dashes))[:-1]))
        for start, length in zip(offsets[dashes > 0], dashes[dashes > 0]):
            # Dash r of each span covers [r * period + start, ... + length]; the rows of each span, clipped to it.
            first = np.floor((lo - start - length) / period).astype(np.int64)
            last = np.floor((hi - start) / period).astype(np.int64)
            count = np.maximum(last - first + 1, 0)
            row = np.repeat(np.arange(len(lo)), count)
            r = np.repeat(first, count) + (np.arange(count.sum()) - np.repeat(np.cumsum(count) - count, count))
            s = np.maximum(r * period + start, lo[row])
            e = np.minimum(r * period + start + length, hi[row])
            piece = e - s
            kept = piece > 1e-9
            pieces += int(kept.sum())
            total += float(piece[kept].sum())
    return pieces, total


results = {}
for name, clip in (("family", clip_family), ("line", clip_lines)):
    best = float("inf")
    for _ in range(int(sys.argv[2]) if len(sys.argv) > 2 else 3):
        start = time.perf_counter()
        pieces, total = run(clip)
        best = min(best, time.perf_counter() - start)
    results[name] = (best, pieces, total)
name = min(results, key=lambda k: results[k][0])
best, pieces, total = results[name]
print(pieces, "%.6f" % total, "%.3f" % (best * 1000), f"one-intersection-per-{name}")
