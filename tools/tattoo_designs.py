#!/usr/bin/env python3
"""The ten tattoo designs of the pedicure, drawn through their guide points.

Each design is a few strokes (smooth curves through listed points, with sharp corners where
marked) and its guide points: the points the tattoo machine must pass over, in their order.
Every guide point lies on a stroke, so a player who traces the light outline passes over
them all; the far-off first point of some designs (in the column of the design panel) lies
on no stroke, and the tolerance of three points lets a tattoo complete without it.

Coordinates are the layer's for a leg offset of 150 (the game takes 150 off every y when
the leg sits lower). The pictures are 200 x 320, centred on the tattoo sprite at (409, 573).

    tattoo_designs.py tsv > assets/art/WahingView/PVTatooDesign.tsv
    tattoo_designs.py cpp        # the guide point tables of scenes/nails/Pedicure.cpp
"""
import math
import sys


def ell(cx, cy, rx, ry, a0, a1, n):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1)))) for i in range(n)]


def bez(p0, p1, p2, p3, n):
    out = []
    for i in range(n):
        t = i / (n - 1)
        u = 1 - t
        out.append((u**3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t**3 * p3[0],
                    u**3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t**3 * p3[1]))
    return out


def line(p, q, n):
    return [(p[0] + (q[0] - p[0]) * i / (n - 1), p[1] + (q[1] - p[1]) * i / (n - 1))
            for i in range(n)]


def R(pts):
    return [(int(round(x)), int(round(y))) for x, y in pts]


def mirror(pts, cx):
    return [(2 * cx - x, y) for x, y in pts]


def idx(pts, *ps):
    return tuple(pts.index(p) for p in ps)


# A design: the strokes its picture draws (points, closed, indices of sharp corners), its
# guide points in order (by default the strokes' points one stroke after another, after any
# far-off first point), and its look: fills of closed strokes (stroke, top and bottom
# colour), strokes drawn as bodies (stroke, core colour), and lines and dots that are not
# traced.
D = {}


def design(d, strokes, far=None, guide=None, fills=(), bodies=(), deco=(), dots=()):
    if guide is None:
        guide = [p for s in strokes for p in s[0]]
    if far:
        guide = [far] + guide
    D[d] = dict(strokes=strokes, guide=guide, fills=fills, bodies=bodies, deco=deco, dots=dots)


# 1 flame with two tongues and an inner flame. Its first points lie on the crest, out of
# the crest's drawing order.
crest = [(411,657),(428,669),(445,689),(462,663),(472,675),(481,655)]
body = R(bez((481,655),(490,610),(490,560),(474,512),6)[1:] +
         bez((474,512),(458,474),(424,458),(398,480),6)[1:] +
         bez((398,480),(370,505),(372,580),(392,622),6)[1:] +
         bez((392,622),(398,636),(404,646),(411,657),5)[1:-1])
inner = R(bez((438,626),(452,600),(470,566),(458,532),6) +
          bez((458,532),(448,500),(412,498),(404,530),6)[1:] +
          bez((404,530),(398,560),(420,590),(438,626),7)[1:-1])
outline = crest + body
design(1, [(outline, True, idx(outline, (445,689), (462,663), (472,675))),
           (inner, True, (0,))],
       guide=[(445,689),(472,675),(428,669),(462,663),(481,655),(411,657)] + body + inner,
       fills=((0, '#FFD23F', '#FF5A3C'), (1, '#FFF6B0', '#FFC23F')),
       dots=(((396, 690), '#FF9442'), ((490, 700), '#FFD23F'), ((380, 650), '#FF5A3C')))

# 2 feather leaning right: the vane round its quill, then the quill below
left = R(bez((410,506),(380,560),(396,664),(463,720),13))
right = R(bez((463,720),(484,650),(474,560),(424,504),13)[1:-1])
vane = left + right
quill = R(line((417,496),(390,463),7))
shaft = R(line((417,496),(458,712),2))
barbs = [[(417 + 41 * t / 7, 496 + 216 * t / 7), (417 + 41 * t / 7 + dx, 496 + 216 * t / 7 + dy)]
         for t in range(1, 7) for dx, dy in ((-20, 14), (18, 4))]
