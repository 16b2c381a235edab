"""check_sketch_design.py FILE [DRAWING.dxf]

Reads the plan outline of a sketch design, its top and bottom faces and the axes it was designed from (lines of
FILE, written by the sketch design tests; with a drawing, the outline and the faces come from the drawing's entities
of the wall application QX_WW instead) and prints one line per measure:
  dangles N        outline pieces that do not close up into faces (with invalid rings)
  cuts N           outline pieces with one face on both sides: a line inside a wall or a yard; a joint is one too
                   where the walls it parts meet again elsewhere (walls that cross also meet at a node), and so is
                   each piece of a chain of them, as of a joint bent at a wall's end cap, whose ends lie on faces
  difference A     area of the symmetric difference between the union of the faces and the union of the axes
                   buffered by their thickness and side with mitred joins (for centred walls: at every point
                   where axes of one chain meet, faces of arcs running on along their circles to the mitre)
  overlap A        largest area shared by the regions of two walls
  repeated L       length of outline drawn more than once (two walls drawing one boundary)
  doubled_plan L   length over which plan lines or arcs of two different walls run on one another (a stretch of
                   outline drawn by both)
  doubled_sides A  area over which side faces of two different walls lie on one another in one vertical plane
                   (both within 1e-7 of it: faces that only touch, as arc faces do where they meet tangentially,
                   are not on one another)
  inner N          outline lines not on the boundary of the walls: a wall's line inside another wall (or outside
                   every wall) has wall on both sides of it (or on neither); joint lines are such lines by design; a
                   line within the point tolerance of the boundary all along is on it
  faces N          faces of the outline that lie in walls (the yards that walls enclose are not)
  open N           crossings of two axes (each passing to the other side of the other) where no outline line crosses
                   either axis inside the other's wall: neither wall's faces run on through the crossing (as they do
                   where crossed walls are left unmerged); a crossing whose axes' pieces inside each other's walls
                   lie inside a third wall is inside that wall, where no faces run, and is not open
and for the top faces (HP1) and the bottom faces (SP1), when there are any:
  cover_C A        area of the symmetric difference between the union of the faces and the walls of the outline,
                   its arcs taken as the chords through the faces' corners on them (an arc with no corner between
                   its ends whose chord leaves the walls as itself)
  outside_C A      area of the faces outside those walls (a face reaching over a yard or out of the walls)
  overlap_C A      area covered by more than one face
  unshared_C N     face edges inside the outline that no other face has as an edge (a hole or an edge of one face
                   ending on another's)
  short_C N        face edges shorter than 0.01 that no other face has as an edge and that lie inside the walls
                   buffered from the axes, not on their boundary (so short that the chords' allowance is nil; an
                   edge along a plan line inside the walls counts)

FILE lines:
  axis CHAIN THICKNESS SIDE x y x y ...     one axis as a polyline; axes of one chain are joined end to end
  line WALL x y x y                          a plan LINE of a wall
  arc WALL cx cy r a0 a1                     a plan ARC (counter-clockwise, radians)
  face CODE x y x y x y x y                  a top (HP1) or bottom (SP1) face in plan
  side WALL x y z x y z x y z x y z          a side face (a vertical 3DFACE of a wall face or an end cap)
"""
import bisect
import math
import sys
from collections import defaultdict

from shapely.geometry import LineString, MultiLineString, Point, Polygon
from shapely.ops import linemerge, polygonize, polygonize_full, unary_union


