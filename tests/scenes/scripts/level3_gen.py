#!/usr/bin/env python3
"""Writes level3.txt: level 3 (the back spa) played headless from the title screen through
the level map to the overlay's next button, at 540 x 960 unless asked for another size.

The points come from the level's layout, written below: the panel's tool places, the
check-points, drops, spots and stones on the girl, the two screen offsets (the girl 100
higher when iDiffY < 100, the panel at 100 or 100 - iDiffY) and where each tool's working
part sits from the finger. Each 'move' puts that working part on a place of the task.
Run with an output folder to add a screenshot of each step:
    level3_gen.py > level3.txt
    level3_gen.py /tmp/shots 1080x2400 > /tmp/level3_shots.txt
"""
import sys

import script_writer as sw
from script_writer import fmt, say, shot

# Where each tool is picked once its group is in the panel (before P).
PANEL = {1: (150, 50), 2: (384, 30), 3: (640, 20), 4: (150, 50), 5: (384, 30), 6: (640, 20),
         7: (165, 20), 8: (400, 50), 9: (384, 30)}
CHECK_POINTS = [
    (240, 445), (340, 448), (416, 484), (592, 450), (418, 511), (622, 393), (512, 390),
    (406, 385), (272, 374), (228, 321), (238, 234), (360, 295), (486, 292), (596, 301),
    (589, 207), (602, 120), (505, 198), (509, 120), (415, 118), (421, 196), (347, 195),
    (324, 111), (331, 163), (414, 160), (505, 162), (241, 111), (232, 184), (240, 261),
    (234, 328), (234, 402), (314, 372), (397, 370), (504, 363), (353, 441), (337, 489),
    (526, 482), (632, 386), (582, 325), (576, 270), (576, 272)]
DROPS = [(577, 451), (508, 464), (452, 518), (380, 492), (325, 436), (224, 392), (239, 278),
         (353, 300), (354, 404), (464, 390), (457, 284), (606, 337), (493, 166), (427, 174),
         (343, 141)]
SPOTS = [(341, 450), (494, 379), (352, 324), (407, 162)]
STONES = [(418, 490), (431, 400), (433, 300), (430, 174)]
FOAM = (400, 312)
# The working part of each tool, from the finger.
ERASER, SHOWER, TOWEL, CREAM, DRIER, STONE = (-40, 100), (-80, 70), (0, 80), (-120, 0), (0, 120), (0, 50)



def offsets():
    """The body offset (100 when iDiffY < 100) and the panel offset (100, or 100 - iDiffY)."""
    return (100 if sw.DIFF_Y < 100 else 0), (int(100 - sw.DIFF_Y) if sw.DIFF_Y > 100 else 100)


def pick(tool, note):
    x, y = PANEL[tool]
    say(f"down {fmt(x)} {fmt(y + offsets()[1])}      # {note}")


def work(p, reach, jitter=[0.25]):
    # A small alternating shift keeps two moves onto one place two real moves.
    jitter[0] = -jitter[0]
    say(f"move {fmt(p[0] - reach[0] + jitter[0])} {fmt(p[1] + offsets()[0] - reach[1])}")


def release(wait):
    say("up 700 900")  # where the finger lifts does not matter
    say(f"wait {wait}")


def sweep(tool, note, places, reach, name, shot_at, wait):
    pick(tool, note)
    for n in range(2):
        for i, p in enumerate(places):
            work(p, reach)
            if n == 0 and i == shot_at:
                shot(name)
    release(wait)


def scrub(tool, name):
    sweep(tool, f"brush {tool}: wipe the snapshot of her back off the scrub", CHECK_POINTS,
          ERASER, name, 14, 0.6)


def towel(tool, name, wait):
    sweep(tool, "towel: the fifteen drops", DROPS, TOWEL, name, 6, wait)


def hold(tool, note, reach, name):
    pick(tool, note)
    for i in range(60):
        work(FOAM, reach)
        say("wait 0.1")
        if i == 25:
            shot(name)
    release(0.6)


def shower(tool, name):
    hold(tool, f"shower {tool}: one fading step per 0.1 s while the water is on the scrub",
         SHOWER, name)


def play():
    """From the back spa's first frame to its ViewComplete."""
    say("wait 0.5")
    shot("b00_start")

    scrub(1, "b01_brush")
    shot("b02_scrub")
    shower(2, "b03_shower")
    shot("b04_rinsed")
    towel(3, "b05_towel", 3.6)
    shot("b06_second_group")
    scrub(4, "b07_brush2")
    shower(5, "b08_shower2")
    towel(6, "b09_towel2", 3.6)
    shot("b10_third_group")

    pick(7, "cream on the four sore spots")
    for i, p in enumerate(SPOTS):
        work(p, CREAM)
        if i == 2:
            shot("b11_cream")
    say("up 700 900")
    say("wait 1.5")
    shot("b12_cream_fading")
    say("wait 2.6              # the spots fade, then the drier is unlocked")

    hold(8, "drier: fifty ticks of 0.1 s over her back", DRIER, "b13_drier")
    shot("b14_drops_back")
    towel(6, "b15_towel3", 3.6)
    shot("b16_stones")

    for i, st in enumerate(STONES):
        pick(9, f"stone {i + 1} onto its previewed spot")
        say("frames 2")
        if i == 1:
            shot("b17_stone_preview")
        work(st, STONE)
        say("up 700 900")
        say("frames 2")
    say("wait 1.5")
    shot("b18_done")


if __name__ == "__main__":
    W, H, DIFF_Y, DIFF_Y_BTN = sw.surface(sys.argv)
    B, P = offsets()
    say("# Level 3 (the back spa) from the title screen through the level map to the overlay's")
    say(f"# next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}, body offset {B}, panel offset {P}).")
    say("# Points are in the running screen's layer units. Written by level3_gen.py from the")
    say("# level's layout: each 'move' puts the held tool's working part on a place of its task.")
    say("wait 3.6")
    say("tap 384 285            # title screen: play")
    say("wait 9.6               # loading screen, then the map scrolls back to level 1")
    # Level 3's button is at x 1836 of the map: 1452 to the left brings it to the middle.
    sw.scroll_map((100, 100, 448))
    say("wait 1")
    say(f"tap 384 {fmt(182 - DIFF_Y)}          # level 3 (the map's scroll view sits at y = -iDiffY)")
    say("wait 7                 # loading screen")
    say("state")
    play()
    sw.press_next()
    print("\n".join(sw.out))