design(2, [(vane, True, (0, len(left) - 1)), (quill, False, ())], far=(75,501),
       fills=((0, '#7FE6F0', '#7B5CE8'),), deco=[shaft] + barbs,
       dots=(((446, 668), '#FFD23F'), ((446, 668), '#2B2140')))

# 3 snake: the S of its body from the tail up to the neck, then round its head
spine = R(bez((372,424),(332,478),(474,470),(442,544),15) +
          bez((442,544),(412,604),(356,596),(392,648),12)[1:] +
          bez((392,648),(410,672),(440,662),(446,680),6)[1:])
head = R(ell(447, 694, 21, 15, 250, 610, 16)[1:-1])
design(3, [(spine, False, ()), (head, True, ())], far=(99,357), guide=spine + head,
       fills=((1, '#8EE08A', '#2FA94A'),), bodies=((0, '#5CD16A'),),
       deco=[[(466, 700), (478, 704), (486, 700)], [(478, 704), (486, 710)]],
       dots=(((452, 700), '#2B2140'),) + tuple((spine[i], '#FFD23F') for i in range(3, len(spine) - 2, 4)))

# 4 anchor: the ring, the shank down into the left arm, the right arm, the stock
ring = R(ell(422, 672, 16, 16, 270, 630, 11)[:-1])
shank = R(line((422,655),(422,445),9))
arm_l = R(bez((422,442),(396,442),(378,462),(374,502),6)[1:])
arm_r = R(bez((470,502),(466,462),(448,442),(422,442),6)[:-1])
stock = R(line((394,626),(450,626),3))
design(4, [(ring, True, ()), (shank + arm_l, False, (len(shank) - 1,)),
           (arm_r + [(422, 442)], False, ()), (stock, False, ())],
       far=(62,174), guide=ring + shank + arm_l + arm_r + stock,
       bodies=((0, '#4AA3FF'), (1, '#4AA3FF'), (2, '#4AA3FF'), (3, '#4AA3FF')),
       dots=(((374, 502), '#FF5A6A'), ((470, 502), '#FF5A6A')))

# 5 crescent moon opening to the right, from its upper tip
outer = R(ell(444, 569, 74, 107, 100, 275, 15))
inner = R(ell(470, 569, 50, 104, 262, 98, 13)[1:-1])
moon = [(438,676)] + outer + inner
design(5, [(moon, True, (0, len(outer)))], fills=((0, '#FFE27A', '#FFAE1F'),),
       deco=[[(480, 628), (480, 656)], [(466, 642), (494, 642)], [(486, 520), (486, 540)],
             [(476, 530), (496, 530)]],
       dots=(((400, 600), '#FFF6B0'), ((412, 520), '#FFF6B0'), ((492, 592), '#FFD23F')))

# 6 butterfly, round its wings from the top of the body, then the body
up_l = R(bez((420,568),(382,634),(346,596),(376,540),7))
lo_l = R(bez((372,534),(350,478),(394,430),(420,500),6))
half = up_l + lo_l
wings = half + R(mirror(list(reversed(half)), 424))
body6 = [(424,500),(424,530),(424,560)]
design(6, [(wings, True, (0, len(up_l) - 1, len(half) - 1, len(half), len(wings) - len(up_l) - 1, len(wings) - len(up_l))),
           (body6, False, ())], far=(61,423),
       fills=((0, '#D7A8FF', '#FF5EA8'),), bodies=((1, '#6E4B2A'),),
       deco=[[(424, 562), (412, 596), (400, 622)], [(424, 562), (436, 596), (448, 622)]],
       dots=(((400, 622), '#2B2140'), ((448, 622), '#2B2140'), ((392, 574), '#FFFFFF'),
             ((456, 574), '#FFFFFF'), ((398, 492), '#FFD23F'), ((450, 492), '#FFD23F')))