def arc_points(cx, cy, r, a0, a1, through=()):
    """The arc finely divided, and through those of the points that lie on it between its ends: a line ending on an arc
    part way along it (a joint's end cap running on to an arc face) meets it there, not a hair beside a chord."""
    while a1 <= a0:
        a1 += 2 * math.pi
    n = max(8, int((a1 - a0) / (math.pi / 720)))
    at = [(a0 + (a1 - a0) * k / n, None) for k in range(n + 1)]
    for x, y in through:
        t = a0 + (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if abs(math.hypot(x - cx, y - cy) - r) < 1e-7 and a0 < t < a1:
            at.append((t, (x, y)))
    return [p or (cx + r * math.cos(t), cy + r * math.sin(t)) for t, p in sorted(at, key=lambda e: e[0])]


def chord_points(arc, corners):
    """The arc as the chords through the face corners that lie on it."""
    cx, cy, r, a0, a1 = arc
    sweep = (a1 - a0) % (2 * math.pi) or 2 * math.pi
    on = []
    for x, y in corners:
        if abs(math.hypot(x - cx, y - cy) - r) < 1e-6:
            t = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
            if 1e-9 < t < sweep - 1e-9:
                on.append(t)
    ts = [0.0] + sorted(set(on)) + [sweep]
    return [(cx + r * math.cos(a0 + t), cy + r * math.sin(a0 + t)) for t in ts]


def outline_arc(arc, corners, reach):
    """The arc as the chords through the face corners that lie on it. An arc with none between its ends whose chord
    leaves the walls (reach: the walls widened by the point tolerance) bounds no face, as a wall's face running within
    another wall left unmerged does, and is taken as itself: its chord would cut off a piece of the walls."""
    points = chord_points(arc, corners)
    if len(points) == 2 and not reach.contains(LineString(points)):
        return arc_points(*arc)
    return points


def circle_of(points):
    """The circle (cx, cy, r) of an axis whose many points lie on one circle (an arc), else None."""
    if len(points) < 9:
        return None
    (ax, ay), (bx, by), (cx, cy) = points[0], points[len(points) // 2], points[-1]
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    if abs(d) < 1e-12:
        return None
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
    r = math.hypot(ax - ux, ay - uy)
    if any(abs(math.hypot(x - ux, y - uy) - r) > 1e-6 for x, y in points):
        return None
    return ux, uy, r


def face_crossings(p, d, circle, q, e, other):
    """Crossings of two faces: the line through p along d, or the circle about the centre of its axis through p."""
    if circle is None and other is None:
        det = d[0] * -e[1] + e[0] * d[1]
        if abs(det) < 1e-12:
            return []
        t = ((q[0] - p[0]) * -e[1] + e[0] * (q[1] - p[1])) / det
        return [(p[0] + t * d[0], p[1] + t * d[1])]
    if circle is None:
        return face_crossings(q, e, other, p, d, circle)
    c = Point(circle[0], circle[1]).buffer(math.hypot(p[0] - circle[0], p[1] - circle[1]), 2048).exterior
    if other is None:
        far = 1e3
        g = LineString([(q[0] - far * e[0], q[1] - far * e[1]), (q[0] + far * e[0], q[1] + far * e[1])])
    else:
        g = Point(other[0], other[1]).buffer(math.hypot(q[0] - other[0], q[1] - other[1]), 2048).exterior
    x = c.intersection(g)
    return [(pt.x, pt.y) for pt in getattr(x, "geoms", [x]) if not pt.is_empty and pt.geom_type == "Point"]


def face_path(start, end, circle):
    """The face from start to end: straight, or the shorter way round the circle of an arc."""
    if circle is None:
        return [start, end]
    cx, cy, _ = circle
    a0 = math.atan2(start[1] - cy, start[0] - cx)
    a1 = math.atan2(end[1] - cy, end[0] - cx)
    turn = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
    r0, r1 = math.hypot(start[0] - cx, start[1] - cy), math.hypot(end[0] - cx, end[1] - cy)
    n = 64
    return [(cx + (r0 + (r1 - r0) * k / n) * math.cos(a0 + turn * k / n),
             cy + (r0 + (r1 - r0) * k / n) * math.sin(a0 + turn * k / n)) for k in range(n + 1)]


def piece_wall(piece, circle, half):
    """The wall of one piece of a centred axis: for an arc the band between its faces with radial ends (a buffer's flat
    ends stand square to the last chord and leave a sliver between two pieces of one arc); for a line the piece
    buffered with flat ends."""
    if circle is None:
        return piece.buffer(half, cap_style=2, join_style=2, mitre_limit=50)
    cx, cy, _ = circle
    faces = []
    for offset in (half, -half):
        face = []
        for x, y in piece.coords:
            d = math.hypot(x - cx, y - cy)
            face.append((cx + (x - cx) * (d + offset) / d, cy + (y - cy) * (d + offset) / d))
        faces.append(face)
    band = Polygon(faces[0] + faces[1][::-1])
    return band if band.is_valid else band.buffer(0)


def centred_walls(lines, half):
    """The walls of centred axes: each piece between the points where axes meet buffered with flat ends (radial ones
    for an arc), and at every such point the gap of more than half a turn between two neighbouring walls closed up to
    where their outer faces cross, as a mitred join closes it; the face of an arc runs on along its circle to that
    crossing."""
    lines = [g for g in lines if g.length > 0]
    circles = [circle_of(list(g.coords)) for g in lines]
    noded = unary_union(lines)
    pieces = [g for g in getattr(noded, "geoms", [noded]) if g.geom_type == "LineString" and g.length > 0]
    walls = []
    ends = defaultdict(list)
    for g in pieces:
        mid = g.interpolate(0.5, normalized=True)
        circle = next((c for c, a in zip(circles, lines) if c and a.distance(mid) < 1e-7), None)
        walls.append(piece_wall(g, circle, half))
        coords = list(g.coords)
        for node, nxt in ((coords[0], coords[1]), (coords[-1], coords[-2])):
            d = (nxt[0] - node[0], nxt[1] - node[1])
            if circle:
                # The tangent, turned the way the piece leaves the node.
                t = (-(node[1] - circle[1]), node[0] - circle[0])
                d = t if t[0] * d[0] + t[1] * d[1] > 0 else (-t[0], -t[1])
            n = math.hypot(*d)
            ends[(round(node[0], 6), round(node[1], 6))].append((node, (d[0] / n, d[1] / n), circle))
    for at in ends.values():
        if len(at) < 2:
            continue
        at.sort(key=lambda end: math.atan2(end[1][1], end[1][0]))
        for (node, da, ca), (_, db, cb) in zip(at, at[1:] + at[:1]):
            gap = (math.atan2(db[1], db[0]) - math.atan2(da[1], da[0])) % (2 * math.pi)
            # Two walls that leave the point the same way have no gap between them to close.
            if gap <= math.pi + 1e-9 or gap > 2 * math.pi - 1e-6:
                continue
            # The outer faces: left of the first end, right of the next one counter-clockwise.
            pa = (node[0] - half * da[1], node[1] + half * da[0])
            pb = (node[0] + half * db[1], node[1] - half * db[0])
            found = face_crossings(pa, da, ca, pb, db, cb)
            if not found:
                continue
            x = min(found, key=lambda p: math.hypot(p[0] - node[0], p[1] - node[1]))
            if math.hypot(x[0] - node[0], x[1] - node[1]) > 50 * half:
                continue
            fill = Polygon([node] + face_path(pa, x, ca) + face_path(x, pb, cb)[1:])
            walls.append(fill if fill.is_valid else fill.buffer(0))
    return walls


def side_of(curve, q):
    """+1 when the point lies left of the curve where it passes nearest, -1 when right, 0 on it."""
    at = curve.project(q)
    u, w = curve.interpolate(max(at - 1e-4, 0)), curve.interpolate(min(at + 1e-4, curve.length))
    cross = (w.x - u.x) * (q.y - u.y) - (w.y - u.y) * (q.x - u.x)
    return (cross > 0) - (cross < 0)


def passes(a, b, p):
    """True when axis b passes from one side of axis a to the other at their common point p: no mere touch, nor where
    b strays from a by less than the drawing tolerance (two arcs of one circle, whose fine divisions cross between
    their points, or an arc ending on another that it all but touches, dipping a hundredth of a millimetre past it)."""
    at = b.project(p)
    before, after = b.interpolate(max(at - 1e-2, 0)), b.interpolate(min(at + 1e-2, b.length))
    if a.distance(before) < 1e-4 or a.distance(after) < 1e-4:
        return False
    return side_of(a, before) * side_of(a, after) < 0


def open_crossings(axes, lines):
    """Crossings inside both axes where no line crosses either axis within the other's wall."""
    walls = []
    for thickness, side, points in axes:
        g = LineString(points)
        body = g.buffer(thickness / 2, cap_style=2) if side == 0 else g.buffer(-side * thickness, single_sided=True)
        walls.append((g, body.buffer(1e-3)))
    net = unary_union(lines)
    count = 0
    for i, (a, body_a) in enumerate(walls):
        for j, (b, body_b) in enumerate(walls[i + 1:], i + 1):
            x = a.intersection(b)
            for p in [q for q in getattr(x, "geoms", [x]) if q.geom_type == "Point" and not q.is_empty]:
                # An axis ending on an arc ends on its circle, which the arc's fine division leaves by up to 0.00001:
                # a crossing that near an axis end is that end.
                if min(p.distance(Point(g.coords[k])) for g in (a, b) for k in (0, -1)) < 1e-4 or not passes(a, b, p):
                    continue

                def within(axis, body):
                    inside = axis.intersection(body)
                    return next((s for s in getattr(inside, "geoms", [inside]) if s.distance(p) < 1e-9), None)

                parts = [part for part in (within(a, body_b), within(b, body_a)) if part is not None]
                # Two walls crossing where both lie inside a third (each ending within it just past its axis) meet
                # inside that wall, where no face of any of them runs.
                inside = (body for k, (_, body) in enumerate(walls) if k not in (i, j))
                if parts and any(all(body.contains(part) for part in parts) for body in inside):
                    continue
                count += not any(part.intersects(net) for part in parts)
    return count


def along(a, b, points, tol=1e-7):
    """Positions of the points along the line from a through b, or None when one lies off that line."""
    n = math.hypot(b[0] - a[0], b[1] - a[1])
    if n < 1e-9:
        return None
    ux, uy = (b[0] - a[0]) / n, (b[1] - a[1]) / n
    if any(abs((p[0] - a[0]) * uy - (p[1] - a[1]) * ux) > tol for p in points):
        return None
    return [(p[0] - a[0]) * ux + (p[1] - a[1]) * uy for p in points]


def pairs_of_walls(items, box):
    """Pairs (i, j), i < j, of items of different walls whose plan boxes meet; items are (wall, ...)."""
    order = sorted(range(len(items)), key=lambda i: box(items[i])[0])
    for k, i in enumerate(order):
        bi = box(items[i])
        for j in order[k + 1:]:
            bj = box(items[j])
            if bj[0] > bi[2] + 1e-5:
                break
            if items[i][0] != items[j][0] and bj[1] <= bi[3] + 1e-5 and bi[1] <= bj[3] + 1e-5:
                yield i, j


def segment_box(a, b):
    return min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1])


