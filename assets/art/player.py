"""The character's sprite set (0) and its special-attack sweep (1)."""
import math

from lib import gfx
from lib.shapes import Rand, circle, ellipse, group, path, poly, rect, regular, star, text

OUT0 = ("images/sprites/chara.ini", "images/sprites/chara.bmp")
OUT1 = ("images/sprites/special.ini", "images/sprites/special.bmp")
INK = "#0a1030"


def craft(d, flame, aura=0.0, ox=0, oy=0):
    """The craft, 64 x 48 facing right; the nose is at the right, the
    muzzle at (32, 24) where the shots leave."""
    hull = d.lin([(0, "#ffffff"), (0.5, "#c8d8f0"), (1, "#6078a8")])
    wing = d.lin([(0, "#50e8ff"), (1, "#1a60c0")])
    canopy = d.lin([(0, "#e0ffff"), (1, "#20a0d0")])
    fl = d.lin([(0, "#ff4010", 0), (0.5, "#ffa020"), (1, "#ffffc0")], x1=0, y1=0, x2=1, y2=0)
    s = []
    if aura > 0:
        # regenerating: a ring of green motes circles the craft
        for k in range(8):
            a = k * math.pi / 4 + aura * 0.8
            r = 2.2 if k % 2 else 1.6
            s.append(circle(34 + 28 * math.cos(a), 24 + 20 * math.sin(a), r, "#a0ffc0", stroke="#10502a", sw=0.8))
        s.append(ellipse(34, 24, 29, 21, "none", stroke="#70ffb0", sw=1.2, extra='stroke-dasharray="3 6"'))
    L = 10 + 6 * flame
    s.append(path("M%g 24 Q14 %g 16 20 L16 28 Q14 %g %g 24 Z" % (16 - L, 21 - flame, 27 + flame, 16 - L), fl))
    s.append(ellipse(15, 24, 3, 4, "#fff8d0"))
    # rear wings
    s.append(poly([(20, 20), (10, 3), (18, 3), (36, 19)], wing, stroke=INK, sw=1.5))
    s.append(poly([(20, 28), (10, 45), (18, 45), (36, 29)], wing, stroke=INK, sw=1.5))
    # body
    s.append(path("M16 18 L40 15 Q56 17 63 24 Q56 31 40 33 L16 30 Z", hull, stroke=INK, sw=1.8))
    s.append(path("M22 24 L58 24", "none", stroke="#8aa0c8", sw=1))
    # canopy
    s.append(path("M30 18 Q40 14 48 19 Q44 23 32 23 Z", canopy, stroke=INK, sw=1.2))
    s.append(path("M34 18 Q39 16 43 18", "none", stroke="#ffffff", sw=1.2))
    # fore fins and lights
    s.append(poly([(40, 29), (50, 38), (46, 31)], "#40d8ff", stroke=INK, sw=1))
    s.append(circle(24, 21, 1.6, "#ff5070"))
    s.append(circle(24, 27, 1.6, "#40ff90"))
    return group("".join(s), 'transform="translate(%g %g)"' % (ox, oy))


def shot(kind):
    cols = [("#ffffff", "#60e8ff", "#1060ff"), ("#ffffff", "#a0ff80", "#20a040"), ("#ffffff", "#ffe070", "#ff7010")]
    a, b, c = cols[kind]
    def bd(d):
        g = d.lin([(0, c, 0), (0.5, b), (1, a)], x1=0, y1=0, x2=1, y2=0)
        core = d.lin([(0, b, 0.3), (1, "#ffffff")], x1=0, y1=0, x2=1, y2=0)
        h = [5, 6, 7][kind]
        return (path("M0 8 L22 %g Q31 %g 31 8 Q31 %g 22 %g Z" % (8 - h, 8 - h, 8 + h, 8 + h), g) +
                ellipse(22, 8, 9, h * 0.45, core))
    return gfx.sprite(32, 16, bd)


