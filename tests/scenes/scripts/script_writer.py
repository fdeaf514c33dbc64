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


def scroll_map(ends):
    """Drags the level map from x 700 to each end in turn, 30 moves a drag, slowly enough
    that the map does not fling on: each drag moves the map by 700 - end."""
    for x2 in ends:
        say("down 700 500")
        for i in range(1, 31):
            say(f"move {fmt(700 + (x2 - 700) * i / 30)} 500")
        say("wait 0.5")
        say(f"up {x2} 500")
        say("wait 0.5")
