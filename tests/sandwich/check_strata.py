#!/usr/bin/python3
"""Geometric checks of the sandwich strata in a saved drawing (run with Debian's /usr/bin/python3: ezdxf, shapely).

check_strata.py FILE [x,y x,y ...]

Reads every fill INSERT carrying QX_WS1 (its layer number) and QX_WS2 (the outline of its strip), and the walls'
plan lines (QX_WW LL1, PL1, CLZ1, CLK1 by wall group). Prints one value a line:
  audit N          errors of ezdxf's audit
  regions L N      the strips of layer L united: N separate regions
  overlap A        the area where strips overlap each other
  outside D        how far the fills' lines, arcs and solids reach out of their own strip (0 when inside)
  beyond D         how far the strips reach out of the walls' outlines
  uncovered A      the area of the walls' outlines that no strip covers
and with the corners of a border, what a cut by it left inside:
  in_border A L    the area of the strips and the length of the boundary lines inside the border
"""
import math
import sys

import ezdxf
from shapely.geometry import LineString, MultiPoint, Point, Polygon
from shapely.ops import unary_union


def arc_points(a, m, b, steps=512):
    """Points of the arc from a through m to b (a circle through three points)."""
    ax, ay = a
    bx, by = m
    cx, cy = b
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    if abs(d) < 1e-12:
        return [a, b]
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
    r = math.hypot(ax - ux, ay - uy)
    t0 = math.atan2(ay - uy, ax - ux)
    tm = math.atan2(by - uy, bx - ux)
    t1 = math.atan2(cy - uy, cx - ux)
    ccw = (tm - t0) % (2 * math.pi) < (t1 - t0) % (2 * math.pi)
    sweep = (t1 - t0) % (2 * math.pi) if ccw else -((t0 - t1) % (2 * math.pi))
    return [(ux + r * math.cos(t0 + sweep * i / steps), uy + r * math.sin(t0 + sweep * i / steps))
            for i in range(steps + 1)]


def strip_polygon(entity):
    """The strip of a fill from its QX_WS2 outline (arc middles marked by a 1070 of 1 before their point)."""
    tags = entity.get_xdata("QX_WS2")
    vertices = []
    middle = False
    for tag in list(tags)[2:]:
        if tag.code == 1070:
            middle = tag.value == 1
        elif tag.code == 1011:
            vertices.append(((tag.value[0], tag.value[1]), middle))
            middle = False
    points = []
    n = len(vertices)
    i = 0
    while i < n:
        p, is_middle = vertices[i]
        nxt = vertices[(i + 1) % n]
        if nxt[1]:
            points.extend(arc_points(p, nxt[0], vertices[(i + 2) % n][0])[:-1])
            i += 2
        else:
            points.append(p)
            i += 1
    return Polygon(points).buffer(0)


def primitives(insert):
    """Lines, arcs and solids of a fill, its nested unit blocks exploded, as shapely geometry."""
    for e in insert.virtual_entities():
        kind = e.dxftype()
        if kind == "INSERT":
            yield from primitives(e)
        elif kind == "LINE":
            yield LineString([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)])
        elif kind == "ARC":
            c, r = e.dxf.center, e.dxf.radius
            a0, a1 = math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)
            if a1 < a0:
                a1 += 2 * math.pi
            yield LineString([(c[0] + r * math.cos(a0 + (a1 - a0) * i / 16), c[1] + r * math.sin(a0 + (a1 - a0) * i / 16))
                              for i in range(17)])
        elif kind == "SOLID":
            yield MultiPoint([(v.x, v.y) for v in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3)]).convex_hull


def wall_outlines(msp):
    """The outline of each wall group from its plan lines and arcs: a convex hull for straight walls, the ring
    sector between the two arcs for arc walls."""
    groups = {}
    for e in msp:
        if e.dxftype() not in ("LINE", "ARC") or not e.has_xdata("QX_WW") or e.has_xdata("QX_OP"):
            continue
        code = e.get_xdata("QX_WW")[0].value
        if code not in ("LL1", "PL1", "CLZ1", "CLK1"):
            continue
        group = next((a for a in e.xdata.data if a.startswith("$")), None)
        groups.setdefault(group, []).append(e)
    outlines = []
    for members in groups.values():
        arcs = [e for e in members if e.dxftype() == "ARC"]
        if arcs:
            rings = []
            for arc in sorted(arcs, key=lambda a: a.dxf.radius):
                c, r = arc.dxf.center, arc.dxf.radius
                a0, a1 = math.radians(arc.dxf.start_angle), math.radians(arc.dxf.end_angle)
                if a1 < a0:
                    a1 += 2 * math.pi
                rings.append([(c[0] + r * math.cos(a0 + (a1 - a0) * i / 512), c[1] + r * math.sin(a0 + (a1 - a0) * i / 512))
                              for i in range(513)])
            outlines.append(Polygon(rings[0] + rings[-1][::-1]).buffer(0))
        else:
            points = [(p.x, p.y) for e in members for p in (e.dxf.start, e.dxf.end)]
            outlines.append(MultiPoint(points).convex_hull)
    return unary_union(outlines)


def inside_border(msp, strips, corners):
    """The area of the strips and the length of the strata's boundary lines within the border."""
    border = Polygon(corners).buffer(-1e-6)
    area = unary_union(strips).intersection(border).area
    length = sum(LineString([(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]).intersection(border).length
                 for e in msp.query("LINE") if e.has_xdata("QX_WS1"))
    print("in_border %.7f %.7f" % (area, length))


def main(path, border=None):
    doc = ezdxf.readfile(path)
    print("audit", len(doc.audit().errors))
    msp = doc.modelspace()
    strips = {}
    outside = 0.0
    for e in msp.query("INSERT"):
        if not e.has_xdata("QX_WS1") or not e.has_xdata("QX_WS2"):
            continue
        layer = e.get_xdata("QX_WS1")[0].value
        strip = strip_polygon(e)
        strips.setdefault(layer, []).append(strip)
        for g in primitives(e):
            coords = g.exterior.coords if g.geom_type == "Polygon" else g.coords
            outside = max([outside] + [strip.distance(Point(c)) for c in coords])
    every = [s for layer in strips.values() for s in layer]
    for layer in sorted(strips):
        united = unary_union([s.buffer(1e-6) for s in strips[layer]])
        print("regions", layer, len(getattr(united, "geoms", [united])))
    whole = unary_union(every)
    print("overlap %.7f" % (sum(s.area for s in every) - whole.area))
    print("outside %.7f" % outside)
    walls = wall_outlines(msp)
    beyond = whole.difference(walls)
    print("beyond %.7f" % max([0.0] + [walls.distance(Point(c)) for g in getattr(beyond, "geoms", [beyond])
                                        if not g.is_empty for c in g.exterior.coords]))
    print("uncovered %.7f" % walls.difference(whole).area)
    if border:
        inside_border(msp, every, border)


if __name__ == "__main__":
    main(sys.argv[1], [tuple(float(v) for v in a.split(",")) for a in sys.argv[2:]])
