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

SHOTS = sys.argv[1] if len(sys.argv) > 1 else None
W, H = (int(v) for v in (sys.argv[2] if len(sys.argv) > 2 else "540x960").split("x"))
DIFF_Y = round(max(0, H / (W / 768) - 1024) / 2, 2)
DIFF_BTN = min(DIFF_Y, 260)  # the overlay's buttons stop 260 above the design area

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

out = []


def say(line):
    out.append(line)


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def shot(name):
    if SHOTS:
        say(f"shot {SHOTS}/{name}.png")


def pick(tool):
    x, y = START[tool]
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

say("# Level 6 (the face spa) from the title screen through the level map to the overlay's")
say(f"# next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}). Points are in the running screen's layer")
say("# units. Written by level6_gen.py: each 'move' puts the held tool's probe on a point of")
say("# the face spa (guide points, drops, hairs, eye pad spots, smudges, the steam area).")
say("wait 3.6")
say("tap 384 285            # title screen: play")
say("wait 9.6               # loading screen, then the map scrolls back to level 1")
# Five and a half screens to the right, slowly enough that the map does not fling on:
# level 6 (x 3842 on the map) ends up at x 384.
for x2 in (100, 100, 100, 100, 100, 242):
    say("down 700 500")
    for i in range(1, 31):
        say(f"move {fmt(700 + (x2 - 700) * i / 30)} 500")
    say("wait 0.5")
    say(f"up {x2} 500")
    say("wait 0.5")
say("wait 1")
say(f"tap 384 {fmt(222 - DIFF_Y)}          # level 6")
say("wait 7                 # loading screen")
say("state")
say("wait 0.5")
shot("f00_start")

say("# 1 brush 1: the first mask, one guide point per move")
pick(1)
sweep(1, GUIDES, shot_after=12, name="f01_mask1")
release(0.5)
shot("f02_mask1_on")

say("# 2 shower: washes the first mask and the mud off, drops where it passes")
pick(2)
sweep(2, GUIDES, shot_after=12, name="f03_shower1")
release(0.5)
shot("f04_washed1")

say("# 3 towel: 19 drops wiped")
pick(3)
sweep(3, DROP_AIMS, shot_after=10, name="f05_towel1")
release(3.5)  # back, a second's wait, the group slides out and the next one in
shot("f06_group2")

say("# 4 brush 2: the second mask")
pick(5)
sweep(5, GUIDES, shot_after=12, name="f07_mask2")
release(0.5)
shot("f08_mask2_on")

say("# 5 shower again")
pick(2)
sweep(2, GUIDES, shot_after=12, name="f09_shower2")
release(0.5)

say("# 6 towel again")
pick(3)
sweep(3, DROP_AIMS, shot_after=10, name="f10_towel2")
release(3.5)
shot("f11_group3")

say("# 7 steamer: 111 frames over the face")
pick(6)
probe_to(6, STEAM_AT)
say("wait 1")
shot("f12_steam")
say("wait 1.2")
release(0.5)
shot("f13_steamed")

say("# 8 towel a third time: the towel now stands 60 units left of its start")
START[3] = (590, 110)
pick(3)
sweep(3, DROP_AIMS, shot_after=10, name="f14_towel3")
release(3.5)
shot("f15_pads")

say("# 9 eye pads, one on each eye")
pick(8)
probe_to(8, (PAD_SPOTS[0][0], PAD_SPOTS[0][1] - 60))
probe_to(8, PAD_SPOTS[0])
say("up 312 664")
pick(9)
probe_to(9, (PAD_SPOTS[1][0], PAD_SPOTS[1][1] - 60))
shot("f16_pad")
probe_to(9, PAD_SPOTS[1])
say("up 470 658")
say("wait 1")
shot("f17_pads_on")
say("wait 3.5")  # the pads fall away after 2 s; the tweezers come 2 s after that
shot("f18_tweezers")

say("# 10 tweezers: eight stray hairs")
pick(10)
sweep(10, HAIRS[:3])
say("frames 4")
shot("f19_plucking")
sweep(10, HAIRS[3:])
release(0.5)
shot("f20_plucked")

say("# 11 eye cleaner: 46 rubs on each smudge")
pick(12)
for k, s in enumerate(SMUDGES):
    for i in range(46):
        probe_to(12, (s[0] + (6 if i % 2 else -6), s[1]))
        if k == 0 and i == 20:
            shot("f21_cleaning")
release(3)
shot("f22_spray")

say("# 12 spray: 111 frames over the face")
pick(11)
probe_to(11, STEAM_AT)
say("wait 1")
shot("f23_spraying")
say("wait 1.2")
release(2.5)
shot("f24_done")
say("state")
# The next button (144 units square) sits 130 + 0.55 x 144 below the top of the screen.
say(f"tap 693.12 {fmt(1024 + DIFF_BTN - 130 - 0.55 * 144)}      # the overlay's next button")
say("wait 1")
say("state")
say("quit")

print("\n".join(out))
