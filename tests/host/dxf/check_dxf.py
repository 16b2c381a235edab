#!/usr/bin/python3
"""Independent checks of DXF files the host writes (run with Debian's /usr/bin/python3, which has ezdxf).

check_dxf.py audit FILE...        ezdxf opens each file and its audit finds no error
check_dxf.py same ORIGINAL SAVED  SAVED holds everything ORIGINAL holds: every object by handle with the same
                                  groups, the same entity order, the classes and the header variables (a VERTEX,
                                  ATTRIB or SEQEND names the POLYLINE or INSERT it follows as its owner)
check_dxf.py pointers FILE...     every pointer (groups 320-369, 390-399, 480-481, 1005) is null or names an object the
                                  file holds
check_dxf.py kept ORIGINAL SAVED  SAVED holds at least the entities of each type that ORIGINAL holds, in its blocks
                                  and in its ENTITIES section (ORIGINAL may be any DXF, binary too)
Prints what is wrong and exits 1; exits 0 when all is well.
"""
import sys


def audit(paths):
    import ezdxf

    bad = 0
    for path in paths:
        try:
            doc = ezdxf.readfile(path)
        except Exception as e:  # ezdxf refuses the file
            print(f"{path}: ezdxf cannot open it: {e}")
            bad += 1
            continue
        auditor = doc.audit()
        for err in auditor.errors:
            print(f"{path}: audit error {err.code}: {err.message}")
        bad += len(auditor.errors)
    return bad


def tags(path):
    raw = open(path, "rb").read()
    text = raw.decode("utf-8", errors="strict") if b"AC1015" not in raw[:2000] else None
    if text is None:
        page = "cp1250"
        marker = raw.find(b"$DWGCODEPAGE")
        if marker >= 0:
            value = raw[marker:marker + 60].split(b"\n")[2].strip().decode()
            if value.startswith("ANSI_"):
                page = "cp" + value[5:]
        text = raw.decode(page)
    lines = text.split("\n")
    return [(int(lines[i]), lines[i + 1].rstrip("\r")) for i in range(0, len(lines) - 1, 2)]


def value(code, v):
    if 10 <= code <= 59 or 110 <= code <= 149 or 210 <= code <= 239 or 460 <= code <= 469 or 1010 <= code <= 1059:
        return float(v)
    if code in (5, 105) or 320 <= code <= 369 or 390 <= code <= 399 or 480 <= code <= 481 or code == 1005:
        return int(v, 16) if v.strip() else 0
    if 60 <= code <= 99 or 160 <= code <= 179 or 270 <= code <= 299 or 370 <= code <= 409 or 420 <= code <= 459 \
            or 1060 <= code <= 1071:
        return int(v)
    return v


def structure(path):
    """Objects by handle (type and groups), entity order per section, classes, header variables."""
    objects, order, classes, header = {}, {}, [], {}
    section, current, var = None, None, None
    items = tags(path)
    i = 0
    while i < len(items):
        code, v = items[i]
        if code == 0 and v == "SECTION":
            section = items[i + 1][1]
            i += 2
            current = None
            continue
        if code == 0:
            current = None
            if v in ("ENDSEC", "EOF", "ENDTAB"):
                i += 1
                continue
            current = [v, []]
            if section == "CLASSES":
                classes.append(current)
            else:
                order.setdefault(section, []).append(current)
            i += 1
            continue
        if section == "HEADER":
            if code == 9:
                var = v
                header[var] = []
            else:
                header[var].append((code, value(code, v)))
        elif current is not None:
            current[1].append((code, value(code, v)))
        i += 1
    for section_items in order.values():
        for item in section_items:
            handle = next((val for c, val in item[1] if c in (5, 105)), None)
            if handle is not None:
                objects[handle] = item
    entity_order = {s: [next((val for c, val in it[1] if c == 5), None) for it in items_]
                    for s, items_ in order.items() if s in ("ENTITIES", "BLOCKS")}
    return objects, entity_order, classes, header


