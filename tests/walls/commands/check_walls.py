#!/usr/bin/python3
"""Geometry of the walls and foundations in a saved drawing (run with Debian's /usr/bin/python3: ezdxf, shapely).

check_walls.py MODE FILE [ARGS]

  entities FILE          every model-space entity, one line each and sorted: handle, kind, layer, points rounded
                         to 4 decimals and xdata; two drawings are the same entity for entity when these agree
  zrange FILE            the lowest and highest z of the corners of the 3DFACEs
  plane FILE X0 Y0 X1 Y1 the 3DFACEs standing in the vertical plane through the two plan points: their united area,
                         the area where they overlap, and their number
  faces FILE             one line per 3DFACE, sorted: its QX_WW code, its plan extent, its z range and its area
  lines FILE CODE        one line per LINE of the QX_WW code, sorted: its plan end points
  arcs FILE CODE         one line per ARC of the QX_WW code: its sweep in degrees and the plan point in its middle
  outline FILE           the regions the plan lines (LINEs with a QX_WW code) enclose: their number and areas, and the
                         length of the lines that lie on one another
  profile FILE           the heights of the foundation profiles' vertices (QX_BASE), each once, from the lowest
  base FILE              one line per foundation plan LINE, sorted: its plan end points and the heights of the
                         profile vertices it carries (QX_BASE)
  along FILE X0 Y0 X1 Y1 the foundation plan LINEs running along the path from the first plan point to the second
                         (parallel to it, within its length), from its left to its right: their offset to the left
                         of the path and the heights of the profile vertices they carry
  band FILE CASES        each line of the CASES file names a run: "name half-width open|closed x0 y0 x1 y1 ...", its
                         axis points, and further open axes after a "+" each (walls meeting in a junction: their bands
                         united); the walls or strips drawn within 2 of that band (the axis widened by the
                         half-width, mitred) are judged against it: faces or plan lines outside it, top faces or side
                         faces in one plane lying on one another, plan lines drawn twice, band left without top (when
                         there are tops) or outline left without plan line. One line per run: its name and "clean", or
                         the faults above 0.0005 (areas in square units, lines in units)
"""
import math
import sys

import ezdxf
from shapely.geometry import LineString, Point, Polygon
from shapely.ops import polygonize, unary_union


def code_of(e):
    if not e.has_xdata("QX_WW"):
        return "-"
    return [v for t, v in e.get_xdata("QX_WW") if t == 1000][0]


def corners(face):
    return [face.dxf.vtx0, face.dxf.vtx1, face.dxf.vtx2, face.dxf.vtx3]


def area(points):
    """The area of a planar quadrilateral (two triangles)."""
    def triangle(a, b, c):
        return (b - a).cross(c - a).magnitude / 2
    return triangle(points[0], points[1], points[2]) + triangle(points[0], points[2], points[3])


def number(v):
    return "%.4f" % (0.0 if abs(v) < 0.00005 else v)


def entities(doc):
    lines = []
    for e in doc.modelspace():
        points = []
        for name in ("start", "end", "center", "insert", "vtx0", "vtx1", "vtx2", "vtx3", "location"):
            if e.dxf.hasattr(name):
                points.append("(" + ",".join(number(c) for c in e.dxf.get(name)) + ")")
        for name in ("radius", "start_angle", "end_angle"):
            if e.dxf.hasattr(name):
                points.append(number(e.dxf.get(name)))
        if e.dxftype() == "POLYLINE":
            points += ["(" + ",".join(number(c) for c in v.dxf.location) + ")" for v in e.vertices]
        xdata = []
        if e.xdata:
            for app, tags in e.xdata.data.items():
                xdata.append(app + ":" + ",".join(str(t.value) for t in tags if t.code != 1001))
        lines.append(" ".join([e.dxf.handle, e.dxftype(), e.dxf.layer] + points + xdata))
    return sorted(lines)


def zrange(doc):
    faces = doc.modelspace().query("3DFACE")
    zs = [p.z for f in faces for p in corners(f)]
    return ["z %s %s" % (number(min(zs)), number(max(zs)))]