# 7 tulip: the cup and its three petal tips, the stem, a leaf
cup = R(bez((394,612),(380,576),(398,558),(420,558),4) +
        bez((420,558),(442,558),(462,576),(448,612),4)[1:]) + [(456,652),(437,628),(420,654),(403,628),(384,652)]
stem = R(line((420,554),(420,441),7))
leaf = R(bez((420,466),(444,472),(468,512),(464,542),5) + bez((464,542),(440,538),(422,506),(421,478),4)[1:-1])
design(7, [(cup, True, (len(cup) - 5, len(cup) - 4, len(cup) - 3, len(cup) - 2, len(cup) - 1)), (stem, False, ()),
           (leaf, True, (0, 4))], far=(73,283),
       fills=((0, '#FF8CC8', '#E0314B'), (2, '#8EE08A', '#2FA94A')), bodies=((1, '#5CD16A'),),
       deco=[[(420, 596), (420, 630)], [(424, 478), (446, 506), (458, 530)]])

# 8 dagger pointing down: round the hilt, the guard and the blade, then the fuller
dagger = [(430,669),(442,662),(442,646),(440,630),(440,612),(473,612),(473,598),(446,596),
          (446,566),(443,536),(438,506),(430,467),(422,506),(417,536),(414,566),(414,596),
          (364,598),(364,612),(420,612),(420,630),(418,646),(418,662)]
fuller = R(line((430,588),(430,500),6))
design(8, [(dagger, True, idx(dagger, (442,662), (440,612), (473,612), (473,598), (446,596), (430,467),
                              (414,596), (364,598), (364,612), (420,612), (418,662))),
           (fuller, False, ())],
       fills=((0, '#FFFFFF', '#AFC0D6'),), dots=(((430, 605), '#FF5A6A'), ((430, 654), '#FFD23F')))

# 9 heartbeat line running into a small heart
beat = [(366,537),(369,574),(388,576),(385,545),(394,597),(393,572),(402,556),(410,566),(418,560)]
heart = R(bez((418,560),(428,561),(438,566),(446,576),3)[1:] +
          bez((446,576),(418,588),(426,628),(451,610),6)[1:] +
          bez((451,610),(464,630),(490,604),(462,588),6)[1:] +
          bez((462,588),(454,584),(450,580),(447,577),2)[1:])
line9 = beat + heart
design(9, [(line9, False, tuple(range(len(beat))) + (len(beat) + 1, len(beat) + 6))],
       bodies=((0, '#FF5A6A'),), dots=(((440, 604), '#FFFFFF'),))

# 10 heart, from its lower tip round the left lobe
half10 = R(bez((436,520),(418,540),(377,566),(377,600),8) + bez((377,600),(377,638),(422,644),(436,610),8)[1:])
right10 = R(mirror(bez((436,610),(422,644),(377,638),(377,600),8) + bez((377,600),(377,566),(418,540),(436,520),9)[1:], 436))
heart10 = half10 + right10[1:-1]
design(10, [(heart10, True, (0, len(half10) - 1))], far=(61,159),
       fills=((0, '#FF8FA3', '#E0314B'),), deco=[[(392, 598), (394, 614), (404, 624)]],
       dots=(((410, 628), '#FFFFFF'),))


# --- output ---------------------------------------------------------------------------------

W, H, X0, Y1 = 200, 320, 309, 733  # the picture frame in layer coordinates (x0, top y)
THUMB_W, THUMB_H = 130, 140


def px(p):
    return (p[0] - X0, Y1 - p[1])