def doubled_plan(walls, arcs):
    """Length over which plan lines, or plan arcs, of two different walls run on one another."""
    lines = [(wall, g.coords[0], g.coords[-1]) for wall, gs in walls.items() for g in gs]
    total = 0.0
    for i, j in pairs_of_walls(lines, lambda l: segment_box(l[1], l[2])):
        (_, a, b), (_, c, d) = lines[i], lines[j]
        s = along(a, b, [c, d])
        if s is not None:
            total += max(0.0, min(math.dist(a, b), max(s)) - max(0.0, min(s)))
    circles = [(wall, a) for wall, a in arcs]
    box = lambda c: (c[1][0] - c[1][2], c[1][1] - c[1][2], c[1][0] + c[1][2], c[1][1] + c[1][2])
    for i, j in pairs_of_walls(circles, box):
        (ax, ay, ar, a0, a1), (bx, by, br, b0, b1) = circles[i][1], circles[j][1]
        if math.hypot(ax - bx, ay - by) > 1e-5 or abs(ar - br) > 1e-5:
            continue
        sa, sb = (a1 - a0) % (2 * math.pi), (b1 - b0) % (2 * math.pi)
        start = (b0 - a0) % (2 * math.pi)
        total += ar * sum(max(0.0, min(sa, start + k * 2 * math.pi + sb) - max(0.0, start + k * 2 * math.pi))
                          for k in (-1, 0))
    return total


