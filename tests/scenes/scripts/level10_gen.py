#!/usr/bin/env python3
"""Writes level10.txt and level9_10.txt: level 10 (the dress-up) played headless from the
title screen through the level map to the overlay's next button, and level 9 (the make-up,
as level9_gen.py plays it) followed by level 10, whose girl then wears the make-up chosen
in level 9. At 540 x 960 unless another surface is given.

The points come from the level's layout, written out below: the level map's button of level
10 at (6613, 301) in a map that drags by the finger's travel (and opens at content x -6242
after level 9), the two panels "DVPanel.png" (128 x 736) at (64, 400) and (704, 400), the
category list at (0, 4) in the left one (0.99 of its height, inner container 1.145 of it,
scrolled to its top, buttons at y 775 - 120 (k - 1)), the item list at (0, 10) in the right
one (0.97 of its height, inner container 2.05 of it, buttons at y 1425 - 150 (i - 1)), and
the overlay's next button 130 + 0.55 h under the top of the screen. Item 3 is free in every
category and differs from the first visit's item 1, so one tap on it per category puts on
all seven. Run with an output folder (and a surface) to print the scripts with screenshots:
    level10_gen.py                       # writes both scripts beside this file
    level10_gen.py /tmp/shots 1080x2400  # prints level 10's, writes both into /tmp/shots
"""
import pathlib
import sys

import level9_gen
import script_writer as sw
from script_writer import drag_slowly_between, fmt, map_to, out, say

HERE = pathlib.Path(__file__).resolve().parent

LEVEL10 = (6613, 301)  # the map button, in scroll-content units
OFFSET10 = -6242       # the content x of the map opened with ViewNo 10
PANEL_W, PANEL_H = 128, 736  # "DVPanel.png" (assets/art/DressupView/DVPanel.svg)
PANEL_BOTTOM = 400 - PANEL_H / 2

CATEGORY_X = 64
CATEGORY_BOTTOM = PANEL_BOTTOM + 4
CATEGORY_VIEW = 0.99 * PANEL_H
CATEGORY_INNER = 1.145 * PANEL_H
ITEM_X = 704 - PANEL_W / 2 + PANEL_W / 2  # the list fills the panel; buttons at its middle
ITEM_BOTTOM = PANEL_BOTTOM + 10
ITEM_VIEW = 0.97 * PANEL_H
ITEM_INNER = 2.05 * PANEL_H
ITEM = 3


def category_y(k, scrolled_to_bottom):
    inner = 0 if scrolled_to_bottom else CATEGORY_VIEW - CATEGORY_INNER
    return CATEGORY_BOTTOM + inner + 775 - 120 * (k - 1)


def item_y(i):
    return ITEM_BOTTOM + ITEM_VIEW - ITEM_INNER + 1425 - 150 * (i - 1)


def play(shot=None, item=ITEM):
    """From the dress-up's first frame to its ViewComplete, wearing `item` of every category
    (one not worn yet: a second tap on a worn bangle, chain or bag takes it off)."""
    shot = shot or sw.shot
    say("wait 1               # the lists settle")
    shot("d00_start")
    say("dump")
    down = False
    for k in range(1, 8):
        if k > 1:
            y = category_y(k, down)
            if y < CATEGORY_BOTTOM + 40:
                # The last category lies under the list's foot: drag the list up to its end.
                drag_slowly_between((CATEGORY_X, 300), (CATEGORY_X, 500))
                down = True
                y = category_y(k, down)
            say(f"tap {CATEGORY_X} {fmt(y)}      # category {k}")
            say("wait 1.1             # the item list slides out and back")
            shot(f"d{k:02d}_list")
        say(f"tap {fmt(ITEM_X)} {fmt(item_y(item))}      # item {item}")
        say("wait 0.5")
        shot(f"d{k:02d}_worn")
    say("wait 1               # one second after the seventh category: the level is done")
    shot("d08_done")


def dress_up(shot):
    """From the dress-up's first frame to the next button's tap."""
    play(shot)
    sw.press_next()
    out.pop()  # press_next ends the script: quit comes after
    say("quit")


def level10():
    out.clear()
    sw.shots_into(SHOTS)
    say("# Level 10 (the dress-up) from the title screen through the level map to the overlay's")
    say(f"# next button, at {sw.W}x{sw.H} (iDiffY {fmt(sw.DIFF_Y)}). Points are in the running screen's")
    say("# layer units. Written by level10_gen.py: a category, then its item 3.")
    say("wait 3.6")
    say("tap 384 285            # title screen: play")
    say("wait 9.6               # loading screen, then the map scrolls back to level 1")
    map_to(OFFSET10)
    say("wait 1")
    say(f"tap {fmt(LEVEL10[0] + OFFSET10)} {fmt(LEVEL10[1] - sw.DIFF_Y)}          # level 10")
    say("wait 7                 # loading screen")
    dress_up(sw.shot)
    return "\n".join(out) + "\n"


def level9_then_10():
    """Level 9 as its own generator plays it, up to its next button, then level 10 from the
    map that opens one level further."""
    out.clear()
    sw.shots_into(SHOTS)
    say("# Level 9 (the make-up: item 10 of every category) and then level 10 (the dress-up),")
    say(f"# at {sw.W}x{sw.H}. Written by level10_gen.py from level9_gen.py's script: the girl of")
    say("# level 10 wears item 10 of each make-up category.")
    level9_gen.open_level()
    sw.shots_into(None)
    level9_gen.play()
    sw.shots_into(SHOTS)
    say("state")
    x, y = level9_gen.next_button()
    say(f"tap {fmt(x)} {fmt(y)}      # the overlay's next button")
    say("wait 7                 # the loading screen, then the map at level 10")
    say(f"tap {fmt(LEVEL10[0] + OFFSET10)} {fmt(LEVEL10[1] - sw.DIFF_Y)}          # level 10")
    say("wait 7                 # loading screen")
    say("state")
    dress_up(lambda name: sw.shot("m" + name))
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    SHOTS = sys.argv[1] if len(sys.argv) > 1 else None
    sw.set_surface(sys.argv[2] if len(sys.argv) > 2 else "540x960")
    folder = pathlib.Path(SHOTS) if SHOTS else HERE
    one, two = level10(), level9_then_10()
    (folder / "level10.txt").write_text(one)
    (folder / "level9_10.txt").write_text(two)
    if SHOTS:
        sys.stdout.write(one)
