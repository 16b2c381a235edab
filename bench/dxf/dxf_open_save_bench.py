#!/usr/bin/python3
"""Opening and saving a mixed drawing: qxcad against ezdxf's readfile plus saveas, in the same run.

Drawings of 20,000 and 200,000 entities (lines with xdata, circles, arcs, light polylines, texts, points, inserts of a
block) are made with ezdxf as AC1021 files. qxcad opens each, runs an empty script and saves it (--no-modules; the
whole process is timed, its start included); ezdxf reads and saves the same file in this process. The best of three
counts. Printed: seconds, the ratio ezdxf / qxcad, qxcad's peak resident memory against the file's size, and the
growth of each time from 20,000 to 200,000 entities.

    /usr/bin/python3 bench/dxf/dxf_open_save_bench.py [path/to/qxcad]   (default: build-release/out/qxcad)
"""
import os
import subprocess
import sys
import tempfile
import time

import ezdxf

SIZES = (20_000, 200_000)
REPEATS = 3


def qxcad_path():
    if len(sys.argv) > 1:
        return sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for build in ('build-release', 'build'):
        path = os.path.join(root, build, 'out', 'qxcad')
        if os.path.exists(path):
            return path
    sys.exit('qxcad not found: build it, or give its path')


def make_drawing(path, count):
    doc = ezdxf.new('R2007')
    doc.appids.new('QXBENCH')
    doc.layers.add('WALLS', color=1)
    block = doc.blocks.new('DOOR')
    block.add_line((0, 0), (0, 0.9))
    block.add_arc((0, 0), 0.9, 0, 90)
    msp = doc.modelspace()
    kinds = 7
    for i in range(count):
        x, y = (i % 1000) * 3.0, (i // 1000) * 3.0
        kind = i % kinds
        if kind == 0:
            line = msp.add_line((x, y), (x + 2.5, y + 1.25), dxfattribs={'layer': 'WALLS'})
            line.set_xdata('QXBENCH', [(1000, 'segment'), (1070, i % 100), (1040, x * 1.25)])
        elif kind == 1:
            msp.add_circle((x, y), 0.75)
        elif kind == 2:
            msp.add_arc((x, y), 1.1, 15, 160)
        elif kind == 3:
            msp.add_lwpolyline([(x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1)], close=True)
        elif kind == 4:
            msp.add_text(f'Room {i}', dxfattribs={'insert': (x, y), 'height': 0.25})
        elif kind == 5:
            msp.add_point((x, y))
        else:
            msp.add_blockref('DOOR', (x, y), dxfattribs={'rotation': 90})
    doc.saveas(path)


def run_qxcad(qxcad, args):
    """Seconds and peak resident memory (MB) of one qxcad run."""
    start = time.perf_counter()
    child = subprocess.Popen([qxcad] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f'qxcad failed: {" ".join(args)}')
    return elapsed, usage.ru_maxrss / 1024


def run_ezdxf(source, target):
    start = time.perf_counter()
    ezdxf.readfile(source).saveas(target)
    return time.perf_counter() - start


def main():
    qxcad = qxcad_path()
    print(f'qxcad: {qxcad}')
    print(f'{"entities":>9} {"file MB":>8} {"qxcad s":>8} {"ezdxf s":>8} {"ratio":>6} {"qxcad peak MB":>14}')
    times = {}
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, 'empty.scr')
        with open(script, 'w') as f:
            f.write('; nothing\n')
        for count in SIZES:
            source = os.path.join(folder, f'mixed_{count}.dxf')
            make_drawing(source, count)
            saved = os.path.join(folder, 'saved.dxf')
            runs = [run_qxcad(qxcad, [source, '--no-modules', '-s', script, '-o', saved]) for _ in range(REPEATS)]
            ours = min(t for t, _ in runs)
            peak = max(m for _, m in runs)
            theirs = min(run_ezdxf(source, os.path.join(folder, 'ezdxf.dxf')) for _ in range(REPEATS))
            times[count] = (ours, theirs)
            size = os.path.getsize(source) / 1e6
            print(f'{count:>9} {size:>8.1f} {ours:>8.3f} {theirs:>8.3f} {theirs / ours:>6.1f} {peak:>14.1f}')
    small, large = SIZES
    print(f'growth from {small} to {large}: qxcad {times[large][0] / times[small][0]:.2f}x, '
          f'ezdxf {times[large][1] / times[small][1]:.2f}x')


if __name__ == '__main__':
    main()
