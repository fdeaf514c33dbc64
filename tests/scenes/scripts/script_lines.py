"""What the level script generators share: the script's lines, number formatting, optional
screenshots, the way from the title screen through the level map to a level, and the tap on
the overlay's next button at the end. Numbers are the screens' own, in layer units."""


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


class Script:
    def __init__(self, argv):
        """argv: [output folder for screenshots] [surface WxH, default 540x960]."""
        self.shots = argv[1] if len(argv) > 1 else None
        self.w, self.h = (int(v) for v in (argv[2] if len(argv) > 2 else "540x960").split("x"))
        # The extra height above and below the design area, and the overlay buttons' share.
        self.diff_y = round(max(0, self.h / (self.w / 768) - 1024) / 2, 2)
        self.diff_btn = min(self.diff_y, 260)
        self.out = []

    def say(self, line):
        self.out.append(line)

    def shot(self, name):
        if self.shots:
            self.say(f"shot {self.shots}/{name}.png")

    def open_level(self, level, drags, tap_x, map_y):
        """Plays from the title screen to the level map, drags the map right once per entry
        of `drags` (from x 700 to the entry, slowly enough that the map does not fling on),
        then taps the level's button at (tap_x, map_y) and waits out the loading screen."""
        say = self.say
        say("wait 3.6")
        say("tap 384 285            # title screen: play")
        say("wait 9.6               # loading screen, then the map scrolls back to level 1")
        for x2 in drags:
            say("down 700 500")
            for i in range(1, 31):
                say(f"move {fmt(700 + (x2 - 700) * i / 30)} 500")
            say("wait 0.5")
            say(f"up {x2} 500")
            say("wait 0.5")
        say("wait 1")
        say(f"tap {fmt(tap_x)} {fmt(map_y - self.diff_y)}          # level {level}")
        say("wait 7                 # loading screen")
        say("state")

    def press_next(self):
        """Taps the overlay's next button, which takes a tap only once the level is done."""
        self.say("state")
        # The next button (144 units square) sits 130 + 0.55 x 144 below the top of the screen.
        self.say(f"tap 693.12 {fmt(1024 + self.diff_btn - 130 - 0.55 * 144)}      # the overlay's next button")
        self.say("wait 1")
        self.say("state")
        self.say("quit")

    def text(self):
        return "\n".join(self.out)
