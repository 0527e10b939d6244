"""A tapered serpent body along a smooth curve, for the storm dragon: the
outline is computed here (offset polylines around a Catmull-Rom curve), so
the body narrows to the tail, with a belly band, scales and back spines."""
import math

from lib.shapes import path, poly


def catmull(pts, per=16):
    out = []
    p = [pts[0]] + list(pts) + [pts[-1]]
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        for k in range(per):
            t = k / per
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2 +
                                    (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in (0, 1)))
    out.append(pts[-1])
    return out


def _normals(c):
    n = []
    for i in range(len(c)):
        a, b = c[max(0, i - 1)], c[min(len(c) - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy) or 1
        n.append((-dy / L, dx / L))
    return n


def d_of(pts):
    return "M" + " L".join("%.1f %.1f" % p for p in pts) + " Z"


def body(d, pts, w0, w1, fill, belly, spine, ink, belly_side=1, spines=True, wm=None, peak=0.3):
    """w0 at the first point (the neck), swelling to wm at 'peak' of the
    length, then narrowing to w1 at the last (the tail tip)."""
    c = catmull(pts)
    n = _normals(c)
    N = len(c)
    wm = w0 if wm is None else wm

    def width(t):
        if t < peak:
            return w0 + (wm - w0) * math.sin(math.pi / 2 * t / peak)
        return wm + (w1 - wm) * ((t - peak) / (1 - peak)) ** 1.2
    w = [width(i / (N - 1)) for i in range(N)]
    left = [(c[i][0] + n[i][0] * w[i] / 2, c[i][1] + n[i][1] * w[i] / 2) for i in range(N)]
    right = [(c[i][0] - n[i][0] * w[i] / 2, c[i][1] - n[i][1] * w[i] / 2) for i in range(N)]
    s = []
    back = left if belly_side < 0 else right
    if spines:
        for i in range(4, N - 6, 7):
            bx, by = back[i]
            sx = -n[i][0] * belly_side
            sy = -n[i][1] * belly_side
            h = 6 + w[i] * 0.25
            t = (c[min(N - 1, i + 2)][0] - c[i][0], c[min(N - 1, i + 2)][1] - c[i][1])
            L = math.hypot(*t) or 1
            t = (t[0] / L, t[1] / L)
            s.append(poly([(bx - t[0] * h * 0.5, by - t[1] * h * 0.5), (bx + sx * h + t[0] * h * 0.6, by + sy * h + t[1] * h * 0.6),
                           (bx + t[0] * h * 0.7, by + t[1] * h * 0.7)], spine, stroke=ink, sw=1.5))
    s.append(path(d_of(left + right[::-1]), fill, stroke=ink, sw=3))
    # belly band on one side
    b_out = [(c[i][0] + n[i][0] * w[i] * 0.44 * belly_side, c[i][1] + n[i][1] * w[i] * 0.44 * belly_side) for i in range(N)]
    b_in = [(c[i][0] + n[i][0] * w[i] * 0.2 * belly_side, c[i][1] + n[i][1] * w[i] * 0.2 * belly_side) for i in range(N)]
    s.append(path(d_of(b_out + b_in[::-1]), belly))
    for i in range(2, N - 2, 3):
        a = (c[i][0] + n[i][0] * w[i] * 0.44 * belly_side, c[i][1] + n[i][1] * w[i] * 0.44 * belly_side)
        b = (c[i][0] + n[i][0] * w[i] * 0.2 * belly_side, c[i][1] + n[i][1] * w[i] * 0.2 * belly_side)
        s.append(path("M%.1f %.1f L%.1f %.1f" % (a + b), "none", stroke="#a0a070", sw=1))
    # scales: short arcs across the back half
    for i in range(3, N - 3, 3):
        for f in (-0.25, 0.0, 0.25):
            off = -f * belly_side - 0.12 * belly_side
            x = c[i][0] - n[i][0] * w[i] * (0.2 + off) * belly_side
            y = c[i][1] - n[i][1] * w[i] * (0.2 + off) * belly_side
            r = max(2.0, w[i] * 0.1)
            s.append(path("M%.1f %.1f a%.1f %.1f 0 0 0 %.1f %.1f" % (x - r, y, r, r, 2 * r, 0), "none", stroke=ink, sw=1,
                          extra='opacity="0.45"'))
    s.append(path(d_of(left[:3] + right[:3][::-1]), "none"))
    return "".join(s), c, n


def wing(d, shoulder, wrist, tips, mem, bone, ink):
    """A bat wing: an arm from the shoulder to the wrist, finger bones from
    the wrist to each tip, membrane between the tips in scalloped curves and
    back to the body below the shoulder."""
    sx, sy = shoulder
    wx, wy = wrist
    root = (sx + (tips[-1][0] - sx) * 0.1, sy + 34)
    dd = "M%.1f %.1f L%.1f %.1f " % (sx, sy, tips[0][0], tips[0][1])
    for a, b in zip(tips, tips[1:]):
        mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
        cx, cy = mx + (wx - mx) * 0.45, my + (wy - my) * 0.45
        dd += "Q%.1f %.1f %.1f %.1f " % (cx, cy, b[0], b[1])
    last = tips[-1]
    dd += "Q%.1f %.1f %.1f %.1f Z" % ((last[0] + root[0]) / 2 + (wx - last[0]) * 0.3,
                                     (last[1] + root[1]) / 2 + (wy - last[1]) * 0.3, root[0], root[1])
    s = [path(dd, mem, stroke=ink, sw=2.5)]
    s.append(path("M%.1f %.1f L%.1f %.1f" % (sx, sy, wx, wy), "none", stroke=ink, sw=9))
    s.append(path("M%.1f %.1f L%.1f %.1f" % (sx, sy, wx, wy), "none", stroke=bone, sw=5))
    for tx, ty in tips:
        s.append(path("M%.1f %.1f L%.1f %.1f" % (wx, wy, tx, ty), "none", stroke=ink, sw=5))
        s.append(path("M%.1f %.1f L%.1f %.1f" % (wx, wy, tx, ty), "none", stroke=bone, sw=2.5))
        s.append(poly([(tx, ty), (tx + (tx - wx) * 0.08 + 3, ty + (ty - wy) * 0.08), (tx + (tx - wx) * 0.08 - 3, ty + (ty - wy) * 0.08)],
                      "#fffff0", stroke=ink, sw=1))
    s.append(circle_(wx, wy, 5, bone, ink))
    return "".join(s)


def circle_(x, y, r, f, ink):
    return '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="1.5"/>' % (x, y, r, f, ink)
