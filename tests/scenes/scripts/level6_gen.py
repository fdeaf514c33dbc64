#!/usr/bin/env python3
"""Writes level6.txt: level 6 (the face spa) played headless from the title screen through
the level map to the overlay's next button, at 540 x 960 (iDiffY 170.67).

The points are the face spa's own numbers, written here: the panel tools' start positions,
the probe offset of each tool, the guide points, the water drops, the stray hairs, the eye
pad spots, the eye smudges and the steam area. Each 'move' puts the held tool's probe on
one of those points, so a wrong number in the scene makes the level stall and the test
fail. Run with an output folder (and a size) to add a screenshot of each step:
    level6_gen.py > level6.txt
    level6_gen.py /tmp/shots 1080x2400 > /tmp/level6_shots.txt
"""
import sys

import script_writer as sw
from script_writer import fmt, say, shot

# Panel tools' start positions and the probe's offset from the finger, by tool index.
START = {1: (175, 135), 2: (384, 110), 3: (650, 110), 5: (193, 125), 6: (207, 145),
         8: (338, 105), 9: (416, 105), 10: (178, 100), 11: (384, 150), 12: (557, 110)}
PROBE = {1: (-36, 90), 2: (-30, 120), 3: (0, 85), 5: (-65, 23), 6: (0, 150), 8: (0, 100),
         9: (0, 100), 10: (-70, 100), 11: (0, 150), 12: (-25, 120)}
GUIDES = [(311, 838), (377, 838), (470, 841), (386, 793), (395, 741), (481, 679), (529, 730),
          (502, 666), (385, 571), (328, 610), (272, 706), (296, 655), (337, 669), (394, 648),
          (394, 724), (390, 771), (396, 580), (464, 642), (313, 692), (438, 586), (349, 831),
          (439, 831), (394, 804), (499, 686), (469, 667), (436, 687), (462, 639)]
DROPS = [(331, 832), (442, 832), (392, 796), (390, 837), (397, 727), (444, 681), (502, 680),
         (434, 588), (378, 574), (336, 613), (330, 672), (293, 666), (270, 705), (394, 721),
         (331, 657), (451, 658), (334, 609), (461, 614), (481, 690), (314, 690), (307, 657)]
DROP_HALF = 17  # half the height of "spa_waterdrops.png": drops hang from their top edge
HAIRS = [(360, 799), (335, 818), (310, 822), (284, 813), (426, 798), (448, 813), (480, 820),
         (512, 805)]
PAD_SPOTS = [(312, 764), (470, 758)]
SMUDGES = [(314, 762), (468, 760)]
STEAM_AT = (405, 560)  # inside the steam area, origin (255, 405), size 300 x 315

def pick(tool, home=None):
    x, y = home or START[tool]
    say(f"down {fmt(x)} {fmt(y)}      # pick tool {tool}")


def probe_to(tool, p):
    dx, dy = PROBE[tool]
    say(f"move {fmt(p[0] - dx)} {fmt(p[1] - dy)}")


def release(wait):
    say("up 700 600")  # where the finger lifts does not matter
    say(f"wait {wait}")


def sweep(tool, points, shot_after=None, name=None):
    for n, p in enumerate(points, 1):
        probe_to(tool, p)
        if shot_after and n == shot_after:
            shot(name)


# Drops run down 15 units and back while they drip: aim at the middle of that run.
DROP_AIMS = [(x, y + DROP_HALF - 7.5) for x, y in DROPS]


def mask_step(tool, what, n):
    say(f"# {n} {what}, one guide point per move")
    pick(tool)
    sweep(tool, GUIDES, shot_after=12, name=f"s{n:02d}_during")
    release(0.5)
    shot(f"s{n:02d}_done")


def towel_step(n, home=None):
    say(f"# {n} towel: 19 drops wiped")
    pick(3, home)
    sweep(3, DROP_AIMS, shot_after=10, name=f"s{n:02d}_during")
    release(3.5)  # back, a second's wait, the group slides out and the next one in
    shot(f"s{n:02d}_done")


def play():
    """From the face spa's first frame to its ViewComplete."""
    say("wait 0.5")
    shot("s00_start")
    mask_step(1, "brush 1: the first mask", 1)
    mask_step(2, "shower: washes the first mask and the mud off, drops where it passes", 2)
    towel_step(3)
    mask_step(5, "brush 2: the second mask", 4)
    mask_step(2, "shower again, the chin grime goes", 5)
    towel_step(6)

    say("# 7 steamer: 111 frames over the face")
    pick(6)
    probe_to(6, STEAM_AT)
    say("wait 1")
    shot("s07_during")
    say("wait 1.2")
    release(0.5)
    shot("s07_done")

    # the towel now stands 60 units left of its start
    towel_step(8, (590, 110))

    say("# 9 eye pads, one on each eye")
    pick(8)
    probe_to(8, (PAD_SPOTS[0][0], PAD_SPOTS[0][1] - 60))
    probe_to(8, PAD_SPOTS[0])
    say("up 312 664")
    pick(9)
    probe_to(9, (PAD_SPOTS[1][0], PAD_SPOTS[1][1] - 60))
    shot("s09_during")
    probe_to(9, PAD_SPOTS[1])
    say("up 470 658")
    say("wait 1")
    shot("s09_done")
    say("wait 3.5")  # the pads fall away after 2 s; the tweezers come 2 s after that
    shot("s10_before")

    say("# 10 tweezers: eight stray hairs")
    pick(10)
    sweep(10, HAIRS[:3])
    say("frames 4")
    shot("s10_during")
    sweep(10, HAIRS[3:])
    release(0.5)
    shot("s10_done")

    say("# 11 eye cleaner: 46 rubs on each smudge")
    pick(12)
    for k, s in enumerate(SMUDGES):
        for i in range(46):
            probe_to(12, (s[0] + (6 if i % 2 else -6), s[1]))
            if k == 0 and i == 20:
                shot("s11_during")
    release(3)
    shot("s11_done")

    say("# 12 spray: 111 frames over the face")
    pick(11)
    probe_to(11, STEAM_AT)
    say("wait 1")
    shot("s12_during")
    say("wait 1.2")
    release(2.5)
    shot("s12_done")


if __name__ == "__main__":
    sw.surface(sys.argv)
    # Five and a half screens to the right: level 6 (x 3842 on the map) ends up at x 384.
    sw.level_script([
        "Level 6 (the face spa) from the title screen through the level map to the overlay's",
        f"next button, at {sw.W}x{sw.H} (iDiffY {fmt(sw.DIFF_Y)}). Points are in the running",
        "screen's layer units. Written by level6_gen.py: each 'move' puts the held tool's probe on",
        "a point of the face spa (guide points, drops, hairs, eye pad spots, smudges, steam area)."],
        6, (100, 100, 100, 100, 100, 242), 384, 222, play)
