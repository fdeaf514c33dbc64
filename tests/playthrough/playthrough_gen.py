#!/usr/bin/env python3
"""Writes the scripts that play the whole game, one per surface: whole_game_<W>x<H>.txt.

Each plays as a player would: the splash and the title screen, the level map, and every
level in the map's order, each from its first scene to the overlay's next button, which
leads back to the map, scrolled one level further, where the next level's button is tapped.
A level is played by its own generator in tests/scenes/scripts (its play()), so the points
are the ones those generators take from the levels' places; the map's offsets and buttons
are below. After each level a `state` line shows ViewNo one higher. Screenshots of each
level's telling moments are named `levelNN/<step>.png`; the game's --gallery writes them
into its folder, the --demo skips them. The foot tattoo is traced along its design's
outline as the picture shows it, so the generated asset tree is needed:
    playthrough_gen.py ../../build-test/assets
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "scenes" / "scripts"))

import henna_gen  # noqa: E402
import level1_gen  # noqa: E402
import level2_gen  # noqa: E402
import level3_gen  # noqa: E402
import level4_gen  # noqa: E402
import level5_gen  # noqa: E402
import level6_gen  # noqa: E402
import level9_gen  # noqa: E402
import level10_gen  # noqa: E402
import level11_gen  # noqa: E402
import level12_gen  # noqa: E402
import script_writer as sw  # noqa: E402
from script_writer import drag_map, fmt, say, shot  # noqa: E402

SURFACES = ("768x1024", "540x960", "1080x2400")

# The map's content x for each ViewNo, and the level buttons in content units.
MAP_OFFSET = {1: 0, 2: -803, 3: -1526, 4: -2086, 5: -2778, 6: -3451, 7: -4140, 8: -4863,
              9: -5490, 10: -6242, 11: -6847, 12: -7422}
MAP_BUTTON = {1: (415, 180), 2: (1147, 285), 3: (1836, 182), 4: (2421, 196), 5: (3121, 287),
              6: (3842, 222), 7: (4546, 259), 8: (5224, 330), 9: (5903, 177), 10: (6613, 301),
              11: (7244, 301), 12: (7936, 287)}

# Each level: what its first scene is called in the trace, how it is played, and where its
# next button stands when the level moves it.
LEVELS = [
    (1, "SleepingView", level1_gen.play, None),
    (2, "CarRepairing", level2_gen.play, None),
    (3, "BackSpa", level3_gen.play, None),
    (4, "Manicure", level4_gen.play, None),
    (5, "Pedicure", level5_gen.play, None),
    (6, "FaceSpa", level6_gen.play, None),
    (7, "MehndiSelection", lambda: henna_gen.play(7), None),
    (8, "MehndiSelection", lambda: henna_gen.play(8), None),
    (9, "MakeUp", level9_gen.play, level9_gen.next_button),
    (10, "GirlDressup", level10_gen.play, None),  # item 3 of each category
    (11, "HairSelection", level11_gen.play, None),
    (12, "ContestDecoration", level12_gen.play, level12_gen.next_button),
]


def whole_game(size, again=False, dress_item=None):
    """The script for a surface; `again`: once more round, from the map where the last level
    left it, wearing `dress_item` in the dress-up (the item worn last cannot be chosen again,
    so the later passes take turns: 5 after the first pass, the first pass's after that)."""
    sw.reset()
    W, H, DIFF_Y, _ = sw.set_surface(size)
    if again:
        say("# The whole game a second time: from the level map after the last level, dragged")
        say(f"# back to level 1, through every level again, at {W}x{H} (iDiffY {fmt(DIFF_Y)}).")
        say("# Written by tests/playthrough/playthrough_gen.py; played after whole_game_" + size)
        say("# by bench/whole_game --passes 2 or more, taking turns with the other later pass.")
        for _ in range(-MAP_OFFSET[12] // 600 + 1):
            sw.drag_slowly(100, 700, 500)
        view_no = 1
    else:
        say("# The whole game from the splash through every level in the map's order, each to the")
        say(f"# overlay's next button, at {W}x{H} (iDiffY {fmt(DIFF_Y)}). Points are in the running")
        say("# screen's layer units. Written by tests/playthrough/playthrough_gen.py from the levels'")
        say("# own generators; shots are named levelNN/<step>.png.")
        sw.shots_into("title")
        say("wait 1                 # the splash")
        shot("splash")
        say("wait 2.6               # the title screen's buttons slide in")
        shot("title")
        say("tap 384 285            # title screen: play")
        say("wait 9.6               # loading screen, then the map glides back to level 1")
        view_no = 1
    for level, scene, play, next_button in LEVELS:
        if again and level == 10:
            play = lambda: level10_gen.play(item=dress_item)  # noqa: E731
        sw.shots_into(f"level{level:02d}")
        if view_no != level:
            say(f"# the map opened at level {view_no}: dragged on to level {level}")
            drag_map(MAP_OFFSET[view_no] - MAP_OFFSET[level])
        shot("map")
        bx, by = MAP_BUTTON[level]
        say(f"tap {fmt(bx + MAP_OFFSET[level])} {fmt(by - DIFF_Y)}          # level {level}: {scene}")
        say("wait 7                 # loading screen")
        say("state")
        play()
        say("state")
        x, y = (next_button or sw.next_button)()
        say(f"tap {fmt(x)} {fmt(y)}      # the overlay's next button")
        say("wait 6.5               # the loading screen, then the map one level further")
        say("state")
        view_no = min(level + 1, 12)
    say("quit")
    return "\n".join(sw.out) + "\n"


if __name__ == "__main__":
    level5_gen.ASSETS = pathlib.Path(sys.argv[1])
    for size in SURFACES:
        (HERE / f"whole_game_{size}.txt").write_text(whole_game(size))
    # The memory figure's later passes, on the tallest surface: the second, fourth... and the
    # third, fifth... (the dress-up's item changes back and forth).
    (HERE / "second_pass_1080x2400.txt").write_text(
        whole_game("1080x2400", again=True, dress_item=5))
    (HERE / "third_pass_1080x2400.txt").write_text(
        whole_game("1080x2400", again=True, dress_item=level10_gen.ITEM))
