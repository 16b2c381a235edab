#!/usr/bin/env python3
"""The sandwich flow's growth per doubling of the floor, in instructions: bench_sandwich builds of one or more
versions, each run under callgrind on a floor of WALLS walls and on one of twice as many, the inclusive instructions
of each phase read from callgrind_annotate. Instruction counts do not depend on what else the machine runs, so one
run each is enough (four at a time); the versions' wall times are taken beside them, the runs interleaved, best of
three. Each bench runs with the libraries beside it (a copy of an older build's out/ folder serves as it stands).

    bench/sandwich/sandwich_instructions.py [--walls 4000] LABEL=path/to/bench_sandwich [LABEL=...]

The phases: "select" is the selection of the wall groups, "unhighlight" the redraw of the groups after it, "build"
the whole model (both of them included), "close" the layer ends and closing, "draw" the strata drawn; "total" is
build + close + draw. Below the table, the functions of each version that take more than 1% of the larger floor's
total and grow faster than GROWTH_AIM per doubling.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

PHASES = (('select', r'SelectGroupsOfSelection\('), ('unhighlight', r'RedrawSet\('),
          ('build', r'\(anonymous namespace\)::Build\('), ('close', r'\(anonymous namespace\)::Close\('),
          ('draw', r'\(anonymous namespace\)::Draw\('))
GROWTH_AIM = 2.2
ROW = re.compile(r'^\s*(\d+)(?:\s+[\d.]+){6}\s+([\d.]+)\s+[\d.]+', re.M)  # walls ... total s, flow s
LINE = re.compile(r'^\s*([\d,]+)\s+\(\s*[\d.]+%\)\s+(.*?)(?:\s+\[[^\]]*\])?\s*$')


def beside(bench):
    """The environment that runs the bench with the libraries of its own folder."""
    return dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(os.path.abspath(bench)))


def inclusive_counts(label, bench, walls, folder):
    """Inclusive instructions per function inside the phases of one run of the bench on a floor of the walls,
    building once."""
    out = os.path.join(folder, f'callgrind.{label}.{walls}.out')
    toggles = [f'--toggle-collect=(anonymous namespace)::{name}(*' for name in ('Build', 'Close', 'Draw')]
    done = subprocess.run(['valgrind', '--tool=callgrind', '--collect-atstart=no'] + toggles +
                          [f'--callgrind-out-file={out}', bench, str(walls), str(walls), '1'], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          env=beside(bench))
    if done.returncode != 0:
        sys.exit(f'{bench} failed under callgrind:\n{done.stderr[-2000:]}')
    text = subprocess.run(['callgrind_annotate', '--inclusive=yes', '--threshold=100', out], check=True,
                          stdout=subprocess.PIPE, text=True).stdout
    os.remove(out)
    counts = {}
    for line in text.splitlines():
        m = LINE.match(line)
        if not m or m.group(2) == 'PROGRAM TOTALS':
            continue
        name = m.group(2).split(':', 1)[-1]  # without the file
        counts[name] = counts.get(name, 0) + int(m.group(1).replace(',', ''))
    return counts


def phase(counts, pattern):
    return sum(n for name, n in counts.items() if re.match(pattern, name))


def best_totals(benches, walls, rounds=3):
    """Per version, the best seconds of build + close + draw at walls and twice walls, the versions interleaved."""
    best = {label: {} for label, _ in benches}
    for _ in range(rounds):
        for label, bench in benches:
            out = subprocess.run([bench, str(2 * walls), str(walls)], check=True, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True, env=beside(bench)).stdout
            for row in ROW.finditer(out):
                size, total = int(row.group(1)), float(row.group(2))
                best[label][size] = min(best[label].get(size, total), total)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--walls', type=int, default=4000)
    parser.add_argument('benches', nargs='+', metavar='LABEL=PATH')
    args = parser.parse_args()
    benches = [tuple(b.split('=', 1)) for b in args.benches]
    small, large = args.walls, 2 * args.walls
    measured = {label: {} for label, _ in benches}
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(4) as pool:
        runs = {(label, walls): pool.submit(inclusive_counts, label, bench, walls, folder)
                for label, bench in benches for walls in (small, large)}
        for (label, walls), run in runs.items():
            measured[label][walls] = run.result()
    print(f'instructions, {small} -> {large} walls (the floor is built of rooms of four walls)')
    print(f'{"phase":>12}' + ''.join(f' {label + " " + str(small):>18} {label + " " + str(large):>18} {"growth":>7}'
                                     for label, _ in benches))
    for name, pattern in PHASES + (('total', None),):
        row = f'{name:>12}'
        for label, _ in benches:
            values = []
            for walls in (small, large):
                counts = measured[label][walls]
                values.append(sum(phase(counts, p) for n, p in PHASES if n in ('build', 'close', 'draw'))
                              if pattern is None else phase(counts, pattern))
            growth = f'x{values[1] / values[0]:.2f}' if values[0] else '-'
            row += f' {values[0]:>18,} {values[1]:>18,} {growth:>7}'
        print(row)
    for label, _ in benches:
        counts = measured[label]
        total = sum(phase(counts[large], p) for n, p in PHASES if n in ('build', 'close', 'draw'))
        faster = sorted(((counts[large][name] / counts[small][name], name) for name in counts[large]
                         if counts[small].get(name) and counts[large][name] > total / 100
                         and counts[large][name] > GROWTH_AIM * counts[small][name]), reverse=True)
        print(f'\n{label}: functions over 1% of the total growing faster than x{GROWTH_AIM}')
        for growth, name in faster[:20]:
            print(f'  x{growth:.2f} {counts[large][name]:>16,}  {name[:110]}')
        if not faster:
            print('  none')
    best = best_totals(benches, small)
    print('\nseconds of build + close + draw, best of 3 interleaved runs')
    for label, _ in benches:
        print(f'{label:>12} {small}: {best[label][small]:.4f}  {large}: {best[label][large]:.4f}  '
              f'x{best[label][large] / best[label][small]:.2f}')


if __name__ == '__main__':
    main()
