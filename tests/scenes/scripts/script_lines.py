"""What the generators of the end-to-end scripts share: the lines of the script being
written, number formatting, and a screenshot line when an output folder is given as the
first argument."""
import sys

SHOTS = sys.argv[1] if len(sys.argv) > 1 else None

out = []


def say(line):
    out.append(line)


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def shot(name):
    if SHOTS:
        say(f"shot {SHOTS}/{name}.png")