def carrier(open_):
    frames = []
    for i in range(4):
        def b(d, i=i):
            hull = d.lin([(0, "#fff4d0"), (0.5, "#d0a040"), (1, "#705010")])
            s = [ellipse(32, 34, 26, 16, hull, stroke=INK, sw=2)]
            s.append(ellipse(32, 26, 16, 10, d.lin([(0, "#e0ffff"), (1, "#3090c0")]), stroke=INK, sw=1.5))
            for k in range(6):
                a = (k / 6.0 + i / 24.0) * 2 * math.pi
                x = 32 + 22 * math.cos(a)
                y = 38 + 6 * math.sin(a)
                if math.sin(a) > -0.2:
                    s.append(circle(x, y, 2.2, "#ff6040" if k % 2 else "#ffffa0"))
            if open_:
                s.append(path("M16 44 L48 44 L42 56 L22 56 Z", "#402808", stroke=INK, sw=1.5))
                s.append(ellipse(32, 54, 8, 3, "#ffd060"))
            else:
                s.append(path("M20 46 L44 46 L40 52 L24 52 Z", "#a07020", stroke=INK, sw=1.5))
            s.append(path("M6 30 L0 26 M58 30 L64 26", "none", stroke="#d0e0ff", sw=2))
            return "".join(s)
        frames.append(gfx.sprite(64, 64, b, repeat=3))
    return frames


def shield():
    frames = []
    for i in range(2):
        def b(d, i=i):
            ring = d.lin([(0, "#e0ffff"), (0.5, "#40c8ff"), (1, "#2060ff")])
            s = [ellipse(40, 32, 37, 29, "none", stroke=ring, sw=4)]
            s.append(ellipse(40, 32, 33, 25, "none", stroke="#a0f0ff", sw=1.2, extra='stroke-dasharray="6 5"'))
            for k in range(6):
                a = (k / 6.0) * 2 * math.pi + i * 0.3
                s.append(poly(regular(40 + 37 * math.cos(a), 32 + 29 * math.sin(a), 5, 6), "#ffffff"))
            return "".join(s)
        frames.append(gfx.sprite(80, 64, b))
    return frames


def set0(out):
    P = []
    P.append(("at rest", [gfx.sprite(64, 48, lambda d, f=f: craft(d, f), repeat=2) for f in (0, 1, 0.5, 1.3)]))
    P.append(("regenerating", [gfx.sprite(64, 48, lambda d, f=f, a=a: craft(d, f, aura=a), repeat=2)
                               for f, a in ((0, 0.5), (1, 1.0), (0.5, 1.4), (1.3, 1.0))]))
    P.append(("item carrier", carrier(False)))
    P.append(("item carrier, dropped", carrier(True)))
    for k in range(3):
        P.append(("shot power %d" % k, [shot(k)]))
    P.append(("shield (craft + 16 each way)", shield()))
    gfx.write_sprite_set(out, *OUT0, P, "the character: craft, carrier, shots, shield",
                         ["positions are top-left; the craft is 64 x 48 and shoots from (32, 16)"])
    gfx.contact_sheet(out + "/.contact/set0_chara.png", "set 0 character", P, scale=2)


def sweep_frame(i):
    def b(d):
        W, H = 512, 298
        s = []
        # a wall of wind and light: bright at its bowed front, streaming back
        body = d.lin([(0, "#1840c0"), (0.5, "#3aa0ff"), (0.85, "#b0f0ff"), (1, "#ffffff")], x1=0, y1=0, x2=1, y2=0)
        s.append(path("M60 6 Q320 %g 500 149 Q320 %g 60 292 Q250 149 60 6 Z" % (24 + i * 6, 274 - i * 6), body,
                      stroke="#e0ffff", sw=2))
        s.append(path("M200 50 Q400 100 492 149 Q400 198 200 248 Q380 149 200 50 Z", "#e8ffff"))
        r = Rand(7 + i)
        for k in range(46):
            y = r.uniform(14, 284)
            reach = 470 - abs(y - 149) * 1.3
            x = r.uniform(0, max(10, reach - 120))
            l = r.uniform(30, 110)
            s.append(rect(x, y, min(l, reach - x), 2.5, "#ffffff" if k % 3 else "#a0e8ff"))
        s.append(circle(496, 149, 12, "#ffffff"))
        s.append(poly(star(496, 149, 30, 6, 4, rot=i * 15), "#ffffff"))
        return "".join(s)
    return gfx.sprite(512, 298, b, repeat=2)


def set1(out):
    P = [("sweep", [sweep_frame(i) for i in range(3)])]
    gfx.write_sprite_set(out, *OUT1, P, "the special attack's sweep",
                         ["crosses the screen from x -512 at y 91"])
    gfx.contact_sheet(out + "/.contact/set1_special.png", "set 1 special attack", P, scale=0.5)


def tasks():
    return [
        {"name": "set0_chara", "fn": "set0", "outputs": list(OUT0), "cost": 2},
        {"name": "set1_special", "fn": "set1", "outputs": list(OUT1)},
    ]
