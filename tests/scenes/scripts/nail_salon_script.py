"""What the nail salon levels' script generators (levels 4 and 5) share, on top of the
script writer: tools picked from their homes on the panel, the held tool's probe put on an
item, the release, sweeps over a list of items, a whole rubbing task and the rows that
cover the lather's extent. A generator reads its surface with the script writer, then gives its tools' homes (before iDiffY) and probe offsets to tools()."""
import script_writer as sw
from script_writer import fmt, say, shot

_home, _probe = {}, {}


def tools(home, probe):
    global _home, _probe
    _home, _probe = home, probe


def pick(tool):
    x, y = _home[tool]
    say(f"down {fmt(x)} {fmt(y - sw.DIFF_Y)}      # pick tool {tool}")


def probe_to(tool, p, jitter=[0.25]):
    # A small alternating shift keeps two moves onto one place two real moves.
    jitter[0] = -jitter[0]
    dx, dy = _probe[tool]
    say(f"move {fmt(p[0] - dx + jitter[0])} {fmt(p[1] - dy)}")


def release(wait):
    say(f"up 700 {fmt(100 - sw.DIFF_Y)}")  # where the finger lifts does not matter
    say(f"wait {wait}")


def sweep(tool, items, passes, shot_after=None, name=None):
    n = 0
    for _ in range(passes):
        for p in items:
            probe_to(tool, p)
            n += 1
            if shot_after and n == shot_after:
                shot(name)


def rub(tool, items, passes, shot_after, name, done, wait=0.5):
    """A rubbing task: the tool picked, swept over the items (a shot after `shot_after`
    moves), put down, and a shot of the task done once `wait` seconds have passed."""
    pick(tool)
    sweep(tool, items, passes, shot_after=shot_after, name=name)
    release(wait)
    shot(done)


def lather_rows(extent, step=34, dy=0):
    """The lather's extent (x0, x1, y0, y1), row by row from the top, back and forth, moved up
    by dy."""
    x0, x1, y0, y1 = extent
    pts, row = [], 0
    y = y1
    while y >= y0:
        xs = list(range(x0, x1 + 1, step))
        pts += [(x, y + dy) for x in (xs if row % 2 == 0 else xs[::-1])]
        y -= step
        row += 1
    return pts
