#!/usr/bin/env python3
"""Writes level2.txt: level 2 (the car repair and its wire puzzle) played headless from the
title screen through the level map to the overlay's next button, at 540 x 960.

The points are the level's own positions (taps on the hood, the screwdriver's stops, the
wire ends' rectangles, the battery's terminals, the radiator, the dust), with each tool's
offset from the finger; the waits are the level's timings with a little to spare. Run with
an output folder to add a screenshot after each step, and a surface size for other screens:
    level2_gen.py > level2.txt
    level2_gen.py /tmp/shots 1080x2400 > /tmp/level2_shots.txt
"""
import sys

import script_writer as sw
from script_writer import fmt, say, shot


def tap(p, note=""):
    say(f"tap {fmt(p[0])} {fmt(p[1])}" + (f"      # {note}" if note else ""))


def drag(points, note=""):
    (x, y), rest = points[0], points[1:]
    say(f"down {fmt(x)} {fmt(y)}" + (f"      # {note}" if note else ""))
    for x, y in rest:
        say(f"move {fmt(x)} {fmt(y)}")


def up(p):
    say(f"up {fmt(p[0])} {fmt(p[1])}")


def wait(s):
    say(f"wait {s}")


BAY = (320, 272)
WIRES = (327, 293)
# The screwdriver serves screw 1 from where it enters, then stops at each later screw.
STOPS = [(684, 764), (727, 664), (403, 669), (426, 763)]
RECTS = {1: (200, 575, 150, 60), 2: (200, 480, 150, 60), 3: (200, 365, 150, 60),
         4: (200, 255, 150, 60), 5: (420, 600, 150, 60), 6: (420, 485, 150, 60),
         7: (420, 375, 150, 60), 8: (420, 250, 150, 60)}
# Each cable's probe is 150 right of and 22 above the finger; it must cover the terminal.
CABLE_PROBE = (150, 22)
# The can hangs from 50 left of and 100 above the finger, turned head down: an anchor 20
# above the radiator point puts the point inside the can's box.
RADIATOR = (238, 214)
# The duster's probe is 120 above the finger; 83 moves over the dust finish it.
DUST = (271, 402)


def centre(r):
    x, y, w, h = r
    return (x + w / 2, y + h / 2)


def play():
    """From the car repair's first frame to its ViewComplete."""
    wait(0.5)
    shot("c00_start")
    tap(BAY, "open the hood")
    wait(1.2)
    shot("c01_open")
    tap(WIRES, "the bay, where the hint points: the plate")
    wait(1.2)
    shot("c02_plate")

    for n, stop in enumerate(STOPS, 1):
        tap(stop, f"screw {n}, first turn")
        wait(0.6)
        if n == 2:
            shot("c03_screwing")
        tap(stop, f"screw {n}, second turn: it comes out")
        wait(1.2 if n < 4 else 1.7)
    shot("c04_wires")

    tap(WIRES, "the loose wires: the puzzle")
    wait(0.5)
    shot("c05_puzzle")

    # Two pairs from the left, two from the right.
    for a, b in ((1, 7), (5, 2), (3, 8), (6, 4)):
        pa, pb = centre(RECTS[a]), centre(RECTS[b])
        steps = [(pa[0] + (pb[0] - pa[0]) * i / 6, pa[1] + (pb[1] - pa[1]) * i / 6) for i in range(7)]
        drag(steps[:4], f"spark from end {a} to end {b}")
        if (a, b) == (3, 8):
            shot("c06_joining")
        for x, y in steps[4:]:
            say(f"move {fmt(x)} {fmt(y)}")
        up(pb)
    wait(0.5)
    shot("c07_joined")
    wait(1.8)

    tap((222, 303), "the battery, where the hint points")
    wait(1.2)
    shot("c08_battery")
    for start, terminal, rest in (((20, 565), (271, 691), 1.9), ((100, 300), (508, 656), 8.2)):
        finger = (terminal[0] - CABLE_PROBE[0], terminal[1] - CABLE_PROBE[1])
        mid = ((start[0] + finger[0]) / 2, (start[1] + finger[1]) / 2)
        drag([start, mid, finger], "a cable onto its terminal")
        up(finger)
        if terminal == (508, 656):
            wait(2)
            shot("c09_charging")
            rest -= 2
        wait(rest)

    can_finger = (RADIATOR[0] + 50, RADIATOR[1] + 20 - 100)
    drag([(640, 540), (460, 380), can_finger], "the water can over the radiator")
    wait(1)
    shot("c10_pouring")
    up(can_finger)
    wait(3.6)
    tap((322, 422), "the raised hood: close it")
    wait(2.7)
    shot("c11_closed")

    finger = (DUST[0], DUST[1] - 120)
    say(f"down 640 540      # the duster")
    for i in range(90):
        say(f"move {fmt(finger[0] + (12 if i % 2 else -12))} {fmt(finger[1])}")
        if i == 40:
            shot("c12_wiping")
    up(finger)
    wait(3)
    shot("c13_done")


if __name__ == "__main__":
    sw.surface(sys.argv)
    say("# Level 2 (the car repair) from the title screen through the level map to the overlay's")
    say(f"# next button, at {sw.W}x{sw.H} (iDiffY {fmt(sw.DIFF_Y)}). Points are in the running screen's")
    say("# layer units. Written by level2_gen.py from the level's positions and timings.")
    wait(3.6)
    tap((384, 285), "title screen: play")
    wait(9.6)
    # The map opens at level 1 (content x 0); level 2 is in view at content x -803 (the map's
    # offset for it). Two slow drags scroll the content by 600 and 203.
    sw.scroll_map((100, 497))
    wait(1)
    tap((1147 - 803, 285 - sw.DIFF_Y), "level 2 (the map's scroll view sits at y = -iDiffY)")
    wait(7)
    say("state")
    play()
    say("state")
    tap(sw.next_button(), "the overlay's next button")
    wait(1)
    say("state")
    say("quit")
    print("\n".join(sw.out))
