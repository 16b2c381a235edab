"""check_sketch_design.py FILE

Reads the plan outline of a sketch design and the axes it was designed from (lines of FILE, written by the sketch
design tests) and prints one line per measure:
  dangles N        outline pieces that do not close up into faces (with cut edges and invalid rings)
  difference A     area of the symmetric difference between the union of the faces and the union of the axes
                   buffered by their thickness and side with mitred joins
  overlap A        largest area shared by the regions of two walls
  repeated L       length of outline drawn more than once (two walls drawing one boundary)
  inner N          outline lines not on the boundary of the walls: a wall's line inside another wall (or outside
                   every wall) has wall on both sides of it (or on neither); joint lines are such lines by design
  faces N          faces of the outline that lie in walls (the yards that walls enclose are not)

FILE lines:
  axis CHAIN THICKNESS SIDE x y x y ...     one axis as a polyline; axes of one chain are joined end to end
  line WALL x y x y                          a plan LINE of a wall
  arc WALL cx cy r a0 a1                     a plan ARC (counter-clockwise, radians)
"""
import math
import sys
from collections import defaultdict

from shapely.geometry import LineString, MultiLineString, Point, Polygon
from shapely.ops import linemerge, polygonize_full, unary_union


def arc_points(cx, cy, r, a0, a1):
    while a1 <= a0:
        a1 += 2 * math.pi
    n = max(8, int((a1 - a0) / (math.pi / 720)))
    return [(cx + r * math.cos(a0 + (a1 - a0) * k / n), cy + r * math.sin(a0 + (a1 - a0) * k / n)) for k in range(n + 1)]


def main():
    chains = defaultdict(list)
    walls = defaultdict(list)
    for line in open(sys.argv[1]):
        w = line.split()
        if not w:
            continue
        if w[0] == "axis":
            pts = [float(v) for v in w[4:]]
            chains[w[1]].append((float(w[2]), int(w[3]), list(zip(pts[0::2], pts[1::2]))))
        elif w[0] == "line":
            v = [float(x) for x in w[2:]]
            walls[w[1]].append(LineString([(v[0], v[1]), (v[2], v[3])]))
        elif w[0] == "arc":
            v = [float(x) for x in w[2:]]
            walls[w[1]].append(LineString(arc_points(*v)))

    expected = []
    for axes in chains.values():
        thickness, side = axes[0][0], axes[0][1]
        # Axes of one chain are noded and joined where exactly two meet, so those joins are mitred.
        noded = unary_union([LineString(p) for _, _, p in axes])
        merged = noded if noded.geom_type == "LineString" else linemerge(noded)
        parts = list(merged.geoms) if merged.geom_type == "MultiLineString" else [merged]
        for part in parts:
            if side == 0:
                expected.append(part.buffer(thickness / 2, cap_style=2, join_style=2, mitre_limit=50))
            else:
                # A positive distance buffers the left side; the wall of side +1 lies right of its axis.
                expected.append(part.buffer(-side * thickness, single_sided=True, join_style=2, mitre_limit=50))
    expected = unary_union(expected)

    all_lines = [g for gs in walls.values() for g in gs]
    rounded = [LineString([(round(x, 6), round(y, 6)) for x, y in g.coords]) for g in all_lines]
    net = unary_union(MultiLineString(rounded))
    print("repeated", sum(g.length for g in rounded) - net.length)
    inner = 0
    for g in all_lines:
        m = g.interpolate(0.5, normalized=True)
        a = g.interpolate(max(0.0, g.length / 2 - 1e-3))
        b = g.interpolate(min(g.length, g.length / 2 + 1e-3))
        dx, dy = b.x - a.x, b.y - a.y
        n = math.hypot(dx, dy) or 1.0
        sides = [expected.contains(Point(m.x - dy / n * 1e-3 * k, m.y + dx / n * 1e-3 * k)) for k in (1, -1)]
        inner += sides[0] == sides[1]
    print("inner", inner)
    faces, dangles, cuts, invalid = polygonize_full(net)
    # Polygonizing fills the yards that walls enclose as well: a face is wall where its inner point lies in a wall.
    faces = [f for f in faces.geoms if expected.contains(f.representative_point())]
    print("dangles", len(dangles.geoms) + len(cuts.geoms) + len(invalid.geoms))
    print("difference", unary_union(faces).symmetric_difference(expected).area if faces else expected.area)

    # Each face belongs to the wall whose lines run longest along its boundary.
    region_of = defaultdict(list)
    for f in faces:
        ring = f.exterior.buffer(1e-5)
        best = max(walls, key=lambda k: sum(g.intersection(ring).length for g in walls[k]))
        region_of[best].append(f)
    regions = [unary_union(fs) for fs in region_of.values()]
    overlap = 0.0
    for i in range(len(regions)):
        for j in range(i + 1, len(regions)):
            overlap = max(overlap, regions[i].intersection(regions[j]).area)
    print("overlap", overlap)
    print("faces", len(faces))


main()
