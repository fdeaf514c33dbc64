#!/usr/bin/env python3
"""Writes the end-to-end scripts of the henna levels: level 7 (the hands) and level 8 (the
feet), each played headless from the title screen through the level map to the overlay's
next button: the design choice, the four tools of the application and a piece of jewellery
in each category.

Every point comes from the game's layout as this file states it (panel, icons, tool and
probe offsets, guide points, work zones, lists and their buttons), not from the scenes'
sources. Run:
    henna_gen.py 7 > level7.txt
    henna_gen.py 8 > level8.txt
    henna_gen.py 7 /tmp/shots 1080x2400 > /tmp/level7_shots.txt   (with a screenshot a step)
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from script_writer import drag_map, fmt, out, say, shot, shots_into  # noqa: E402

import script_writer as sw  # noqa: E402

LEVEL, HANDS = 7, True  # set by play()

# --- the level map --------------------------------------------------------------------------
# Content offsets that bring a level's button into view, and the buttons' places.
MAP_OFFSET = {7: 4140, 8: 4863}
MAP_BUTTON = {7: (4546, 259), 8: (5224, 330)}

# --- the henna scenes -----------------------------------------------------------------------
# Odd designs are free without a video. The design chosen last cannot be chosen again, so
# the feet (played after the hands) take another one.
DESIGN = {7: 3, 8: 1}
DESIGN_X0, DESIGN_STEP = 125, 180  # design buttons in the list
LIST_X = 14  # the list inside the panel
PANEL_W, PANEL_H = 860, 200  # "HMPenal.png"
PANEL_Y = 106

ICONS = [(100, 100), (290, 100), (462, 100), (658, 100)]
IN_HAND = [(40, -80), (50, 50), (0, 60), (5, 70)]
PROBE = [(-20, 85), (160, 120), (0, 60), (0, 120)]
HAND_GUIDE = [(141, 519), (176, 477), (208, 417), (304, 741), (308, 676), (315, 572), (389, 750),
              (394, 677), (389, 586), (464, 720), (461, 644), (449, 558), (525, 639), (521, 571),
              (515, 489), (233, 365), (262, 321), (305, 279), (315, 234), (378, 225), (446, 227),
              (447, 277), (464, 325), (480, 381), (501, 448), (453, 494), (401, 504), (321, 514),
              (287, 466), (267, 407), (286, 349), (309, 293), (363, 261), (416, 284), (446, 355),
              (451, 429), (454, 457), (393, 475), (326, 482), (316, 425), (317, 352), (360, 325),
              (403, 350), (415, 402), (379, 445), (353, 393), (375, 400)]
FOOT_GUIDE = [(62, 399), (79, 442), (84, 361), (103, 431), (114, 346), (136, 416), (150, 321),
              (174, 397), (240, 324), (258, 398), (95, 489), (133, 470), (191, 451), (261, 445),
              (103, 513), (152, 499), (201, 489), (256, 495), (111, 549), (144, 536), (193, 528),
              (250, 523), (128, 587), (179, 573), (243, 571), (127, 626), (182, 611), (245, 612),
              (142, 668), (196, 669), (260, 665), (150, 705), (206, 712), (276, 713), (135, 762),
              (182, 776), (248, 772), (126, 802), (174, 808), (238, 807), (119, 843), (172, 848),
              (231, 847), (501, 861), (554, 858), (621, 841), (494, 825), (551, 813), (607, 802),
              (485, 764), (541, 756), (603, 744), (463, 716), (530, 704), (599, 704), (479, 643),
              (542, 650), (602, 655), (481, 591), (539, 593), (479, 523), (550, 530), (612, 538),
              (479, 476), (531, 479), (589, 486), (640, 491), (471, 416), (523, 409), (572, 417),
              (622, 439), (650, 456), (490, 352), (575, 374), (584, 326), (604, 413), (620, 361),
              (638, 423), (650, 377), (667, 419)]
# The jewellery: piece buttons in the list, the list's open place in the panel.
PIECE_X0, PIECE_STEP = 150, 230
HAND_LIST_AT, FOOT_LIST_AT = (7, -10), (14, 0)
# The middle of a work zone: the drier, the lemon and the shower rub there.
ZONE_MIDDLE = {True: (360, 510), False: (187, 585)}


def icon(k):
    x, y = ICONS[k - 1]
    return x, y - sw.DIFF_Y


def take(k):
    x, y = icon(k)
    say(f"down {fmt(x)} {fmt(y)}      # take tool {k}")


def probe_to(k, p, jitter=[0.25]):
    """Moves the finger so that tool k's probe (the cone: its last stamp) lands on p."""
    jitter[0] = -jitter[0]
    ox, oy = PROBE[k - 1]
    say(f"move {fmt(p[0] - ox + jitter[0])} {fmt(p[1] - oy)}")


def put_down(wait):
    say(f"up 700 {fmt(600)}")
    say(f"wait {wait}")


