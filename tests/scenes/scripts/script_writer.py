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
    say(f"down {fmt(x1)} {fmt(y)}")
    for i in range(1, steps + 1):
        say(f"move {fmt(x1 + (x2 - x1) * i / steps)} {fmt(y)}")
    say("wait 0.5")
    say(f"up {fmt(x2)} {fmt(y)}")
    say("wait 0.5")


def scroll_map(ends):
    """Drags the level map from x 700 to each end in turn: each drag moves the map by
    700 - end."""
    for x2 in ends:
        drag_slowly(700, x2, 500)
