"""What the end-to-end script generators share: the lines of a script, numbers written as
scripts take them, screenshots, and the drag that scrolls the level map."""


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


class Script:
    def __init__(self, shots=None, prefix=""):
        self.lines = []
        self.shots = shots  # a folder for a screenshot at each step, or None
        self.prefix = prefix

    def say(self, line):
        self.lines.append(line)

    def shot(self, name):
        if self.shots:
            self.say(f"shot {self.shots}/{self.prefix}{name}.png")

    def drag_map(self, distance):
        """Drags the map's content left by `distance` units, 600 at a time, slowly enough
        that it does not fling on after the finger lifts."""
        while distance > 0:
            step = min(600, distance)
            x2 = 700 - step
            self.say("down 700 500")
            for i in range(1, 31):
                self.say(f"move {fmt(700 + (x2 - 700) * i / 30)} 500")
            self.say("wait 0.5")
            self.say(f"up {fmt(x2)} 500")
            self.say("wait 0.5")
            distance -= step

    def text(self):
        return "\n".join(self.lines)