def plane(doc, x0, y0, x1, y1):
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    polygons = []
    for f in doc.modelspace().query("3DFACE"):
        ps = corners(f)
        # Off the plane: a corner away from the line through the two points.
        if any(abs((p.x - x0) * uy - (p.y - y0) * ux) > 0.0001 for p in ps):
            continue
        polygon = Polygon([((p.x - x0) * ux + (p.y - y0) * uy, p.z) for p in ps])
        if polygon.area > 1e-9:
            polygons.append(polygon)
    united = unary_union(polygons).area if polygons else 0.0
    total = sum(p.area for p in polygons)
    return ["area %.3f overlap %.3f faces %d" % (united, max(total - united, 0.0), len(polygons))]


def faces(doc):
    lines = []
    for f in doc.modelspace().query("3DFACE"):
        ps = corners(f)
        xs, ys, zs = [p.x for p in ps], [p.y for p in ps], [p.z for p in ps]
        lines.append("%s x %s %s y %s %s z %s %s area %.3f" % (
            code_of(f), number(min(xs)), number(max(xs)), number(min(ys)), number(max(ys)), number(min(zs)),
            number(max(zs)), area(ps)))
    return sorted(lines)


def lines(doc, code):
    out = []
    for e in doc.modelspace().query("LINE"):
        if code_of(e) == code:
            ends = sorted([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)])
            out.append(" ".join("(%s,%s)" % (number(x), number(y)) for x, y in ends))
    return sorted(out)


def arcs(doc, code):
    lines = []
    for a in doc.modelspace().query("ARC"):
        if code_of(a) != code:
            continue
        sweep = (a.dxf.end_angle - a.dxf.start_angle) % 360
        middle = math.radians(a.dxf.start_angle + sweep / 2)
        c, r = a.dxf.center, a.dxf.radius
        lines.append("sweep %.1f middle (%.3f,%.3f)" % (sweep, c.x + r * math.cos(middle), c.y + r * math.sin(middle)))
    return sorted(lines)


def outline(doc):
    plan = [LineString([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)])
            for e in doc.modelspace().query("LINE") if code_of(e) != "-" and e.dxf.start != e.dxf.end]
    united = unary_union(plan)
    doubled = sum(line.length for line in plan) - united.length
    regions = sorted(p.area for p in polygonize(united))
    return ["regions %d areas %s doubled %.3f" % (len(regions), " ".join("%.3f" % a for a in regions), doubled)]


def profile(doc):
    heights = []
    for e in doc.modelspace():
        if e.has_xdata("QX_BASE"):
            heights += [v for t, v in e.get_xdata("QX_BASE") if t == 1040]
    return ["heights " + " ".join(sorted({number(h) for h in heights}, key=float))]


def base(doc):
    out = []
    for e in doc.modelspace().query("LINE"):
        if e.has_xdata("QX_BASE"):
            ends = sorted([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)])
            heights = [v for t, v in e.get_xdata("QX_BASE") if t == 1040]
            out.append(" ".join("(%s,%s)" % (number(x), number(y)) for x, y in ends) + " heights " +
                       " ".join(number(h) for h in heights))
    return sorted(out)


def along(doc, x0, y0, x1, y1):
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    found = []
    for e in doc.modelspace().query("LINE"):
        if not e.has_xdata("QX_BASE"):
            continue
        ends = [(p.x - x0, p.y - y0) for p in (e.dxf.start, e.dxf.end)]
        offsets = [ux * y - uy * x for x, y in ends]
        stations = [ux * x + uy * y for x, y in ends]
        if abs(offsets[0] - offsets[1]) > 0.0001 or min(stations) < -0.0001 or max(stations) > length + 0.0001:
            continue
        heights = [v for t, v in e.get_xdata("QX_BASE") if t == 1040]
        found.append((-offsets[0], "offset %s heights %s" % (number(offsets[0]), " ".join(number(h) for h in heights))))
    return [text for _, text in sorted(found)]


def triangles(points):
    """A quadrilateral as its two triangles (a crossed one too), those of no area left out."""
    out = [Polygon(t) for t in (points[0:3], [points[0], points[2], points[3]])]
    return [t for t in out if t.area > 1e-9]


def axis_points(text):
    values = [float(w) for w in text.split()]
    return list(zip(values[0::2], values[1::2]))


def run_band(half, closed, axis):
    if closed:
        ring = Polygon(axis)
        return ring.buffer(half, join_style=2, mitre_limit=100).difference(ring.buffer(-half, join_style=2))
    return LineString(axis).buffer(half, cap_style=2, join_style=2, mitre_limit=100)


