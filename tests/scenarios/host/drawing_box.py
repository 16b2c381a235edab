#!/usr/bin/python3
"""Where a saved drawing's geometry lies, as an independent reader finds it (Debian's /usr/bin/python3 with ezdxf).

drawing_box.py FILE

Prints one value a line, numbers rounded to 4 decimals:
  audit N              errors of ezdxf's audit
  drawn X0 Y0 X1 Y1    the plan box of what model space draws (blocks' entities in place, arrays, hatch boundaries)
  extents X0 Y0 X1 Y1  $EXTMIN and $EXTMAX as saved
  view CX CY H         the active viewport's centre and height
"""
import sys

import ezdxf
from ezdxf import bbox


def numbers(*values):
    return " ".join(f"{v:.4f}" for v in values)


doc = ezdxf.readfile(sys.argv[1])
print("audit", len(doc.audit().errors))
box = bbox.extents(doc.modelspace(), cache=bbox.Cache())
if box.has_data:
    print("drawn", numbers(box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y))
lo, hi = doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX")
if lo is not None and hi is not None:
    print("extents", numbers(lo[0], lo[1], hi[0], hi[1]))
active = doc.viewports.get("*Active")
if active:
    vport = active[0].dxf
    print("view", numbers(vport.center[0], vport.center[1], vport.height))
