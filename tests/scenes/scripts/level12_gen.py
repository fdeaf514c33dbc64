#!/usr/bin/env python3
"""Writes level12.txt: level 12 played headless from the title screen through the level map,
the stage decoration, the contest and the award to the overlay's next button.

The points are the places the game's screens give their buttons (written below, in design
units, before the screen's extra height iDiffY), turned into the running screen's layer
units for the surface asked for. Run with an output folder to add a screenshot of each step:
    level12_gen.py > level12.txt
    level12_gen.py /tmp/shots 1080x2400 > /tmp/level12_shots.txt
"""
import sys

import script_writer as sw
from script_writer import fmt, out, say, shot, tap

# Title screen and level map.
PLAY = (384, 285)
LEVEL12 = (7936 - 7422, 287)  # its button on the map's content, the content at its right end
# Stage decoration: category tabs stand on their bottom centre at (x, y - iDiffY), 0.8 of a
# 140-high thumbnail tall; the done tab, once in, at (714, 185 - iDiffY), 0.8 of 84 high.
TABS = {1: (100, 50), 2: (289, 50), 3: (478, 50), 4: (650, 60)}
TAB_HALF = 0.8 * 140 / 2
DONE_TAB = (714, 185 + 0.8 * 84 / 2)
# The item bar, slid in, has its left edge 7 into the 778-wide panel centred at x 384; item k
# stands at (75 + 150 (k - 1), 85) in it.
BAR_LEFT = 384 - 778 / 2 + 7
CHOICES = [(1, 3), (2, 1), (3, 5), (4, 3)]  # free items the bar shows without scrolling
# The award's close button is a 120 x 120 picture where the top-row buttons stand.
CLOSE_SIZE = 120
# Contest and award.
PAIR = [(186, 396), (571, 396)]
CONTEST_DONE = (686, 518)
CAMERA = (489, 65)
SHARE, DOWNLOAD = (314, 90), (454, 90)

def next_button():
    """The award moves the overlay's next button to the top left, where its level-map button
    stands."""
    x, y = sw.next_button()
    return 768 - x, y


def play():
    """From the stage decoration's first frame to the award's ViewComplete."""
    DIFF_Y_BTN = sw.DIFF_Y_BTN
    NEXT = sw.next_button()
    CLOSE = (768 - 0.52 * CLOSE_SIZE, 1024 + DIFF_Y_BTN - 130 - 0.55 * CLOSE_SIZE)
    shot("stage")
    for c, k in CHOICES:
        x, y = TABS[c]
        tap(x, y - sw.DIFF_Y + TAB_HALF, f"category {c}")
        say("wait 2.6              # the bar slides in and sweeps its items")
        shot(f"stage_bar{c}")
        tap(BAR_LEFT + 75 + 150 * (k - 1), 85 - sw.DIFF_Y, f"item {k}")
        say("wait 0.5")
        tap(DONE_TAB[0], DONE_TAB[1] - sw.DIFF_Y, "done")
        say("wait 0.6")
    say("wait 2                # the stage's completion")
    shot("stage_done")
    tap(*NEXT, "the stage's next button")
    say("wait 3                # the contest opens, then its vote panel")
    shot("vote")
    for pair in range(4):
        tap(*PAIR[pair % 2], f"vote, pair {pair + 1}")
        say("wait 2.1")
    shot("thanks")
    tap(*CONTEST_DONE, "done")
    say("wait 1.5")
    shot("countdown")
    say("wait 5.5")
    say("wait 4.3              # the stars fill")
    shot("results")
    say("wait 3.5              # celebration, then the award")
    shot("award")
    tap(CAMERA[0], CAMERA[1] - sw.DIFF_Y, "the camera")
    say("wait 0.5")
    shot("photograph")
    tap(*SHARE, "share")
    tap(*DOWNLOAD, "download")
    say("wait 0.5")
    tap(*CLOSE, "close the photograph")
    say("wait 2.5              # the level completes")
    shot("award_done")


if __name__ == "__main__":
    W, H, DIFF_Y, DIFF_Y_BTN = sw.surface(sys.argv)
    say("# Level 12 from the title screen through the level map, the stage decoration, the")
    say(f"# contest and the award to the overlay's next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}).")
    say("# Written by level12_gen.py from the places of the screens' buttons.")
    say("wait 3.6")
    tap(*PLAY, "title screen: play")
    say("wait 9.6               # loading screen, then the map glides back to level 1")
    for _ in range(12):  # drag the map to its right end
        say("drag 700 500 100 500 30")
        say("wait 0.3")
    say("wait 2")
    tap(LEVEL12[0], LEVEL12[1] - DIFF_Y, "level 12 (the map's scroll view sits at y = -iDiffY)")
    say("wait 6.5              # loading screen")
    say("state")
    play()
    say("state")
    tap(*next_button(), "the overlay's next button, moved to the top left")
    say("wait 6                # back to the map through the loading screen")
    say("state")
    say("quit")
    print("\n".join(out))
