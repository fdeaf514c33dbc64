#!/usr/bin/env python3
"""Writes level4.txt: level 4 (the manicure) played headless from the title screen through
the level map to the overlay's next button, at 540 x 960 (iDiffY 170.67).

Every stroke is a 'move' that puts the held tool's probe on an item, so the points follow
from the item lists in scenes/nails/Manicure.cpp and the probe offsets below. Tasks that
take one item per move are swept several times over their items; moves after a task has
completed do nothing. Run with an output folder to add a screenshot of each phase:
    level4_gen.py > level4.txt
    level4_gen.py /tmp/shots > /tmp/level4_shots.txt
"""
import pathlib
import re
import sys

import script_writer as sw
from nail_salon_script import pick, probe_to, release, sweep, tools
from script_writer import fmt, open_level, out, press_next, say, shot

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = (HERE / "../../../scenes/nails/Manicure.cpp").read_text()
W, H, DIFF_Y, _ = sw.surface(sys.argv)


def points(name):
    body = re.search(r"const Vec2 " + name + r"\[\d+\] = \{(.*?)\};", SOURCE, re.S).group(1)
    return [(float(x), float(y)) for x, y in re.findall(r"\{(-?\d+), (-?\d+)\}", body)]


BUBBLES = points("kBubbles")
DROPS = points("kDrops")
WOUNDS = points("kWounds")
HAIRS = points("kHairs")
CUT_NAILS = points("kCutNails")[:5]
SPOTS = points("kPaintSpots")
DROP_HALF = 17  # half the height of "spa_waterdrops.png": drops hang from their top

# Panel homes (before iDiffY) and probe offsets, by tool index.
HOME = {0: (135, 105), 1: (384, 100), 2: (640, 100), 3: (234, 102), 4: (165, 140),
        5: (384, 100), 6: (640, 100), 7: (534, 100), 8: (234, 100), 9: (534, 130)}
PROBE = {0: (0, 60), 1: (0, 120), 2: (0, 60), 3: (-90, 50), 4: (0, 127), 5: (0, 120),
         6: (0, 100), 7: (65, 170), 8: (-20, -145), 9: (0, 80), 50: (0, 135)}
BOTTLE_X = [130, 296, 472, 638]
tools(HOME, PROBE)

say("# Level 4 (the manicure) from the title screen through the level map to the overlay's")
say(f"# next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}). Points are in the running screen's layer")
say("# units. Written by level4_gen.py from the manicure's item lists: each 'move' puts the")
say("# held tool's probe on an item.")
# Three and a half screens to the right: level 4 (x 2421 on the map) ends up at x 335.
open_level(4, (100, 100, 100, 414), 335, 196)
say("wait 1                 # soap, shower and towel slide in")
shot("m00_start")

say("# soap: one bubble per move")
pick(0)
sweep(0, BUBBLES, 3, shot_after=30, name="m01_soap")
release(0.5)
shot("m02_lathered")

say("# shower: rinses one bubble per move, leaves drops where it passes")
pick(1)
sweep(1, BUBBLES, 3, shot_after=30, name="m03_shower")
release(0.5)
shot("m04_rinsed")

say("# towel: drops that trickle at the moment")
pick(2)
sweep(2, [(x, y) for x, y in DROPS], 12, shot_after=20, name="m05_towel")
release(1.2)
shot("m06_dry")

say("# cream on the four wounds; they go 0.5 s later and the plucker comes 0.4 s after")
pick(3)
for w in WOUNDS:
    probe_to(3, w)
say("frames 12")
shot("m07_cream")
release(1.5)
shot("m08_wounds_gone")

say("# plucker: five hairs")
pick(7)
for h in HAIRS[:3]:
    probe_to(7, h)
say("frames 6")
shot("m09_plucker")
for h in HAIRS[3:]:
    probe_to(7, h)
release(2.4)
shot("m10_mask_tools")

say("# mask brush: wipes the dirty hand off the mask, one cell per move")
pick(4)
sweep(4, BUBBLES, 3, shot_after=25, name="m11_mask")
release(0.5)
shot("m12_masked")

say("# second shower: washes the mask off")
pick(5)
sweep(5, BUBBLES, 3, shot_after=25, name="m13_rinse")
release(0.5)
shot("m14_rinsed")

say("# second towel: drops its probe covers (they run down 15 units while they trickle)")
pick(6)
sweep(6, [(x, y + DROP_HALF - 7.5) for x, y in DROPS], 2, shot_after=8, name="m15_towel")
release(2.4)
shot("m16_clipper")

say("# nail clipper: the five pieces of the long nails")
pick(8)
for p in CUT_NAILS[:3]:
    probe_to(8, p)
say("frames 6")
shot("m17_clipping")
for p in CUT_NAILS[3:]:
    probe_to(8, p)
release(1.0)

say("# tub: lifted over the hand, then the fish soak for 5 s")
pick(9)
say("move 400 300")
say("move 400 400")
say("up 400 400")
say("wait 1.5")
shot("m18_fish")
say("wait 5")
shot("m19_colours")

say("# colour 2, then every paint spot")
say(f"down {BOTTLE_X[1]} {fmt(125 - DIFF_Y)}")
say("frames 2")
probe_to(50, SPOTS[0])
shot("m20_painting")
sweep(50, SPOTS[1:], 1)
probe_to(50, SPOTS[-1])
release(2.5)
shot("m21_painted")
press_next()

print("\n".join(out))
