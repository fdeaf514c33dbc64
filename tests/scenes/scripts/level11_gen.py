#!/usr/bin/env python3
"""Writes level11.txt, level11_style2.txt and level11_style3.txt: level 11 (hair) played
headless from the title screen through the level map to the overlay's next button, once
per hair style, at 540 x 960 (iDiffY 170.67).

The points come from the level's layout, written out below: the style pictures, the comb
in the panel, the comb's probe 80 left of the finger, the area where strokes count, and the
hint paths the styling scene shows for each stage. Each stage is combed with 100 moves that
run the probe back and forth along that stage's hint path. With an output folder (and a
surface size) each step is also photographed:
    level11_gen.py                       # writes the three scripts beside this file
    level11_gen.py /tmp/shots 1080x2400  # prints the three scripts with shots, for looking
"""
import pathlib
import sys

import script_writer
import script_writer as sw
from script_writer import drag_slowly, fmt, out, say

HERE = pathlib.Path(__file__).resolve().parent
SHOTS = None

STYLE_PICTURES = {1: (244, 633), 2: (524, 633), 3: (384, 215)}
LAST_STAGE = {1: 6, 2: 8, 3: 12}
COMB = (410, 93)
PROBE_DX = -80
AREA = (240, 350, 540, 850)  # x0, y0, x1, y1 of the probe's counting area
OPENING = [(399, 804), (390, 318)]
HINTS = {
    (1, 2): [(316, 834), (482, 831)], (1, 3): [(310, 757), (484, 756)],
    (1, 4): [(330, 700), (430, 700)], (1, 5): [(398, 692), (390, 319)],
    (2, 3): [(295, 766), (388, 573)], (2, 4): [(502, 764), (410, 565)],
    (2, 5): [(511, 627), (408, 544)], (2, 6): [(282, 638), (382, 564)],
    (3, 2): [(279, 786), (364, 720)], (3, 3): [(494, 723), (404, 675)],
    (3, 4): [(293, 733), (368, 674)], (3, 5): [(472, 678), (404, 629)],
    (3, 6): [(306, 682), (404, 629), (381, 635)], (3, 7): [(468, 645), (406, 594)],
    (3, 8): [(318, 645), (360, 607)], (3, 9): [(439, 594), (400, 557)],
    (3, 10): [(344, 591), (381, 566)], (3, 11): [(393, 716), (393, 366)],
}
LEVEL11 = (7244, 301)  # the map button, in scroll-content units
OFFSET11 = -6847        # the content x that brings it to the middle


def inside(p):
    # Kept a little inside the area: its edges are no place to aim.
    x0, y0, x1, y1 = AREA
    return (min(max(p[0], x0 + 8), x1 - 8), min(max(p[1], y0 + 8), y1 - 8))


def stroke_points(path, moves=100, per_leg=25):
    """Probe points running along the path and back, `moves` of them, none twice in a row."""
    legs = [(inside(a), inside(b)) for a, b in zip(path, path[1:] + path[:1])]
    if len(path) == 2:
        legs = legs[:1] + [(legs[0][1], legs[0][0])]
    out = []
    while len(out) < moves:
        for a, b in legs:
            for i in range(1, per_leg + 1):
                t = i / per_leg
                out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out[:moves]


def play(style=1, shot=None):
    """From the style choice's first frame to the styling's ViewComplete."""
    shot = shot or sw.shot
    shot("00_choice")
    x, y = STYLE_PICTURES[style]
    say(f"tap {x} {y}            # style {style}")
    shot("01_chosen")
    say("wait 1                 # the styling scene follows 0.6 s after the tap")
    say("state")
    shot("02_loose")
    say(f"down {COMB[0]} {COMB[1]}            # take the comb")
    for stage in range(1, LAST_STAGE[style]):
        path = HINTS.get((style, stage), OPENING)
        say(f"# stage {stage} to {stage + 1}")
        for p in stroke_points(path):
            say(f"move {fmt(p[0] - PROBE_DX)} {fmt(p[1])}")
        shot(f"{stage + 2:02d}_stage{stage + 1}")
    say(f"up 600 400")
    say("wait 1.5               # the comb leaves; the level is complete 1.3 s after")
    shot(f"{LAST_STAGE[style] + 2:02d}_complete")


def script(style):
    out.clear()
    script_writer.shots_into(SHOTS)

    def shot(name):
        script_writer.shot(f"s{style}_{name}")

    W, H, DIFF_Y = sw.W, sw.H, sw.DIFF_Y
    say(f"# Level 11 (hair, style {style}) from the title screen through the level map to the")
    say(f"# overlay's next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}). Written by level11_gen.py:")
    say("# each 'move' runs the comb's probe (80 left of the finger) along the stage's hint path.")
    say("wait 3.6")
    say("tap 384 285            # title screen: play")
    say("wait 9.6               # loading screen, then the map scrolls back to level 1")
    # Dragged slowly, a screen at a time, so that the map does not fling on.
    left = -OFFSET11
    while left > 0:
        step = min(600, left)
        left -= step
        drag_slowly(700, 700 - step, 500)
    say("wait 1")
    say(f"tap {fmt(LEVEL11[0] + OFFSET11)} {fmt(LEVEL11[1] - DIFF_Y)}          # level 11")
    say("wait 7                 # loading screen")
    play(style, shot)
    say("state")
    x, y = sw.next_button()
    say(f"tap {fmt(x)} {fmt(y)}        # the overlay's next button")
    say("wait 6                 # back to the map through the loading screen")
    say("state")
    say("quit")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    SHOTS = sys.argv[1] if len(sys.argv) > 1 else None
    sw.set_surface(sys.argv[2] if len(sys.argv) > 2 else "540x960")
    names = {1: "level11.txt", 2: "level11_style2.txt", 3: "level11_style3.txt"}
    for style in (1, 2, 3):
        if SHOTS:
            sys.stdout.write(script(style) if style == 1 else "")
            (pathlib.Path(SHOTS) / names[style]).write_text(script(style))
        else:
            (HERE / names[style]).write_text(script(style))
