#!/usr/bin/env python3
"""Writes level5.txt: level 5 (the pedicure and its foot tattoo) played headless from the
title screen through the level map to the overlay's next button, at 540 x 960 (iDiffY
170.67, so the leg lies low: leg offset 0).

The points come from the game's description of the level (tool homes, probe offsets, the
extent of the lather over the leg, drops, wounds, hairs, the design panel's layout), not
from the scene's code. The rubbing tools sweep the lather's extent row by row, one item per
move, until their task is done; moves after a task has completed do nothing. The tattoo is
traced by following the light outline of design 1 as it is drawn in its picture, read from
the generated asset tree, like a player would. Run with the asset tree, and with an output
folder to add a screenshot of each phase:
    level5_gen.py ../../../build-test/assets > level5.txt
    level5_gen.py ../../../build-test/assets /tmp/shots [WxH] > /tmp/level5_shots.txt
"""
import math
import pathlib
import struct
import sys
import zlib

import script_writer as sw
from nail_salon_script import lather_rows, pick, probe_to, release, rub, tools
from script_writer import fmt, say, shot

# Panel homes (before iDiffY) and probe offsets, by tool index.
HOME = {0: (135, 105), 1: (384, 100), 2: (640, 100), 3: (234, 102), 4: (165, 140),
        5: (384, 100), 6: (640, 100), 7: (534, 100), 8: (384, 100)}
PROBE = {0: (0, 60), 1: (0, 120), 2: (0, 100), 3: (-90, 50), 4: (0, 127), 5: (0, 120),
         6: (0, 100), 7: (80, 85), 8: (-190, -50)}

ASSETS = None  # the generated asset tree, where the tattoo's outline is looked at
LATHER = (62, 514, 37, 686)  # where the bubbles lie over the leg, before the leg offset
DROPS = [(422, 477), (438, 640), (517, 644), (484, 572), (413, 552), (461, 500), (398, 420),
         (440, 380), (372, 294), (343, 165), (295, 86), (365, 514), (299, 372), (245, 270),
         (229, 212), (175, 210), (128, 170), (319, 381)]
DROP_HALF = 17  # half the height of "spa_waterdrops.png": drops hang from their top
WOUNDS = [(433, 627), (400, 388), (344, 196), (230, 276)]
HAIRS = [(338, 492), (439, 540), (470, 454), (388, 444), (377, 280), (275, 364), (296, 407),
         (314, 369), (364, 523), (444, 390), (404, 557), (421, 357), (374, 350), (335, 442),
         (252, 313), (403, 502), (433, 424), (474, 518), (432, 478), (406, 316)]
TATTOO_AT = (409, 423)  # the tattoo sprite, before the leg offset
FIRST_POINT = (445, 689 - 150)  # design 1's first guide point, for the leg offset 0


def png(path):
    """Width, height and a function giving the alpha at (column, row from the top)."""
    data = path.read_bytes()
    pos, chunks = 8, {}
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + n])
        pos += 12 + n
    w, h, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
    assert depth == 8 and colour == 6, "RGBA8 pictures only"
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride, rows, prev = w * 4, [], bytearray(w * 4)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, lambda x, y: rows[y][x * 4 + 3]


def leg_offset():
    """The leg lies 150 higher on screens of little extra height."""
    return 0 if sw.DIFF_Y > 100 else 150


def on_leg(p):
    return (p[0], p[1] + leg_offset())


def outline_path(design):
    """The light outline's drawn pixels, a point every few units, walked greedily from the
    design's first point: the way a player follows the lines."""
    w, h, alpha = png(ASSETS / "WahingView" / f"PVLightTatto{design}.png")
    cx, cy = on_leg(TATTOO_AT)
    cell, cells = 6, {}
    for y in range(h):
        for x in range(w):
            if alpha(x, y) > 100:
                cells.setdefault((x // cell, y // cell), (cx - w / 2 + x + 0.5, cy + h / 2 - y - 0.5))
    left = list(cells.values())
    at = min(left, key=lambda p: math.dist(p, FIRST_POINT))
    path = []
    while left:
        at = min(left, key=lambda p: math.dist(p, at))
        left.remove(at)
        path.append(at)
    return path


def play():
    """From the pedicure's first frame to the foot tattoo's ViewComplete."""
    tools(HOME, PROBE)
    say("wait 1                 # soap, shower and towel slide in")
    shot("p00_start")

    say("# soap: one bubble per move over the lather's extent")
    rub(0, lather_rows(LATHER, dy=leg_offset()), 2, 120, "p01_soap", "p02_lathered")

    say("# shower: rinses one bubble per move, leaves drops where it passes")
    rub(1, lather_rows(LATHER, dy=leg_offset()), 2, 120, "p03_shower", "p04_rinsed")

    say("# towel: drops that trickle at the moment")
    rub(2, [on_leg(d) for d in DROPS], 12, 20, "p05_towel", "p06_dry", wait=1.2)

    say("# cream on the four wounds; they go 0.5 s later and the razor comes 0.4 s after")
    pick(3)
    for w in WOUNDS:
        probe_to(3, on_leg(w))
    say("frames 12")
    shot("p07_cream")
    release(1.5)
    shot("p08_wounds_gone")

    say("# razor: twenty hairs")
    pick(7)
    for h in HAIRS[:10]:
        probe_to(7, on_leg(h))
    say("frames 6")
    shot("p09_razor")
    for h in HAIRS[10:]:
        probe_to(7, on_leg(h))
    release(2.4)
    shot("p10_mask_tools")

    say("# mask brush: wipes the leg off the mask, one cell per move")
    rub(4, lather_rows(LATHER, dy=leg_offset()), 2, 100, "p11_mask", "p12_masked")

    say("# second shower: washes the mask off")
    rub(5, lather_rows(LATHER, dy=leg_offset()), 2, 100, "p13_rinse", "p14_rinsed")

    say("# second towel: drops its probe covers (they run down 15 units while they trickle)")
    rub(6, [on_leg((x, y + DROP_HALF - 7.5)) for x, y in DROPS], 2, 8, "p15_towel", "p16_designs", wait=2.4)

    say("# design 1, at the top of the design panel (80, 400): the panel's height decides where")
    panel_w, panel_h, _ = png(ASSETS / "WahingView" / "PVTatooPanel.png")
    view_h, inner_h = 0.974 * panel_h, 2.35 * panel_h
    design1_y = 400 - panel_h / 2 + 9 + (view_h - inner_h) + 1520
    say(f"tap 80 {fmt(design1_y)}")
    say("wait 0.5")
    shot("p17_outline")
    say("# the tattoo machine: follow the outline")
    pick(8)
    path = outline_path(1)
    for i, p in enumerate(path):
        probe_to(8, p)
        if i == len(path) // 2:
            shot("p18_tracing")
    release(2.5)
    shot("p19_tattooed")


if __name__ == "__main__":
    ASSETS = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else None
    # The script writer's arguments follow the asset tree: [shots folder or -] [WxH].
    W, H, DIFF_Y, _ = sw.surface([sys.argv[0]] + [a if a != "-" else None for a in sys.argv[2:]])
    # Four and a half screens to the right: level 5 (x 3121 on the map) ends up at x 343.
    sw.level_script([
        "Level 5 (the pedicure and the foot tattoo) from the title screen through the level map",
        f"to the overlay's next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}, leg offset {leg_offset()}). Points",
        "are in the running screen's layer units. Written by level5_gen.py: the rubbing tools sweep",
        "the lather's extent, the others go to their items, the machine follows design 1's outline."],
        5, (100, 100, 100, 100, 322), 343, 287, play)
