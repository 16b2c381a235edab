#!/usr/bin/env python3
"""The cost of drawing a wall segment against the number of segments already in the drawing (100, 1,000, 5,000).

wall_run_bench.py's sessions with a run of 999 segments and the best of five, so that the figure stands well above
the noise of starting qxcad: a cost that grows with the drawing (a look-up by name that scans a table) shows as a
ratio above 1.5 between the last row and the first.

    bench/walls/segment_cost_bench.py [path/to/qxcad]      (default: build-release/out/qxcad, else build/out/qxcad)
"""
import os
import tempfile

import wall_run_bench as runs

RUN = 999
runs.REPEATS = 5


def main():
    qxcad = runs.qxcad_path()
    with tempfile.TemporaryDirectory() as folder:
        empty = runs.write(folder, 'empty.scr', [runs.PARAMETERS])
        run = runs.write(folder, 'run.scr', [runs.PARAMETERS] + runs.staircase(RUN, -3000, -3000))
        print(f'qxcad: {qxcad}')
        print(f'{"segments in the drawing":>24} {"ms per segment":>15}')
        costs = []
        for walls in (100, 1000, 5000):
            lines = [runs.PARAMETERS]
            made, row = 0, 0
            while made < walls:
                count = min(999, walls - made)
                lines += runs.staircase(count, 0, 40 * row)
                made += count
                row += 1
            drawing = os.path.join(folder, f'walls_{walls}.dxf')
            runs.session(qxcad, ['-s', runs.write(folder, f'make_{walls}.scr', lines), '-o', drawing])
            cost = (runs.best(qxcad, [drawing, '-s', run]) - runs.best(qxcad, [drawing, '-s', empty])) / RUN
            costs.append(cost)
            print(f'{walls:>24} {cost * 1000:>15.3f}')
        print(f'{"5,000 against 100":>24} {costs[-1] / costs[0]:>14.2f}x')


if __name__ == '__main__':
    main()