def band(doc, cases_file):
    cases = []
    for line in open(cases_file):
        words = line.split()
        if not words:
            continue
        axes = " ".join(words[3:]).split("+")
        region = unary_union([run_band(float(words[1]), words[2] == "closed" and i == 0, axis_points(a))
                              for i, a in enumerate(axes)])
        cases.append((words[0], region, region.buffer(2), {"tops": [], "sides": {}, "plan": [], "lines": []}))

    def case_of(xs, ys):
        middle = Point(sum(xs) / len(xs), sum(ys) / len(ys))
        return next((c[3] for c in cases if c[2].contains(middle)), None)

    for f in doc.modelspace().query("3DFACE"):
        ps = corners(f)
        found = case_of([p.x for p in ps], [p.y for p in ps])
        if found is None:
            continue
        if max(p.z for p in ps) - min(p.z for p in ps) < 0.0001:
            if code_of(f) == "HP1":
                found["tops"] += triangles([(p.x, p.y) for p in ps])
            continue
        # A standing face: its plane by the plan line through its corners farthest apart in plan.
        a, b = max(((p, q) for p in ps for q in ps), key=lambda pq: math.hypot(pq[1].x - pq[0].x, pq[1].y - pq[0].y))
        length = math.hypot(b.x - a.x, b.y - a.y)
        if length < 0.0001:
            continue
        ux, uy = (b.x - a.x) / length, (b.y - a.y) / length
        if ux < -1e-9 or (abs(ux) <= 1e-9 and uy < 0):
            ux, uy = -ux, -uy
        key = (round(math.atan2(uy, ux), 4), round(a.x * uy - a.y * ux, 4))
        found["sides"].setdefault(key, []).extend(triangles([(p.x * ux + p.y * uy, p.z) for p in ps]))
        found["plan"].append(LineString([(a.x, a.y), (b.x, b.y)]))
    for e in doc.modelspace().query("LINE"):
        # A plan line of a wall or strip carries its group's xdata.
        if not e.xdata or not any(app[0] == "$" for app in e.xdata.data) or e.dxf.start.isclose(e.dxf.end):
            continue
        found = case_of([e.dxf.start.x, e.dxf.end.x], [e.dxf.start.y, e.dxf.end.y])
        if found is not None:
            found["lines"].append(LineString([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]))

    def twice(parts, measure):
        return sum(measure(p) for p in parts) - measure(unary_union(parts)) if parts else 0.0

    out = []
    for name, region, _, found in cases:
        near = region.buffer(0.0001, join_style=2)
        tops, lines = unary_union(found["tops"]), unary_union(found["lines"])
        faults = [
            ("top outside", tops.difference(near).area if found["tops"] else 0.0),
            ("top twice", twice(found["tops"], lambda g: g.area)),
            ("band without top", region.difference(tops).area if found["tops"] else 0.0),
            ("side twice", sum(twice(parts, lambda g: g.area) for parts in found["sides"].values())),
            ("side outside", sum(p.difference(near).length for p in found["plan"])),
            ("line outside", lines.difference(near).length if found["lines"] else 0.0),
            ("line twice", twice(found["lines"], lambda g: g.length)),
            ("outline without line", region.boundary.difference(lines.buffer(0.0001)).length),
        ]
        shown = ["%s %.4f" % (what, v) for what, v in faults if v > 0.0005]
        out.append(name + " " + (", ".join(shown) if shown else "clean"))
    return out


def main():
    mode, doc = sys.argv[1], ezdxf.readfile(sys.argv[2])
    args = sys.argv[3:]
    if mode == "entities":
        out = entities(doc)
    elif mode == "zrange":
        out = zrange(doc)
    elif mode == "plane":
        out = plane(doc, *(float(a) for a in args))
    elif mode == "faces":
        out = faces(doc)
    elif mode == "lines":
        out = lines(doc, args[0])
    elif mode == "arcs":
        out = arcs(doc, args[0])
    elif mode == "outline":
        out = outline(doc)
    elif mode == "base":
        out = base(doc)
    elif mode == "along":
        out = along(doc, *(float(a) for a in args))
    elif mode == "band":
        out = band(doc, args[0])
    else:
        out = profile(doc)
    print("\n".join(out))


main()
