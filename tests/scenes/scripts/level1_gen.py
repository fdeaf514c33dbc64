#!/usr/bin/env python3
"""Writes level1.txt: level 1 (the wake-up and the room cleaning) played headless from the
title screen through the level map to the overlay's next button, at 540 x 960 unless another
surface is given.

The points are the level's own positions, written below: the clock where it comes to rest,
the fifteen litter pieces and the dustbin (225 - iDiffY), the panel tools (the broom enters
at x 80, the others at x 100, all at y 350), every soiling spot (the cobwebs and the second
wall stain sit higher from iDiffY 100 on) and where each tool's probe sits from the finger.
Each 'move' puts the probe of the tool in hand on the spot it rubs, as many times as the
spot's opacity steps need. Run with an output folder (and a surface) to add screenshots:
    level1_gen.py > level1.txt
    level1_gen.py /tmp/shots 1080x2400 > /tmp/level1_shots.txt
"""
import sys

import script_writer as sw
from script_writer import fmt, say, shot

CLOCK = (620, 207)  # where the clock rests and waits for the tap
LITTER = [(180, 417), (644, 429), (247, 185), (404, 453), (371, 144), (346, 400), (329, 46),
          (496, 45), (278, 111), (491, 121), (184, 87), (71, 172), (495, 386), (540, 443),
          (64, 63)]
BIN_X, BIN_Y = 660, 225  # the dustbin back at rest, before iDiffY
LITTER_LIFT = 60         # a dragged piece rides 60 above the finger
PANEL = {1: (80, 350), 2: (100, 350), 3: (100, 350), 4: (100, 350), 5: (100, 350),
         6: (100, 350)}
PROBE = {1: (0, 150), 2: (-100, -300), 3: (-60, 190), 4: (-40, -65), 5: (-50, -245),
         6: (-5, 85)}
PUDDLES = [(336, 23), (373, 76), (320, 43), (615, 77), (665, 143), (125, 146), (475, 108),
           (89, 206)]
FLOOR_DIRT = [(84, 112), (303, 98), (390, 29), (700, 107), (545, 161), (66, 216), (122, 76),
              (178, 25), (615, 151), (540, 73)]
MARKS = [(277, 767), (352, 513), (351, 750), (353, 638), (404, 795)]


def cobwebs():
    return [(460, 770), (273, 855)] if sw.DIFF_Y < 100 else [(716, 1009), (298, 945)]


def wall_stains():
    return [(652, 784), (505, 808 if sw.DIFF_Y < 100 else 909), (415, 622), (578, 686),
            (86, 659)]


def moves_to_finish(start, step, keep_going):
    """Rubbing steps from `start` while `keep_going(opacity)`, plus the move that finishes."""
    n, v = 0, start
    while keep_going(v):
        v += step
        n += 1
    return n + 1


def clean(tool, name, spots, moves, shot_after):
    say(f"# tool {tool}: {name}")
    x, y = PANEL[tool]
    say(f"down {fmt(x)} {fmt(y)}")
    dx, dy = PROBE[tool]
    n = 0
    for sx, sy in spots:
        for i in range(moves):
            # A small alternating shift keeps two moves onto one place two real moves.
            say(f"move {fmt(sx - dx + (0.25 if i % 2 else -0.25))} {fmt(sy - dy)}")
            n += 1
            if n == shot_after:
                shot(f"r{tool}1_{name.replace(' ', '_')}")
    say(f"up {fmt(x)} {fmt(y)}")
    say("wait 1.7               # the tool goes back, the next one slides in")
    shot(f"r{tool}2_{name.replace(' ', '_')}_done")


def play():
    """From the wake-up's first frame to the room cleaning's ViewComplete."""
    say("wait 5                 # the clock slides in, rings and wakes her")
    shot("w00_ringing")
    say(f"tap {CLOCK[0]} {CLOCK[1]}            # the clock, once it waits for the tap")
    say("wait 2.2               # the room cleaning follows 2 s after the tap")
    shot("w01_room")
    say("wait 1.6               # the dustbin slides in")
    bin_at = (BIN_X, BIN_Y - sw.DIFF_Y - LITTER_LIFT)
    # A piece whose box lies under an earlier piece's box is picked in the second round.
    for rnd in (1, 2):
        say(f"# litter into the bin, round {rnd}")
        for i, (x, y) in enumerate(LITTER):
            say(f"down {x} {y}")
            say(f"move {fmt(bin_at[0])} {fmt(bin_at[1])}")
            say(f"up {fmt(bin_at[0])} {fmt(bin_at[1])}")
            if rnd == 1 and i == 6:
                shot("w02_litter")
        say("wait 0.7")
    shot("w03_binned")
    say("wait 3.5               # the bin leaves, the broom comes")
    down_to = lambda limit: (lambda v: v >= limit)  # noqa: E731
    clean(1, "broom", cobwebs(), moves_to_finish(255, -4, down_to(11)), 40)
    clean(2, "wiper", PUDDLES, moves_to_finish(255, -8, down_to(11)) + 2, 100)
    clean(3, "spray", wall_stains(), moves_to_finish(0, 10, lambda v: v <= 244), 40)
    clean(4, "towel", wall_stains(), moves_to_finish(255, -4, down_to(11)), 100)
    clean(5, "floor broom", FLOOR_DIRT, moves_to_finish(255, -10, down_to(21)) + 2, 100)
    clean(6, "brush", MARKS, moves_to_finish(255, -10, down_to(21)) + 2, 50)
    shot("w10_clean")


if __name__ == "__main__":
    sw.surface(sys.argv)
    sw.level_script([
        "Level 1 (the wake-up and the room cleaning) from the title screen through the level",
        f"map to the overlay's next button, at {sw.W}x{sw.H} (iDiffY {fmt(sw.DIFF_Y)}). Points are",
        "in the running screen's layer units. Written by level1_gen.py: each 'move' puts the",
        "probe of the tool in hand on the spot it rubs."], 1, (), 415, 180, play)