def doubled_sides(sides):
    """Area over which side faces of two different walls lie on one another in one vertical plane."""
    total = 0.0
    for i, j in pairs_of_walls(sides, lambda f: segment_box(f[1][0], f[1][1])):
        (_, f), (_, g) = sides[i], sides[j]
        a, b = f[0], f[1]
        s, t = along(a, b, f), along(a, b, g)
        if s is None or t is None:
            continue
        p = Polygon([(u, v[2]) for u, v in zip(s, f)]).buffer(0)
        q = Polygon([(u, v[2]) for u, v in zip(t, g)]).buffer(0)
        total += p.intersection(q).area
    return total


def read_drawing(name, walls, arcs, faces, sides):
    import ezdxf

    for e in ezdxf.readfile(name).modelspace():
        if not e.has_xdata("QX_WW"):
            continue
        code = [t.value for t in e.get_xdata("QX_WW") if t.code == 1000][0]
        group = next((a for a in e.xdata.data if a.startswith("$")), "")
        if e.dxftype() == "LINE" and code in ("LL1", "PL1", "CLZ1", "CLK1", "?L1"):
            walls[group].append(LineString([e.dxf.start.vec2, e.dxf.end.vec2]))
        elif e.dxftype() == "ARC":
            c = e.dxf.center
            arcs.append((group, (c.x, c.y, e.dxf.radius, math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle))))
        elif e.dxftype() == "3DFACE" and code in ("HP1", "SP1"):
            faces[code].append([(v.x, v.y) for v in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3)])
        elif e.dxftype() == "3DFACE":
            sides.append((group, [tuple(v) for v in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3)]))