def num(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')


def curve(pts, closed, corners=()):
    """A smooth path through every point (Catmull-Rom as cubic pieces); at a corner the
    curve turns sharply."""
    P = [px(p) for p in pts]
    n = len(P)

    def tangent(i):
        if i in corners or (not closed and i in (0, n - 1)):
            return (0, 0)
        a, b = P[(i - 1) % n], P[(i + 1) % n]
        return ((b[0] - a[0]) / 6, (b[1] - a[1]) / 6)

    s = 'M%s %s' % (num(P[0][0]), num(P[0][1]))
    for i in range(n if closed else n - 1):
        j = (i + 1) % n
        t0, t1 = tangent(i), tangent(j)
        s += ' C%s %s %s %s %s %s' % (num(P[i][0] + t0[0]), num(P[i][1] + t0[1]),
                                      num(P[j][0] - t1[0]), num(P[j][1] - t1[1]),
                                      num(P[j][0]), num(P[j][1]))
    return s + (' Z' if closed else '')


def polyline(pts):
    P = [px(p) for p in pts]
    return 'M' + ' L'.join('%s %s' % (num(x), num(y)) for x, y in P)


EMPTY = 'M0 0'


def cells(d):
    g = D[d]
    strokes = g['strokes']
    body_strokes = {i for i, _ in g['bodies']}
    ink = ' '.join(curve(*s) for i, s in enumerate(strokes) if i not in body_strokes) or EMPTY
    fills = [(curve(strokes[i][0], True, strokes[i][2]), a, b) for i, a, b in g['fills']]
    fills += [(EMPTY, 'none', 'none')] * (2 - len(fills))
    bodies = ' '.join(curve(*strokes[i]) for i, _ in g['bodies']) or EMPTY
    core = g['bodies'][0][1] if g['bodies'] else 'none'
    deco = ' '.join(polyline(p) for p in g['deco']) or EMPTY
    groups = {}
    for p, c in g['dots']:
        q = px(p)
        groups.setdefault(c, []).append('M%s %s h0' % (num(q[0]), num(q[1])))
    dots = [(' '.join(v), c) for c, v in groups.items()]
    assert len(dots) <= 3, d
    dots += [(EMPTY, 'none')] * (3 - len(dots))
    # The thumbnail shows the whole design as large as its card allows.
    drawn = [px(p) for s in strokes for p in s[0]] + [px(p) for p, _ in g['dots']]
    x0, x1 = min(p[0] for p in drawn) - 12, max(p[0] for p in drawn) + 12
    y0, y1 = min(p[1] for p in drawn) - 12, max(p[1] for p in drawn) + 12
    ts = min((THUMB_W - 26) / (x1 - x0), (THUMB_H - 26) / (y1 - y0))
    tx, ty = THUMB_W / 2 - ts * (x0 + x1) / 2, THUMB_H / 2 - ts * (y0 + y1) / 2
    out = [' '.join(curve(*s) for s in strokes), ink]
    for f in fills:
        out += list(f)
    out += [bodies, core, deco]
    for dd in dots:
        out += list(dd)
    out += [num(tx), num(ty), '%.3f' % ts]
    return out


HEADER = ['name', 'kind', 'w', 'h', 'outline', 'ink', 'f1', 'f1a', 'f1b', 'f2', 'f2a', 'f2b', 'body',
          'core', 'deco', 'd1', 'c1', 'd2', 'c2', 'd3', 'c3', 'tx', 'ty', 'ts']


def tsv():
    lines = ['# Made by tools/tattoo_designs.py from the designs and their guide points; edit there.',
             '# kind: 0 the thumbnail in the design panel, 1 the light outline traced on the leg,',
             '# 2 the finished tattoo.',
             '\t'.join(HEADER)]
    for kind, name, w, h in ((0, 'PVTatooThumb%d.png', THUMB_W, THUMB_H),
                             (1, 'PVLightTatto%d.png', W, H), (2, 'PVTatoo%d.png', W, H)):
        for d in range(1, 11):
            lines.append('\t'.join([name % d, str(kind), str(w), str(h)] + cells(d)))
    return '\n'.join(lines) + '\n'


def cpp():
    out = []
    for d in range(1, 11):
        pts = D[d]['guide']
        body = ', '.join('{%d, %d}' % p for p in pts)
        out.append('const Vec2 kDesign%d[%d] = {%s};' % (d, len(pts), body))
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    what = sys.argv[1] if len(sys.argv) > 1 else ''
    if what == 'tsv':
        sys.stdout.write(tsv())
    elif what == 'cpp':
        sys.stdout.write(cpp())
    else:
        sys.exit('usage: tattoo_designs.py tsv|cpp')
