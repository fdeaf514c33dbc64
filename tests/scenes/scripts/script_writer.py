"""What the generators of the end-to-end scripts share: the lines of the script, the number
format of its points, the surface the script is written for, screenshots when an output
folder is given, the slow drags that scroll the level map without a fling, the way from the
title screen through the map to a level, and the tap on the overlay's next button.

A generator takes [output folder for screenshots] [surface WxH, default 540x960] as its
arguments: `surface(sys.argv)` reads them."""

out = []
_shots = None
_prefix = ""
W, H = 540, 960
DIFF_Y = 170.67  # the extra height above and below the design area (iDiffY)
DIFF_Y_BTN = 170.67  # the overlay buttons' share of it (iDiffYBtn)


def surface(argv):
    """Reads [shots folder] [WxH] from argv; returns (W, H, DIFF_Y, DIFF_Y_BTN)."""
    shots_into(argv[1] if len(argv) > 1 else None)
    return set_surface(argv[2] if len(argv) > 2 else "540x960")


def set_surface(size):
    """The surface "WxH" the script is written for; returns (W, H, DIFF_Y, DIFF_Y_BTN)."""
    global W, H, DIFF_Y, DIFF_Y_BTN
    W, H = (int(v) for v in size.split("x"))
    DIFF_Y = max(0.0, round((H / (W / 768) - 1024) / 2, 2))
    DIFF_Y_BTN = min(DIFF_Y, 260)
    return W, H, DIFF_Y, DIFF_Y_BTN


def shots_into(folder, prefix=""):
    """Screenshots go into `folder` (None: no shots), their names starting with `prefix`."""
    global _shots, _prefix
    _shots, _prefix = folder, prefix


def reset():
    """Starts another script (for generators that write several)."""
    out.clear()


def say(line):
    out.append(line)


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def tap(x, y, note=""):
    say(f"tap {fmt(x)} {fmt(y)}" + (f"    # {note}" if note else ""))


def shot(name):
    if _shots:
        say(f"shot {_shots}/{_prefix}{name}.png")


def drag_slowly(x1, x2, y, steps=30):
    """Drags from x1 to x2 along y; the finger rests before it lifts, so a scroll view under
    it moves by the finger's travel and does not glide on."""
    drag_slowly_between((x1, y), (x2, y), steps)


def drag_slowly_between(p1, p2, steps=30):
    """The same from point p1 to point p2, in any direction."""
    say(f"down {fmt(p1[0])} {fmt(p1[1])}")
    for i in range(1, steps + 1):
        t = i / steps
        say(f"move {fmt(p1[0] + (p2[0] - p1[0]) * t)} {fmt(p1[1] + (p2[1] - p1[1]) * t)}")
    say("wait 0.5")
    say(f"up {fmt(p2[0])} {fmt(p2[1])}")
    say("wait 0.5")


def map_to(offset):
    """Drags the level map from its left end until its content stands at x = offset."""
    drag_map(-offset)


def scroll_map(ends):
    """Drags the level map from x 700 to each end in turn: each drag moves the map by
    700 - end."""
    for x2 in ends:
        drag_slowly(700, x2, 500)


def drag_map(distance):
    """Drags the map's content left by `distance` units, 600 at a time."""
    while distance > 0:
        step = min(600, distance)
        drag_slowly(700, 700 - step, 500)
        distance -= step


def open_level(level, drags, tap_x, map_y):
    """Plays from the title screen to the level map, scrolls the map (`drags` as for
    scroll_map), taps the level's button at (tap_x, map_y - iDiffY) and waits out the
    loading screen."""
    say("wait 3.6")
    say("tap 384 285            # title screen: play")
    say("wait 9.6               # loading screen, then the map scrolls back to level 1")
    scroll_map(drags)
    say("wait 1")
    say(f"tap {fmt(tap_x)} {fmt(map_y - DIFF_Y)}          # level {level}")
    say("wait 7                 # loading screen")
    say("state")


PLACEHOLDER_SIZE = 64  # what the engine shows for a picture it cannot load


def next_button():
    """Where to tap the overlay's next button. It stands 0.52 of its width in from the right
    edge and 0.55 of its height below the button row's line (130 under the top), so a 64-unit
    placeholder for a broken picture stands further out; the tap goes 12 units in from the
    placeholder's middle, inside both, even while the button pulses down to 0.9, so that the
    level still ends when the picture is broken."""
    return (768 - 0.52 * PLACEHOLDER_SIZE - 12,
            1024 + DIFF_Y_BTN - 130 - 0.55 * PLACEHOLDER_SIZE - 12)


def press_next():
    """Taps the overlay's next button, which takes a tap only once the level is done, and
    ends the script."""
    say("state")
    x, y = next_button()
    say(f"tap {fmt(x)} {fmt(y)}      # the overlay's next button")
    say("wait 1")
    say("state")
    say("quit")


def level_script(header, level, drags, tap_x, map_y, play):
    """Prints one level's script: its header (comment lines), the way from the title screen
    to the level (as for open_level), the level's play() and its next button."""
    for line in header:
        say("# " + line)
    open_level(level, drags, tap_x, map_y)
    play()
    press_next()
    print("\n".join(out))
