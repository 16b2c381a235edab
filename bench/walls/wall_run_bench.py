#!/usr/bin/env python3
"""Wall runs drawn from a script through qxcad: the cost of a segment against the walls already in the drawing.

Drawings holding 100, 500, 1,000 and 5,000 walls are made first (runs of a staircase of straight segments, saved by
qxcad). On each, qxcad then draws one more run of RUN segments from a script; the time of the same session without
the run (opening the drawing and loading the modules) is taken off, and what remains is divided by RUN. The best
of five sessions counts. A last line gives a run of 999 segments (the table holds 1,000) on a new drawing.

    bench/walls/wall_run_bench.py [path/to/qxcad]      (default: build-release/out/qxcad, else build/out/qxcad)
"""
import os
import subprocess
import sys
import tempfile
import time

# The first command loads the drawing's default sets; the parameters are set after it.
PARAMETERS = ('(qx058_init)\n(setq QXA1 0.0 QXD1 0.3 QXD1N 0.15 QXH1 2.8 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 0 QXSP 0 '
              'QXE5 0 QX_050_5 1 QX_050_6 1 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0 QXZO "3")')
RUN = 999  # the longest run the segment table holds: long enough to stand out of the session's own time
REPEATS = 5


def qxcad_path():
    if len(sys.argv) > 1:
        return sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for build in ('build-release', 'build'):
        path = os.path.join(root, build, 'out', 'qxcad')
        if os.path.exists(path):
            return path
    sys.exit('qxcad not found: build it, or give its path')


def staircase(count, x0, y0):
    """A run of count segments turning at every point, starting at (x0, y0)."""
    lines = ['qx050-00x', 'click accept', f'{x0},{y0}']
    x, y = x0, y0
    for i in range(count):
        if i % 2 == 0:
            x += 2
        else:
            y += 2
        lines.append(f'{x},{y}')
    lines.append('Finish')
    return lines


def write(folder, name, lines):
    path = os.path.join(folder, name)
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    return path


def session(qxcad, args):
    start = time.perf_counter()
    done = subprocess.run([qxcad] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f'qxcad failed: {" ".join(args)}')
    return elapsed


def best(qxcad, args):
    return min(session(qxcad, args) for _ in range(REPEATS))


def main():
    qxcad = qxcad_path()
    with tempfile.TemporaryDirectory() as folder:
        empty = write(folder, 'empty.scr', [PARAMETERS])
        print(f'qxcad: {qxcad}')
        print(f'{"walls in the drawing":>22} {"ms per segment":>15}')
        for walls in (100, 500, 1000, 5000):
            lines = [PARAMETERS]
            made, row = 0, 0
            while made < walls:
                count = min(999, walls - made)
                lines += staircase(count, 0, 40 * row)
                made += count
                row += 1
            drawing = os.path.join(folder, f'walls_{walls}.dxf')
            session(qxcad, ['-s', write(folder, f'make_{walls}.scr', lines), '-o', drawing])
            run = write(folder, 'run.scr', [PARAMETERS] + staircase(RUN, -3000, -3000))
            cost = (best(qxcad, [drawing, '-s', run]) - best(qxcad, [drawing, '-s', empty])) / RUN
            print(f'{walls:>22} {cost * 1000:>15.3f}')
        run = write(folder, 'run_999.scr', [PARAMETERS] + staircase(999, 0, 0))
        cost = (best(qxcad, ['-s', run]) - best(qxcad, ['-s', empty])) / 999
        print(f'{"a run of 999, new":>22} {cost * 1000:>15.3f}')


if __name__ == '__main__':
    main()