def rounded_lines(lines):
    """The lines with their points rounded to 0.000001, each end first moved onto an end of an earlier line less than
    0.000001 from it in x and in y: the end of an arc, found from its angles, and the end of a line drawn to the same
    point may differ by a hair and round apart where that point lies halfway between two steps. An end less than
    0.000001 from another line part way along it becomes a point of that line too, so that both round alike: rounded
    alone, the end of a face meeting a slanting line at a shallow angle could pass to its far side, or stop short."""
    pool = defaultdict(list)

    def pooled(p):
        cell = (math.floor(p[0] * 1e6), math.floor(p[1] * 1e6))
        near = [q for i in (-1, 0, 1) for j in (-1, 0, 1) for q in pool[(cell[0] + i, cell[1] + j)]]
        same = next((q for q in near if abs(q[0] - p[0]) < 1e-6 and abs(q[1] - p[1]) < 1e-6), None)
        if same:
            return same
        pool[cell].append(p)
        return p

    pieces = []
    for g in lines:
        coords = list(g.coords)
        coords[0], coords[-1] = pooled(coords[0]), pooled(coords[-1])
        pieces.append(coords)
    ends = sorted(p for coords in pieces for p in (coords[0], coords[-1]))
    rounded = []
    for coords in pieces:
        g = LineString(coords)
        x0, y0, x1, y1 = g.bounds
        on = [
            p
            for p in ends[bisect.bisect_left(ends, (x0 - 1e-6,)) : bisect.bisect_right(ends, (x1 + 1e-6,))]
            if y0 - 1e-6 <= p[1] <= y1 + 1e-6
            and min(math.dist(p, coords[0]), math.dist(p, coords[-1])) >= 1e-6
            and g.distance(Point(p)) < 1e-6
        ]
        if on:
            along = [0.0]
            for a, b in zip(coords, coords[1:]):
                along.append(along[-1] + math.dist(a, b))
            coords = [c for _, c in sorted(list(zip(along, coords)) + [(g.project(Point(p)), p) for p in on])]
        rounded.append(LineString([(round(x, 6), round(y, 6)) for x, y in coords]))
    return rounded


def union_of_walls(walls):
    """The union of the walls, each wall joined again where the union leaves part of it out: GEOS's union, of them all
    at once or one at a time, can drop a piece of wall lying between small yards. The part left out is measured as
    the wall's area less its overlap with the union: the wall's difference from a union with a yard along the wall's
    face can come out as that yard, and joining the wall again filled the yard."""
    union = unary_union(walls)
    for wall in walls:
        if wall.area - wall.intersection(union).area > 1e-9:
            union = union.union(wall)
    return union


