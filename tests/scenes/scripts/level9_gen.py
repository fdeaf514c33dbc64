#!/usr/bin/env python3
"""Writes level9.txt: level 9 (the make-up) played headless from the title screen through the
level map to the overlay's next button, at 540 x 960 unless another surface is given.

Every point comes from where the game places things: the level map's button of level 9 at
(5903, 177) in a map that drags by the finger's travel, the category tools 250 apart from
x = 135 on a bar whose foot is at 50 - iDiffY, the item list's buttons 210 apart from
y = 105 in a list 2088 high scrolled to its top, inside the item panel at (687, 574), and the
overlay's next button 130 + 0.55 h under the top of the screen. Item 10 is free in every
category, so one tap on it per category applies all ten. Run with an output folder (and a
surface) to add screenshots:
    level9_gen.py > level9.txt
    level9_gen.py /tmp/shots 1080x2400 > /tmp/level9_shots.txt
"""
import sys

import script_writer as sw
from script_writer import drag_slowly, fmt, out, say, shot

PANEL_W, PANEL_H = 162, 640  # "MVpanel.png" (assets/art/MakeupView/MVpanel.svg)
BAR_INNER = 3.27 * 768
TOOL_X = [135 + 250 * k for k in range(10)]
DRAG = 600  # one drag of the bar, from x 700 to 100


def play():
    """From the make-up's first frame to its ViewComplete: item 10 of every category."""
    say("wait 2.5               # the list slides in, the bar glides back to its left end")
    shot("k00_start")
    tool_y = 50 - sw.DIFF_Y + 60
    list_bottom = 574 - PANEL_H / 2 + 2
    list_view = 0.99 * PANEL_H
    item10_y = list_bottom + list_view - 2088 + 105 + 210 * 9
    bar = 0.0
    for k in range(1, 11):
        x = TOOL_X[k - 1] + bar
        if x > 700:
            drag_slowly(700, 100, tool_y)
            bar = max(bar - DRAG, 768 - BAR_INNER)
            x = TOOL_X[k - 1] + bar
        if k > 1:
            say(f"tap {fmt(x)} {fmt(tool_y)}      # category {k}")
            say("wait 0.8")
            shot(f"k{k:02d}_list")
        say(f"tap 687 {fmt(item10_y)}      # item 10")
        say("wait 0.5")
        shot(f"k{k:02d}_applied")
    say("wait 2                 # two seconds after the tenth category: the level is done")
    shot("k11_done")


def open_level():
    """From the title screen through the map, dragged until level 9 stands at x 413."""
    say("wait 3.6")
    say("tap 384 285            # title screen: play")
    say("wait 9.6               # loading screen, then the map scrolls back to level 1")
    say("# the map, dragged until level 9 (at 5903 in the map) stands at x 413")
    for _ in range(9):
        drag_slowly(700, 100, 500)
    drag_slowly(700, 610, 500)
    say("wait 1")
    say(f"tap 413 {fmt(177 - sw.DIFF_Y)}          # level 9 (the map's view sits at y = -iDiffY)")
    say("wait 7                 # loading screen")
    say("state")


def next_button():
    """The make-up moves the overlay's next button to the top left on screens of little
    extra height."""
    x, y = sw.next_button()
    return (x if sw.DIFF_Y >= 100 else 768 - x), y


if __name__ == "__main__":
    W, H, DIFF_Y, _ = sw.surface(sys.argv)
    say("# Level 9 (the make-up) from the title screen through the level map to the overlay's")
    say(f"# next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}). Points are in the running screen's layer")
    say("# units. Written by level9_gen.py: one tap on a category tool, then one on item 10.")
    open_level()
    play()
    say("state")
    next_x, next_y = next_button()
    say(f"tap {fmt(next_x)} {fmt(next_y)}      # the overlay's next button")
    say("wait 1")
    say("state")
    say("quit")
    print("\n".join(out))
