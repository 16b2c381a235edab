#!/usr/bin/env python3
"""Foundation runs drawn from a script through qxcad: the cost of a segment for each foundation type.

For each type qxcad draws one run of RUN segments (a staircase of straight segments) on a new drawing; the time of the
same session without the run (starting, loading the modules, opening the dialog) is taken off, and what remains is
divided by RUN. The best of three sessions counts. A last line gives the same run dragged, where each segment's
end is reached through two cursor positions, so that the rubber band of the plan lines is drawn and taken away.

    bench/foundations/foundation_run_bench.py [path/to/qxcad]   (default: build-release/out/qxcad, else build/out/qxcad)
"""
import os
import subprocess
import sys
import tempfile
import time

PARAMETERS = '(setq K059_0 0 K059_1 0.0 K059_2 0.0 K059_3 0.1 K059_4 0.6 K059_5 -1.0 K059_6 2 QXE1 0)'
RUN = 999
REPEATS = 3
TYPES = [('rectangle', ''), ('one step', 'select basement_type_popup 1\nclick accept\n'),
         ('two steps', 'select basement_type_popup 2\nclick accept\n'),
         ('sloped', 'select basement_type_popup 3\nclick accept\n')]


def qxcad_path():
    if len(sys.argv) > 1:
        return sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for build in ('build-release', 'build'):
        path = os.path.join(root, build, 'out', 'qxcad')
        if os.path.exists(path):
            return path
    sys.exit('qxcad not found: build it, or give its path')


def script(dialog, count, dragged=False):
    lines = [PARAMETERS, 'qx059x']
    if dragged:
        lines.append('click mode_dragg')
    lines += [dialog + 'click accept', '0,0']
    for i in range(1, count + 1):
        x, y = i * 2, 3 * (i % 2)
        if dragged:
            lines.append(f'{x - 1},{y + 1}')
        lines.append(f'{x},{y}')
        if dragged:
            lines.append('Undo\n0')  # a keyword between segments ends each drag (undoing nothing)
    lines.append('<esc>')
    return '\n'.join(lines) + '\n'


def best_time(qxcad, text):
    with tempfile.NamedTemporaryFile('w', suffix='.scr', delete=False) as f:
        f.write(text)
        path = f.name
    best = None
    for _ in range(REPEATS):
        start = time.perf_counter()
        done = subprocess.run([qxcad, '-s', path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f'qxcad failed on {path}')
        best = elapsed if best is None else min(best, elapsed)
    os.unlink(path)
    return best


def main():
    qxcad = qxcad_path()
    print(f'{"run of " + str(RUN) + " segments":<28}{"ms per segment":>16}')
    for name, dialog in TYPES:
        base = best_time(qxcad, script(dialog, 0))
        run = best_time(qxcad, script(dialog, RUN))
        print(f'{name:<28}{(run - base) * 1000 / RUN:>16.3f}')
    base = best_time(qxcad, script('', 0, True))
    run = best_time(qxcad, script('', RUN, True))
    print(f'{"rectangle, dragged":<28}{(run - base) * 1000 / RUN:>16.3f}')


if __name__ == '__main__':
    main()
