"""What the end-to-end script generators share: a script's lines, its number format, its
screenshots and a drag that does not fling."""


def fmt(v):
    """A point's number as the scripts write it: at most two decimals, no trailing zeros."""
    return f"{v:.2f}".rstrip("0").rstrip(".")


class Script:
    def __init__(self, shots=None):
        self.lines = []
        self.shots = shots  # a folder for screenshots, or None for none

    def say(self, line):
        self.lines.append(line)

    def shot(self, name):
        if self.shots:
            self.say(f"shot {self.shots}/{name}.png")

    def slow_drag(self, x1, x2, y, steps=30):
        """Drags from x1 to x2 along y; the finger rests before it lifts, so a scroll view
        under it moves by the finger's travel and does not glide on."""
        self.say(f"down {fmt(x1)} {fmt(y)}")
        for i in range(1, steps + 1):
            self.say(f"move {fmt(x1 + (x2 - x1) * i / steps)} {fmt(y)}")
        self.say("wait 0.5")
        self.say(f"up {fmt(x2)} {fmt(y)}")
        self.say("wait 0.5")

    def text(self):
        return "\n".join(self.lines)
