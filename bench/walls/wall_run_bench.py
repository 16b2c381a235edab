#!/usr/bin/env python3
"""Wall runs drawn from a script through qxcad: the cost of a segment against the walls already in the drawing.

Drawings holding 5,000 and 20,000 walls are made first (runs of a staircase of straight segments, saved by qxcad).
On each, and on a new drawing, qxcad then draws one more run from a script under callgrind, which counts the
instructions spent inside the WALL command only (not opening the drawing, loading the modules or saving): once a
run of LONG segments, once of SHORT. What the longer run costs more, divided by the segments it has more, is the
cost of a segment, without what the command spends once (its dialog, the first look-ups in the drawing); the whole
command divided by LONG is given beside it. Instruction counts do not depend on what else the machine runs, so one
session each is enough; the "against none" columns compare with the new drawing.

    bench/walls/wall_run_bench.py [path/to/qxcad ...]  (default: build-release/out/qxcad, else build/out/qxcad)

Given several programs (a build before a change and one after it), the first makes the drawings and each is measured
on them, the figures side by side.
"""
import os
import re
import subprocess
import sys
import tempfile

# The first command loads the drawing's default sets; the parameters are set after it.
PARAMETERS = ('(qx058_init)\n(setq QXA1 0.0 QXD1 0.3 QXD1N 0.15 QXH1 2.8 QXB1 0.0 QXE1 0 QXE3 1 QXZT 0 QXZV 0 QXHP 0 QXSP 0 '
              'QXE5 0 QX_050_5 1 QX_050_6 1 QX_050_7 0 QX_SOLID_COLOR 8 QX_SOLID 0 QXZO "3")')
RUN = 999  # the longest run the segment table holds
LONG, SHORT = RUN, 499
WALLS = (0, 5000, 20000)
COMMAND = '*WallCommand00*'  # the function that runs one WALL command


def qxcad_paths():
    if len(sys.argv) > 1:
        return sys.argv[1:]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for build in ('build-release', 'build'):
        path = os.path.join(root, build, 'out', 'qxcad')
        if os.path.exists(path):
            return [path]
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


def run(command):
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f'failed: {" ".join(command)}\n{done.stderr[-2000:]}')
    return done.stderr


def instructions(qxcad, args, folder):
    """The instructions callgrind counts inside the WALL commands of one qxcad session."""
    out = os.path.join(folder, 'callgrind.out')
    run(['valgrind', '--tool=callgrind', '--collect-atstart=no', f'--toggle-collect={COMMAND}',
         f'--callgrind-out-file={out}', qxcad] + args)
    with open(out) as f:
        text = f.read()
    totals = re.search(r'^totals:\s*(\d+)', text, re.M) or re.search(r'^summary:\s*(\d+)', text, re.M)
    os.remove(out)
    return int(totals.group(1))


def main():
    programs = qxcad_paths()
    with tempfile.TemporaryDirectory() as folder:
        for i, qxcad in enumerate(programs):
            print(f'qxcad {i + 1}: {qxcad}')
        print(f'{"walls in the drawing":>22} {"qxcad":>5} {"instructions per segment":>25} {"against none":>13} '
              f'{"whole command / segments":>25} {"against none":>13}')
        scripts = {n: write(folder, f'run_{n}.scr', [PARAMETERS] + staircase(n, -3000, -3000)) for n in (LONG, SHORT)}
        base = {}
        for walls in WALLS:
            drawing = []
            if walls:
                lines = [PARAMETERS]
                made, row = 0, 0
                while made < walls:
                    count = min(RUN, walls - made)
                    lines += staircase(count, 0, 40 * row)
                    made += count
                    row += 1
                drawing = [os.path.join(folder, f'walls_{walls}.dxf')]
                run([programs[0], '-s', write(folder, f'make_{walls}.scr', lines), '-o', drawing[0]])
            for i, qxcad in enumerate(programs):
                counts = {n: instructions(qxcad, drawing + ['-s', scripts[n]], folder) for n in (LONG, SHORT)}
                per_segment = (counts[LONG] - counts[SHORT]) / (LONG - SHORT)
                whole = counts[LONG] / LONG
                first = base.setdefault(i, (per_segment, whole))
                print(f'{walls:>22,} {i + 1:>5} {per_segment:>25,.0f} {per_segment / first[0] - 1:>+12.1%} '
                      f'{whole:>25,.0f} {whole / first[1] - 1:>+12.1%}')


if __name__ == '__main__':
    main()
