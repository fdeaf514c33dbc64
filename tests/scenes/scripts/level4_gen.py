#!/usr/bin/env python3
"""Writes level4.txt: level 4 (the manicure) played headless from the title screen through
the level map to the overlay's next button, at 540 x 960 unless another surface is given.

The points come from the game's description of the level (tool homes, probe offsets, the
extent of the lather over the hand, drops, wounds, hairs, nail pieces, colour bottles and
paint spots), not from the scene's code. Every stroke is a 'move' that puts the held tool's
probe on a place; the rubbing tools sweep the lather's extent row by row, one item per move,
until their task is done, and moves after a task has completed do nothing. Run with an
output folder to add a screenshot of each phase:
    level4_gen.py > level4.txt
    level4_gen.py /tmp/shots [WxH] > /tmp/level4_shots.txt
"""
import sys

import script_writer as sw
from nail_salon_script import lather_rows, pick, probe_to, release, rub, sweep, tools
from script_writer import fmt, say, shot

# Panel homes (before iDiffY) and probe offsets, by tool index.
HOME = {0: (135, 105), 1: (384, 100), 2: (640, 100), 3: (234, 102), 4: (165, 140),
        5: (384, 100), 6: (640, 100), 7: (534, 100), 8: (234, 100), 9: (534, 130)}
PROBE = {0: (0, 60), 1: (0, 120), 2: (0, 60), 3: (-90, 50), 4: (0, 127), 5: (0, 120),
         6: (0, 100), 7: (65, 170), 8: (-20, -145), 9: (0, 80), 50: (0, 135)}
LATHER = (169, 556, 252, 890)  # where the bubbles lie over the hand
DROPS = [(341, 901), (403, 872), (475, 865), (455, 784), (383, 794), (336, 744), (278, 646),
         (401, 618), (514, 620), (523, 532), (406, 510), (349, 495), (218, 550), (175, 493),
         (335, 386), (330, 288), (413, 390), (404, 282), (490, 415), (490, 309), (546, 477),
         (556, 403)]
DROP_HALF = 17  # half the height of "spa_waterdrops.png": drops hang from their top
WOUNDS = [(403, 796), (314, 691), (475, 684), (448, 526)]
HAIRS = [(551, 462), (485, 430), (420, 404), (332, 415), (212, 570)]
CUT_NAILS = [(132, 452), (325, 199), (409, 203), (490, 221), (553, 319)]  # the reachable five
SPOTS = [(156, 478), (132, 452), (326, 232), (325, 200), (408, 229), (412, 195), (486, 258),
         (492, 223), (556, 346), (558, 315)]
BOTTLE_X = [130, 296, 472, 638]
BOTTLE_Y = 125  # before iDiffY
BUBBLES = lather_rows(LATHER)


def play():
    """From the manicure's first frame to its ViewComplete."""
    tools(HOME, PROBE)
    say("wait 1                 # soap, shower and towel slide in")
    shot("m00_start")

    say("# soap: one bubble per move")
    rub(0, BUBBLES, 2, 30, "m01_soap", "m02_lathered")

    say("# shower: rinses one bubble per move, leaves drops where it passes")
    rub(1, BUBBLES, 2, 30, "m03_shower", "m04_rinsed")

    say("# towel: drops that trickle at the moment")
    rub(2, DROPS, 12, 20, "m05_towel", "m06_dry", wait=1.2)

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
    rub(4, BUBBLES, 2, 25, "m11_mask", "m12_masked")

    say("# second shower: washes the mask off")
    rub(5, BUBBLES, 2, 25, "m13_rinse", "m14_rinsed")

    say("# second towel: drops its probe covers (they run down 15 units while they trickle)")
    rub(6, [(x, y + DROP_HALF - 7.5) for x, y in DROPS], 2, 8, "m15_towel", "m16_clipper", wait=2.4)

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
    say(f"down {BOTTLE_X[1]} {fmt(BOTTLE_Y - sw.DIFF_Y)}")
    say("frames 2")
    probe_to(50, SPOTS[0])
    shot("m20_painting")
    sweep(50, SPOTS[1:], 1)
    probe_to(50, SPOTS[-1])
    release(2.5)
    shot("m21_painted")


if __name__ == "__main__":
    W, H, DIFF_Y, _ = sw.surface(sys.argv)
    # Three and a half screens to the right: level 4 (x 2421 on the map) ends up at x 335.
    sw.level_script([
        "Level 4 (the manicure) from the title screen through the level map to the overlay's",
        f"next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}). Points are in the running screen's layer",
        "units. Written by level4_gen.py: the rubbing tools sweep the lather's extent, the others",
        "go to their items."], 4, (100, 100, 100, 414), 335, 196, play)
