# The peer of bench_hatch: the same lines clipped by shapely. Every line of each family is laid as its dashes (one
# segment per dash, a dot as a very short segment) over the polygon's extent and intersected with the polygon.
# Prints: pieces longer than 1e-9, total length, best time in milliseconds.
import json, math, sys, time
from shapely.geometry import MultiLineString, Polygon

case = json.load(open(sys.argv[1]))
poly = Polygon(case["outer"])
minx, miny, maxx, maxy = poly.bounds
corners = [(minx, miny), (maxx, miny), (maxx, maxy), (minx, maxy)]

def run():
    pieces, total = 0, 0.0
    for f in case["families"]:
        a = math.radians(f["angle"])
        d = (math.cos(a), math.sin(a))
        n = (-d[1], d[0])
        off = (d[0] * f["along"] + n[0] * f["across"], d[1] * f["along"] + n[1] * f["across"])
        period = sum(abs(x) for x in f["dashes"])
        proj = [(x - f["ox"]) * n[0] + (y - f["oy"]) * n[1] for x, y in corners]
        for k in range(math.floor(min(proj) / f["across"]), math.ceil(max(proj) / f["across"]) + 1):
            p = (f["ox"] + k * off[0], f["oy"] + k * off[1])
            ts = [(x - p[0]) * d[0] + (y - p[1]) * d[1] for x, y in corners]
            segments = []
            r = math.floor(min(ts) / period) - 1
            while r * period <= max(ts):
                t = r * period
                for dash in f["dashes"]:
                    if dash >= 0:
                        e = t + max(dash, 1e-9)
                        segments.append(((p[0] + t * d[0], p[1] + t * d[1]), (p[0] + e * d[0], p[1] + e * d[1])))
                    t += abs(dash)
                r += 1
            cut = poly.intersection(MultiLineString(segments))
            for part in getattr(cut, "geoms", [cut]):
                if part.geom_type == "LineString" and not part.is_empty:
                    pieces += part.length > 1e-9
                    total += part.length
    return pieces, total

best = float("inf")
for _ in range(int(sys.argv[2]) if len(sys.argv) > 2 else 3):
    start = time.perf_counter()
    pieces, total = run()
    best = min(best, time.perf_counter() - start)
print(pieces, "%.6f" % total, "%.3f" % (best * 1000))