def same(original, saved):
    a_objects, a_order, a_classes, a_header = structure(original)
    b_objects, b_order, b_classes, b_header = structure(saved)
    problems = []
    for handle, (kind, groups) in a_objects.items():
        if handle not in b_objects:
            problems.append(f"{kind} {handle:X} is missing")
            continue
        b_kind, b_groups = b_objects[handle]
        if kind in ("VERTEX", "ATTRIB", "SEQEND"):
            groups = [g for g in groups if g[0] != 330]
            b_groups = [g for g in b_groups if g[0] != 330]
        if kind != b_kind or groups != b_groups:
            problems.append(f"{kind} {handle:X} differs:\n  was {groups}\n  now {b_groups}")
    for section, handles in a_order.items():
        if b_order.get(section) != handles:
            problems.append(f"the order of {section} differs")
    if a_classes != b_classes:
        problems.append("the classes differ")
    for name, groups in a_header.items():
        if name in ("$ACADVER", "$HANDSEED"):
            continue
        if b_header.get(name) != groups:
            problems.append(f"header {name} differs: was {groups}, now {b_header.get(name)}")
    for p in problems:
        print(p)
    return len(problems)


def entity_counts(path):
    """Entities by type as the file's groups give them, those of blocks apart."""
    import io
    from ezdxf.lldxf.tagger import ascii_tags_loader, binary_tags_loader

    data = open(path, "rb").read()
    if data.startswith(b"AutoCAD Binary DXF"):
        tags = binary_tags_loader(data)
    else:
        tags = ascii_tags_loader(io.StringIO(data.decode("utf-8", errors="replace")))
    counts, section, name_next = {}, None, False
    for tag in tags:
        if name_next:
            section, name_next = tag.value, False
        elif tag.code == 0 and tag.value == "SECTION":
            name_next = True
        elif tag.code == 0 and tag.value == "ENDSEC":
            section = None
        elif tag.code == 0 and section in ("BLOCKS", "ENTITIES") and tag.value not in ("ENDSEC", "BLOCK", "ENDBLK"):
            key = ("block " if section == "BLOCKS" else "") + tag.value
            counts[key] = counts.get(key, 0) + 1
    return counts


def dangling_pointers(paths):
    bad = 0
    for path in paths:
        items = tags(path)
        handles, pointers, section, head = set(), [], None, False
        for i, (code, v) in enumerate(items):
            if code == 0:
                head = True
                if v == "SECTION":
                    section = items[i + 1][1]
                continue
            if section in ("HEADER", "CLASSES"):
                continue
            if head and code in (5, 105):
                handles.add(int(v, 16))
                head = False
            elif (320 <= code <= 369 or 390 <= code <= 399 or 480 <= code <= 481 or code == 1005) and v.strip():
                pointers.append((code, int(v, 16), i))
        for code, h, i in pointers:
            if h and h not in handles:
                print(f"{path}: group {code} at pair {i} points to {h:X}, which the file does not hold")
                bad += 1
    return bad


def kept(original, saved):
    before, after = entity_counts(original), entity_counts(saved)
    lost = [f"{kind}: {n} before, {after.get(kind, 0)} after" for kind, n in before.items() if after.get(kind, 0) < n]
    for line in lost:
        print(line)
    return len(lost)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "audit":
        sys.exit(1 if audit(sys.argv[2:]) else 0)
    if len(sys.argv) == 4 and sys.argv[1] == "same":
        sys.exit(1 if same(sys.argv[2], sys.argv[3]) else 0)
    if len(sys.argv) >= 3 and sys.argv[1] == "pointers":
        sys.exit(1 if dangling_pointers(sys.argv[2:]) else 0)
    if len(sys.argv) == 4 and sys.argv[1] == "kept":
        sys.exit(1 if kept(sys.argv[2], sys.argv[3]) else 0)
    print(__doc__)
    sys.exit(2)
