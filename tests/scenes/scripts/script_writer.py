"""What the generators of the end-to-end scripts share: the lines of the script, the number
format of its points, screenshots when an output folder is given, and the slow drags that
scroll the level map without a fling."""

out = []
_shots = None


def shots_into(folder):
    """Screenshots go into `folder` (None: no shots)."""
    global _shots
    _shots = folder


def say(line):
    out.append(line)


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def shot(name):
    if _shots:
        say(f"shot {_shots}/{name}.png")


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
    """Drags the level map from its left end until its content stands at x = offset, at most
    600 a drag so that it never flings."""
    ends = []
    left = -offset
    while left > 0:
        step = min(600, left)
        left -= step
        ends.append(700 - step)
    scroll_map(ends)


def scroll_map(ends):
    """Drags the level map from x 700 to each end in turn: each drag moves the map by
    700 - end."""
    for x2 in ends:
        drag_slowly(700, x2, 500)
