#!/usr/bin/python3
"""Opening and saving a mixed drawing: qxcad against ezdxf's readfile plus saveas, each in a process of its own.

Drawings of 20,000 and 200,000 entities hold what users' drawings hold: lines, light polylines with bulged segments,
texts, circles, arcs, inserts of a block and hatches whose boundaries have arcs; a quarter of the entities carry
xdata. They are made with ezdxf as AC1021 files. qxcad opens each, runs an empty script and saves it (--no-modules);
ezdxf reads and saves the same file. Both run as child processes, turn about, five times; the best time counts, and
each side's peak resident memory is that child's own (by /usr/bin/time), never the parent's. Printed: seconds and
peak MB of both, the ratio ezdxf / qxcad, and the growth of each time from 20,000 to 200,000 entities.

Given several qxcad programs (two builds, before and after a change), each takes its turn in the same rounds, so that
their figures are set side by side under the same load.

    /usr/bin/python3 bench/dxf/dxf_open_save_bench.py [path/to/qxcad ...]   (default: build-rel/out/qxcad)
"""
import os
import subprocess
import sys
import tempfile
import time

import ezdxf

SIZES = (20_000, 200_000)
REPEATS = 5
PEER = 'import sys, ezdxf; ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])'


def qxcad_paths():
    if len(sys.argv) > 1:
        return sys.argv[1:]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for build in ('build-rel', 'build-release', 'build'):
        path = os.path.join(root, build, 'out', 'qxcad')
        if os.path.exists(path):
            return [path]
    sys.exit('qxcad not found: build it, or give its path')


def make_drawing(path, count):
    doc = ezdxf.new('R2007')
    doc.appids.new('QXBENCH')
    doc.layers.add('WALLS', color=1)
    doc.layers.add('TEXT', color=3)
    block = doc.blocks.new('DOOR')
    block.add_line((0, 0), (0, 0.9))
    block.add_arc((0, 0), 0.9, 0, 90)
    msp = doc.modelspace()
    kinds = 7
    for i in range(count):
        x, y = (i % 1000) * 3.0, (i // 1000) * 3.0
        kind = i % kinds
        if kind == 0:
            e = msp.add_line((x, y), (x + 2.5, y + 1.25), dxfattribs={'layer': 'WALLS'})
        elif kind == 1:
            e = msp.add_lwpolyline([(x, y, 0), (x + 2, y, 0.4142), (x + 2, y + 1, 0), (x, y + 1, -0.25)],
                                   format='xyb', close=True, dxfattribs={'layer': 'WALLS'})
        elif kind == 2:
            e = msp.add_text(f'Room {i}', dxfattribs={'insert': (x, y), 'height': 0.25, 'layer': 'TEXT'})
        elif kind == 3:
            e = msp.add_circle((x, y), 0.75)
        elif kind == 4:
            e = msp.add_arc((x, y), 1.1, 15, 160)
        elif kind == 5:
            e = msp.add_blockref('DOOR', (x, y), dxfattribs={'rotation': 90})
        else:
            e = msp.add_hatch(color=8)
            e.paths.add_polyline_path([(x, y, 0), (x + 2, y, 0.5), (x + 2, y + 2, 0), (x, y + 2, 0)], is_closed=True)
        if i % 4 == 0:
            e.set_xdata('QXBENCH', [(1000, 'segment'), (1070, i % 100), (1040, x * 1.25)])
    doc.saveas(path)


def run(command):
    """Seconds and peak resident memory (MB) of one child process.

    The peak is taken by /usr/bin/time: a child started from this process directly would count this process's own
    memory (the drawing made with ezdxf) as its peak, since the kernel keeps the larger of the two across exec."""
    with tempfile.NamedTemporaryFile('r') as peak:
        start = time.perf_counter()
        status = subprocess.call(['/usr/bin/time', '-f', '%M', '-o', peak.name] + command,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        if status != 0:
            sys.exit(f'failed: {" ".join(command)}')
        return elapsed, int(peak.read().split()[-1]) / 1024


def main():
    programs = qxcad_paths()
    print(f'ezdxf {ezdxf.__version__}; load average {os.getloadavg()[0]:.1f} at the start')
    for n, qxcad in enumerate(programs):
        print(f'qxcad #{n}: {qxcad}')
    print(f'{"entities":>9} {"file MB":>8} {"program":>8} {"seconds":>8} {"peak MB":>8} {"ezdxf s / it":>13}')
    times = {}
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, 'empty.scr')
        with open(script, 'w') as f:
            f.write('; nothing\n')
        for count in SIZES:
            source = os.path.join(folder, f'mixed_{count}.dxf')
            make_drawing(source, count)
            ours = [[] for _ in programs]
            theirs = []
            for _ in range(REPEATS):
                for n, qxcad in enumerate(programs):
                    saved = os.path.join(folder, 'qx.dxf')
                    ours[n].append(run([qxcad, source, '--no-modules', '-s', script, '-o', saved]))
                theirs.append(run([sys.executable, '-c', PEER, source, os.path.join(folder, 'ezdxf.dxf')]))
            size = os.path.getsize(source) / 1e6
            their_s = min(t for t, _ in theirs)
            rows = [(f'qxcad #{n}', min(t for t, _ in runs), max(m for _, m in runs)) for n, runs in enumerate(ours)]
            rows.append(('ezdxf', their_s, max(m for _, m in theirs)))
            for name, seconds, peak in rows:
                times[(count, name)] = seconds
                print(f'{count:>9} {size:>8.1f} {name:>8} {seconds:>8.3f} {peak:>8.1f} {their_s / seconds:>13.1f}')
    small, large = SIZES
    names = [f'qxcad #{n}' for n in range(len(programs))] + ['ezdxf']
    growth = ', '.join(f'{name} {times[(large, name)] / times[(small, name)]:.2f}x' for name in names)
    print(f'growth from {small} to {large}: {growth}; load average {os.getloadavg()[0]:.1f} at the end')


if __name__ == '__main__':
    main()