def piece_at(i):
    """Piece button i of an open list (scrolled to its left end), in the layer."""
    x, y = PIECE_X0 + PIECE_STEP * (i - 1), PANEL_H / 2
    if HANDS:  # the upright panel: turned a quarter right, scaled 0.86 along, 0.8 across
        px, py = HAND_LIST_AT[0] + x, HAND_LIST_AT[1] + y
        return 678 + 0.8 * (py - PANEL_H / 2), 400 - 0.86 * (px - PANEL_W / 2)
    return 384 - PANEL_W / 2 + FOOT_LIST_AT[0] + x, PANEL_Y - sw.DIFF_Y - PANEL_H / 2 + y


def tap(p, note=""):
    say(f"tap {fmt(p[0])} {fmt(p[1])}" + (f"      # {note}" if note else ""))


POPUP_YES = (524, 412)  # the confirmation popup's yes, in the scene's layer


def play(level):
    """From the design choice's first frame to the jewellery's ViewComplete."""
    global LEVEL, HANDS
    LEVEL, HANDS = level, level == 7
    DIFF_Y = sw.DIFF_Y
    shot("a00_choice")

    # Design choice: the list is scrolled to its left end; button d's centre in the layer.
    panel_left = 384 - PANEL_W / 2
    design = DESIGN[level]
    dx = panel_left + LIST_X + DESIGN_X0 + DESIGN_STEP * (design - 1)
    say(f"tap {fmt(dx)} {fmt(PANEL_Y - DIFF_Y)}      # design {design}")
    say("wait 1")
    shot("a01_chosen")
    # The scene's next button stands where the overlay's does.
    nx, ny = sw.next_button()
    say(f"tap {fmt(nx)} {fmt(ny)}      # next: the application")
    say("wait 0.5")
    shot("b00_application")

    say("# the cone: one guide point a move, in their order, until six are left")
    take(1)
    guide = HAND_GUIDE if HANDS else FOOT_GUIDE
    for i, p in enumerate(guide[: len(guide) - 6]):
        probe_to(1, p)
        if i == 20:
            shot("b01_cone")
    put_down(0.5)
    shot("b02_cone_done")

    zone = ZONE_MIDDLE[HANDS]
    for k, name in ((2, "drier"), (3, "lemon"), (4, "shower")):
        say(f"# {name}: 126 moves with its probe inside the work zone")
        take(k)
        for i in range(126):
            probe_to(k, (zone[0] + (20 if i % 2 else -20), zone[1]))
            if i == 60:
                shot(f"b{k}1_{name}")
        put_down(0.5)
        shot(f"b{k}2_{name}_done")
    say("wait 2.2               # the jewellery follows 2 s after the shower")
    shot("c00_jewellery")

    category_icons = ([(678, 640), (678, 400), (678, 160)] if HANDS else
                      [(144, 110 - DIFF_Y), (384, 110 - DIFF_Y), (624, 110 - DIFF_Y)])
    close = (590, 775) if HANDS else (720, 255 - DIFF_Y)
    for c in (1, 2, 3):
        tap(category_icons[c - 1], f"category {c}")
        say("wait 0.6")
        if c == 1:
            shot("c01_list")
            # A locked piece offers the video: yes asks the host for it, the host grants the
            # reward, and the piece can be worn.
            say("host 3                 # the host has a rewarded video ready")
            tap(piece_at(2), "piece 2, locked")
            say("wait 0.5")
            shot("c02_popup")
            tap(POPUP_YES, "yes, the video")
            say("wait 0.5")
            say("host 4")
            say("wait 0.2")
            tap(piece_at(2), "piece 2, unlocked")
        else:
            tap(piece_at(4 - c), f"piece {4 - c}")
        say("wait 0.5")
        shot(f"c{c}3_worn")
        tap(close, "close the list")
        say("wait 0.6")
    say("wait 1")
    shot("c40_complete")


if __name__ == "__main__":
    level = int(sys.argv[1])
    W, H, DIFF_Y, _ = sw.surface(sys.argv[1:])
    shots_into(sys.argv[2] if len(sys.argv) > 2 else None, f"l{level}_")
    say(f"# Level {level} (henna on the {'hands' if level == 7 else 'feet'}) from the title screen")
    say(f"# through the level map to the overlay's next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}).")
    say("# Points are in the running screen's layer units. Written by henna_gen.py.")
    say("wait 3.6")
    say("tap 384 285            # title screen: play")
    say("wait 9.6               # loading screen, then the map scrolls back to level 1")
    drag_map(MAP_OFFSET[level])
    say("wait 1")
    bx, by = MAP_BUTTON[level]
    say(f"tap {fmt(bx - MAP_OFFSET[level])} {fmt(by - DIFF_Y)}          # level {level}")
    say("wait 7                 # loading screen")
    say("state")
    play(level)
    sw.press_next()
    print("\n".join(out))