def in_walls(faces, expected):
    """The faces of a polygonized outline that lie in walls: those mostly inside them (the yards that walls enclose are
    not; chords leave the walls a little, and a face's inner point may fall on a seam)."""
    return [f for f in faces if f.intersection(expected).area > f.area / 2]


def inside(expected, a, b):
    """True when segment a-b lies inside the walls: not along their boundary, and the walls on both sides of its middle
    (the probes to either side reach past a yard narrower than they are, as three walls whose faces cross within half a
    millimetre of one another leave between them)."""
    (ax, ay), (bx, by) = a, b
    n = math.hypot(bx - ax, by - ay) or 1.0
    nx, ny = -(by - ay) / n * 1e-4, (bx - ax) / n * 1e-4
    mx, my = (ax + bx) / 2, (ay + by) / 2
    if max(expected.boundary.distance(Point(p)) for p in (a, b, (mx, my))) < 1e-5:
        return False
    return expected.contains(Point(mx + nx, my + ny)) and expected.contains(Point(mx - nx, my - ny))


def face_measures(code, polygons, expected, walls, arcs):
    """The cover measures of one kind of faces against the walls of the outline."""
    corners = [p for f in polygons for p in f]
    reach = expected.buffer(1e-4)
    taken = [(a, outline_arc(a, corners, reach)) for _, a in arcs]
    lines = [g for gs in walls.values() for g in gs] + [LineString(points) for _, points in taken]
    net = unary_union(MultiLineString(rounded_lines(lines)))
    # The pieces of the net are told from the yards by the walls with the arcs of their boundary taken as the same
    # chords, the stretch between such an arc and its chords changing sides: by the arcs themselves, a piece between
    # the chords of coarse facets, or between an arc within the walls and the chords beside it, lies mostly outside.
    boundary = expected.boundary
    stretches = [Polygon(arc_points(*a) + points[::-1]).buffer(0) for a, points in taken
                 if boundary.distance(LineString(arc_points(*a)).interpolate(0.5, normalized=True)) < 1e-4]
    chorded = expected.symmetric_difference(unary_union(stretches)) if stretches else expected
    outline = unary_union(in_walls(polygonize(net), chorded))
    shapes = [Polygon(f) for f in polygons]
    shapes = [s for s in shapes if s.is_valid and s.area > 1e-12]
    union = unary_union(shapes)
    print("cover_" + code, union.symmetric_difference(outline).area)
    # The outline's points are rounded to 0.000001: slivers of that width along its lines are not outside.
    print("outside_" + code, union.difference(outline.buffer(1e-5)).area)
    print("overlap_" + code, sum(s.area for s in shapes) - union.area)
    edges = defaultdict(int)
    for f in polygons:
        ring = [(round(x, 6), round(y, 6)) for x, y in f]
        for a, b in zip(ring, ring[1:] + ring[:1]):
            if a != b:
                edges[frozenset((a, b))] += 1
    boundary = outline.boundary
    unshared = short = 0
    for edge, n in edges.items():
        a, b = tuple(edge)
        mid = Point((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        along = max(boundary.distance(Point(a)), boundary.distance(Point(b)), boundary.distance(mid)) < 1e-5
        unshared += n == 1 and not along
        short += n == 1 and math.dist(a, b) < 0.01 and inside(expected, a, b)
    print("unshared_" + code, unshared)
    print("short_" + code, short)


def main():
    chains = defaultdict(list)
    walls = defaultdict(list)
    arcs = []
    faces = defaultdict(list)
    sides = []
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
            arcs.append((w[1], tuple(float(x) for x in w[2:])))
        elif w[0] == "face":
            v = [float(x) for x in w[2:]]
            faces[w[1]].append(list(zip(v[0::2], v[1::2])))
        elif w[0] == "side":
            v = [float(x) for x in w[2:]]
            sides.append((w[1], list(zip(v[0::3], v[1::3], v[2::3]))))
    if len(sys.argv) > 2:
        read_drawing(sys.argv[2], walls, arcs, faces, sides)
    plan = defaultdict(list, {k: list(v) for k, v in walls.items()})
    ends = [p for gs in walls.values() for g in gs for p in (g.coords[0], g.coords[-1])]
    for group, a in arcs:
        plan[group].append(LineString(arc_points(*a, through=ends)))

    expected = []
    for axes in chains.values():
        thickness, side = axes[0][0], axes[0][1]
        lines = [LineString([(round(x, 9), round(y, 9)) for x, y in p]) for _, _, p in axes]
        if side == 0:
            expected += centred_walls(lines, thickness / 2)
            continue
        # Axes of one chain are noded and joined where exactly two meet, so those joins are mitred.
        noded = unary_union(lines)
        merged = noded if noded.geom_type == "LineString" else linemerge(noded)
        for part in list(merged.geoms) if merged.geom_type == "MultiLineString" else [merged]:
            # A positive distance buffers the left side; the wall of side +1 lies right of its axis.
            expected.append(part.buffer(-side * thickness, single_sided=True, join_style=2, mitre_limit=50))
    expected = union_of_walls(expected)

    all_lines = [g for gs in plan.values() for g in gs]
    rounded = rounded_lines(all_lines)
    net = unary_union(MultiLineString(rounded))
    print("repeated", sum(g.length for g in rounded) - net.length)
    print("doubled_plan", doubled_plan(walls, arcs))
    print("doubled_sides", doubled_sides(sides))
    inner = 0
    # The point pool takes points less than 0.0001 apart in x and in y as one, which may move a corner that far off
    # the walls' boundary: a line that keeps that close to the boundary lies on it, however short it is beside the
    # probes to either side.
    near_boundary = expected.boundary.buffer(1.5e-4)
    for g in all_lines:
        m = g.interpolate(0.5, normalized=True)
        a = g.interpolate(max(0.0, g.length / 2 - 1e-3))
        b = g.interpolate(min(g.length, g.length / 2 + 1e-3))
        dx, dy = b.x - a.x, b.y - a.y
        n = math.hypot(dx, dy) or 1.0
        sides = [expected.contains(Point(m.x - dy / n * 1e-3 * k, m.y + dx / n * 1e-3 * k)) for k in (1, -1)]
        inner += sides[0] == sides[1] and not near_boundary.contains(g)
    print("inner", inner)
    polygons, dangles, cuts, invalid = polygonize_full(net)
    outline_faces = in_walls(polygons.geoms, expected)
    # Pieces left over close up with the faces, with the same face on both of their sides, where the chain they make
    # has both of its ends on faces: a joint may bend where it follows a wall's end cap and then one of its faces.
    rings = unary_union([f.boundary for f in polygons.geoms])
    unused = list(dangles.geoms) + list(cuts.geoms)
    merged = linemerge(unused) if unused else MultiLineString()
    runs = list(getattr(merged, "geoms", [merged]))
    ends_on_faces = [c for c in runs if all(rings.distance(Point(p)) < 1e-7 for p in (c.coords[0], c.coords[-1]))]
    closed = [g for g in unused if any(c.distance(g.interpolate(0.5, normalized=True)) < 1e-9 for c in ends_on_faces)]
    print("dangles", len(unused) - len(closed) + len(invalid.geoms))
    print("cuts", len(closed))
    print("difference", unary_union(outline_faces).symmetric_difference(expected).area if outline_faces else expected.area)

    # Each face belongs to the wall whose lines run longest along its boundary.
    region_of = defaultdict(list)
    for f in outline_faces:
        ring = f.exterior.buffer(1e-5)
        best = max(plan, key=lambda k: sum(g.intersection(ring).length for g in plan[k]))
        region_of[best].append(f)
    regions = [unary_union(fs) for fs in region_of.values()]
    overlap = 0.0
    for i in range(len(regions)):
        for j in range(i + 1, len(regions)):
            overlap = max(overlap, regions[i].intersection(regions[j]).area)
    print("overlap", overlap)
    print("faces", len(outline_faces))
    print("open", open_crossings([axis for axes in chains.values() for axis in axes], all_lines))
    for code in sorted(faces):
        face_measures(code, faces[code], expected, walls, arcs)


main()
