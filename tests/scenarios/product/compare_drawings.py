"""Compares two drawings by what they draw: the second must equal the first turned and moved.

usage: compare_drawings.py FIRST.dxf SECOND.dxf ANGLE OX OY

Every entity of model space (blocks exploded into what they draw) is reduced to its kind, layer and points in world
coordinates; the first drawing's points are turned by ANGLE degrees about the origin and moved by (OX, OY) (0 0 0:
as they are). Prints "same N" when each entity of one drawing has its match in the other, else the entities without
one.
"""
import math
import sys

import ezdxf


def wcs(entity, points):
    """Points given in the entity's object coordinate system, in world coordinates."""
    ocs = entity.ocs()
    return [tuple(ocs.to_wcs(p)) for p in points]


def shape(e):
    kind = e.dxftype()
    if kind == "LINE":
        return [tuple(e.dxf.start), tuple(e.dxf.end)]
    if kind in ("3DFACE",):
        return [tuple(e.dxf.get(f"vtx{i}")) for i in range(4)]
    if kind in ("SOLID", "TRACE"):
        return wcs(e, [e.dxf.get(f"vtx{i}") for i in range(4)])
    if kind == "LWPOLYLINE":
        return list(e.vertices_in_wcs())
    if kind == "POLYLINE":
        points = [v.dxf.location for v in e.vertices]
        return points if e.is_3d_polyline else wcs(e, points)
    if kind in ("ARC", "CIRCLE"):
        centre = wcs(e, [e.dxf.center])[0]
        return [centre, (e.dxf.radius, 0, 0)]
    if kind in ("TEXT", "POINT"):
        return wcs(e, [e.dxf.insert if kind == "TEXT" else e.dxf.location])
    if kind == "HATCH":
        points = []
        for path in e.paths:
            if hasattr(path, "vertices"):
                points += [(v[0], v[1], e.dxf.elevation.z) for v in path.vertices]
            else:
                for edge in path.edges:
                    if hasattr(edge, "start"):
                        points += [(edge.start[0], edge.start[1], e.dxf.elevation.z)]
        return wcs(e, points)
    return []


def entities(doc):
    """(kind, layer, points) of every entity, the blocks of INSERTs exploded, nested ones too."""
    out = []

    def add(e, layer=None):
        if e.dxftype() == "INSERT":
            for v in e.virtual_entities():
                add(v, e.dxf.layer)
            return
        out.append((e.dxftype(), e.dxf.layer if layer is None or e.dxf.layer != "0" else layer, shape(e)))

    for e in doc.modelspace():
        add(e)
    return out


def main():
    first, second = ezdxf.readfile(sys.argv[1]), ezdxf.readfile(sys.argv[2])
    angle = math.radians(float(sys.argv[3]))
    ox, oy = float(sys.argv[4]), float(sys.argv[5])
    c, s = math.cos(angle), math.sin(angle)

    def move(p):
        # Radii and other non-points pass as they are: ARC and CIRCLE keep their radius in a (r, 0, 0) tuple.
        return (c * p[0] - s * p[1] + ox, s * p[0] + c * p[1] + oy, p[2])

    expected = []
    for kind, layer, points in entities(first):
        moved = [move(p) for p in points]
        if kind in ("ARC", "CIRCLE") and points:
            moved[1] = points[1]
        expected.append((kind, layer, moved))
    found = entities(second)

    def same(a, b):
        return a[0] == b[0] and a[1] == b[1] and len(a[2]) == len(b[2]) and all(
            math.dist(p, q) < 1e-6 for p, q in zip(a[2], b[2]))

    unmatched = []
    left = list(found)
    for e in expected:
        match = next((i for i, f in enumerate(left) if same(e, f)), None)
        if match is None:
            unmatched.append(("first:", e))
        else:
            left.pop(match)
    unmatched += [("second:", f) for f in left]
    if unmatched:
        for where, (kind, layer, points) in unmatched:
            print(where, kind, layer, " ".join("(%.4f,%.4f,%.4f)" % tuple(p) for p in points))
    else:
        print("same", len(found))


main()
