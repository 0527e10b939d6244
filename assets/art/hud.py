"""Head-up display, effects and banners: sprite sets 2 (fixed pieces),
3 (banners) and 4 (particles)."""
import math

import numpy as np

from lib import gfx
from lib.shapes import FONT, Rand, circle, ellipse, group, path, poly, rect, regular, star, text

OUT2 = ("images/sprites/fix1.ini", "images/sprites/fix1.bmp")
OUT3 = ("images/sprites/fix2.ini", "images/sprites/fix2.bmp")
OUT4 = ("images/sprites/particle.ini", "images/sprites/particle.bmp")

INK = "#0a1030"


def digit(ch, w, h, size, top, bottom, stroke=INK, dy=0):
    def b(d):
        g = d.lin([(0, top), (1, bottom)])
        return text(w / 2, h - 5 + dy, ch, size, fill=g, anchor="middle", stroke=stroke, sw=4)
    return gfx.sprite(w, h, b)


def _hex(c):
    return np.array([int(c[i:i + 2], 16) for i in (1, 3, 5)], np.float32)


def _grow(mask, r):
    # every pixel within distance r of the mask (a disc), inside the frame
    h, w = mask.shape
    pad = np.pad(mask, r)
    out = np.zeros_like(mask)
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= r * r + r:
                out |= pad[r + dy:r + dy + h, r + dx:r + dx + w]
    return out


def outlined_digit(ch, w, h, size, top, bottom, ink, baseline):
    """A score or time digit that reads over whatever stands behind the
    display: a face in two hard tones, with no blended edge, inside a dark
    rim two pixels wide and a pixel deeper below, so that every
    pixel of the face meets only the rim.  The face runs from top to bottom
    in colour down the glyph."""
    a = gfx.render(w, h, text(w / 2, baseline, ch, size, fill="#ffffff", anchor="middle"))[..., 3]
    face = a >= 128
    rim = _grow(face, 2)
    rim[1:] |= rim[:-1]
    if face[:2].any() or face[-3:].any() or face[:, :2].any() or face[:, -2:].any():
        raise RuntimeError("digit %s leaves no room for its rim in %dx%d" % (ch, w, h))
    rows = np.nonzero(face.any(axis=1))[0]
    t = np.clip((np.arange(h) - rows[0]) / max(1, rows[-1] - rows[0]), 0, 1)[:, None, None]
    shade = _hex(top) * (1 - t) + _hex(bottom) * t
    rgb = np.empty((h, w, 3), np.uint8)
    rgb[:] = gfx.KEY
    rgb[rim & ~face] = _hex(ink).astype(np.uint8)
    rgb[face] = np.broadcast_to(shade + 0.5, (h, w, 3)).astype(np.uint8)[face]
    return gfx.Frame(rgb)


def label(s, w, h, size, top, bottom, stroke=INK, sw=4, anchor="middle", x=None, spacing=0):
    def b(d):
        g = d.lin([(0, top), (1, bottom)])
        return text(w / 2 if x is None else x, h / 2 + size * 0.36, s, size, fill=g, anchor=anchor,
                    stroke=stroke, sw=sw, spacing=spacing)
    return gfx.sprite(w, h, b)


# ---- explosions: fire balls that read well when added onto the screen ----

def explosion_frames(w, h, n, seed, hot="#fff6d0", mid="#ffa030", cool="#c02810", smoke=True, repeat=2):
    frames = []
    r = Rand(seed)
    blobs = [(r.uniform(-0.25, 0.25), r.uniform(-0.25, 0.25), r.uniform(0.25, 0.45)) for _ in range(7)]
    sparks = [(r.uniform(0, 2 * math.pi), r.uniform(0.5, 1.0)) for _ in range(14)]
    for i in range(n):
        t = (i + 1) / n
        def b(d, t=t):
            cx, cy = w / 2, h / 2
            R = min(w, h) / 2
            out = []
            fire = d.rad([(0, hot, 1), (0.35, mid, 1), (0.75, cool, 0.85), (1, cool, 0)])
            bl = d.blur(R * 0.06)
            grow = 0.35 + 0.65 * math.sqrt(t)
            fade = max(0.0, 1.0 - t * 0.7)
            # flame tongues thrown outward early on
            for k, (a, sp) in enumerate(sparks[:8]):
                L = R * (0.45 + 0.5 * t) * sp
                wd = 0.22 * (1 - t)
                out.append(poly([(cx, cy), (cx + L * math.cos(a - wd), cy + L * math.sin(a - wd)),
                                 (cx + L * 1.15 * math.cos(a), cy + L * 1.15 * math.sin(a)),
                                 (cx + L * math.cos(a + wd), cy + L * math.sin(a + wd))], mid,
                                extra='opacity="%g" filter="%s"' % (0.8 * fade, bl)))
            for bx, by, br in blobs:
                out.append(circle(cx + bx * R * grow * 1.2, cy + by * R * grow * 1.2, br * R * grow * 1.6,
                                  fire, extra='opacity="%g" filter="%s"' % (fade, bl)))
            core = d.rad([(0, "#ffffff", 1), (0.5, hot, 0.9), (1, mid, 0)])
            out.append(circle(cx, cy, R * (0.6 - 0.35 * t), core, extra='opacity="%g"' % max(0, 1 - t * 0.9)))
            # ring shock wave
            out.append(circle(cx, cy, R * (0.3 + 0.65 * t), "none", stroke=mid, sw=R * 0.08 * (1 - t),
                              extra='opacity="%g" filter="%s"' % (fade, bl)))
            for a, s in sparks:
                rr = R * (0.25 + 0.7 * t) * s
                out.append(circle(cx + math.cos(a) * rr, cy + math.sin(a) * rr, max(0.8, R * 0.05 * (1 - t)),
                                  hot, extra='opacity="%g"' % fade))
            return "".join(out)
        frames.append(gfx.sprite(w, h, b, mode="add", repeat=repeat))
    return frames


def spark_frames():
    fr = []
    for i, (r1, a) in enumerate([(14, 1), (11, 0.85), (8, 0.6), (5, 0.4)]):
        def b(d, r1=r1, a=a, i=i):
            g = d.rad([(0, "#ffffff"), (0.4, "#a0f0ff"), (1, "#2080ff", 0)])
            return (circle(16, 16, r1, g, extra='opacity="%g"' % a) +
                    poly(star(16, 16, r1 + 2, 2.5, 4, rot=45 * (i % 2)), "#ffffff", extra='opacity="%g"' % a))
        fr.append(gfx.sprite(32, 32, b, mode="add", ox=-8, oy=-8, repeat=2))
    return fr


def item(kind):
    # 0 shot power, 1 gauge, 2 nothing, 3 bonus
    cols = {0: ("#ff7040", "#ffd0a0", "P"), 1: ("#30a0ff", "#c0f0ff", "G"),
            2: ("#707888", "#d0d4dc", "?"), 3: ("#ffc020", "#fff4b0", "B")}
    c, hi, ch = cols[kind]
    frames = []
    for i in range(4):
        def b(d, i=i):
            g = d.rad([(0, hi), (0.6, c), (1, "#202040")], cx=0.4, cy=0.35, r=0.7)
            ring = d.lin([(0, "#ffffff"), (1, c)])
            s = [circle(16, 16, 14, g, stroke="#ffffff", sw=1.5)]
            s.append(ellipse(16, 16, 15, 15 * abs(math.cos(i * math.pi / 4)) + 1, "none", stroke=ring, sw=1.5))
            s.append(text(16, 23, ch, 19, fill="#ffffff", anchor="middle", stroke=INK, sw=3))
            s.append(ellipse(11, 9, 4, 2.5, "#ffffff", extra='opacity="0.8"'))
            return "".join(s)
        frames.append(gfx.sprite(32, 32, b, repeat=4))
    return frames


def gauge_frame():
    def b(d):
        g = d.lin([(0, "#30407a"), (1, "#10183a")])
        edge = d.lin([(0, "#c0e8ff"), (1, "#4070b0")])
        s = [path("M18 1 L236 1 L239 4 L239 35 L4 35 L1 32 L1 18 Z", g, stroke=edge, sw=2)]
        # wells for the two tiers of columns
        s.append(rect(19, 15, 102, 18, "#050818"))
        s.append(rect(119, 6, 102, 27, "#050818"))
        s.append(text(10, 30, "P", 14, fill="#9fe8ff", anchor="middle"))
        s.append(path("M224 8 L234 8 L234 32 L224 32", "none", stroke="#9fe8ff", sw=1.5))
        return "".join(s)
    return gfx.sprite(240, 36, b)


def column(h, top, bottom):
    def b(d):
        g = d.lin([(0, top), (1, bottom)])
        return rect(0, 0, 2, h, g)
    return gfx.sprite(2, h, b)


def life_icon():
    def b(d):
        body = d.lin([(0, "#ffffff"), (1, "#8fb8e0")])
        return (poly([(2, 14), (8, 8), (22, 11), (23, 13), (8, 18)], body, stroke=INK, sw=1.5) +
                poly([(8, 11), (4, 2), (11, 9)], "#40d0ff", stroke=INK, sw=1) +
                poly([(8, 15), (4, 22), (11, 16)], "#40d0ff", stroke=INK, sw=1) +
                ellipse(15, 12, 3.5, 2, "#40e0ff"))
    return gfx.sprite(24, 24, b)


def meter_frame():
    def b(d):
        g = d.lin([(0, "#5a1830"), (1, "#200818")])
        edge = d.lin([(0, "#ffc0c8"), (1, "#a03048")])
        return (path("M8 2 L318 2 L318 30 L2 30 L2 8 Z", g, stroke=edge, sw=2) +
                rect(15, 12, 292, 10, "#100008") +
                text(160, 10, "BOSS", 9, fill="#ffd0d8", anchor="middle", weight="bold"))
    return gfx.sprite(320, 32, b)


def streak():
    def b(d):
        g = d.lin([(0, "#ffffff", 1), (0.3, "#a0e0ff", 0.95), (1, "#3060c0", 0.3)], x1=0, y1=1, x2=1, y2=0)
        return path("M2 26 L62 1 L63 4 L5 27 Z", g)
    return gfx.sprite(64, 28, b)


def enemy_orb(size, c1, c2, core="#ffffff"):
    def b(d):
        g = d.rad([(0, core), (0.45, c1), (1, c2)])
        return circle(size / 2, size / 2, size / 2 - 1, g, stroke="#ffffff", sw=1)
    return gfx.sprite(size, size, b)


def set2(out):
    P = []
    # 0: score plate left of the digits (digits start at x 120)
    def plate(d):
        g = d.lin([(0, "#ffffff"), (1, "#70c8ff")])
        bg = d.lin([(0, "#1a2a60", 0.95), (1, "#0a1030", 0.95)], x1=0, y1=0, x2=1, y2=0)
        return (path("M0 2 L104 2 L116 16 L104 30 L0 30 Z", bg, stroke="#5090d0", sw=2) +
                text(10, 25, "SCORE", 22, fill=g, stroke=INK, sw=3))
    P.append(("score plate", [gfx.sprite(118, 32, plate)]))
    for n in range(10):
        P.append(("score digit %d" % n, [outlined_digit(str(n), 32, 32, 34, "#ffffff", "#6fd0ff", INK, 30)]))
    P.append(("gauge frame", [gauge_frame()]))
    P.append(("gauge column low", [column(16, "#4080c0", "#183060")]))
    P.append(("gauge column ready", [column(16, "#a0f8ff", "#20a0e0")]))
    P.append(("gauge column upper", [column(25, "#fff0a0", "#ff8020")]))
    def pipf(d):
        return rect(0.5, 0.5, 35, 5, "#101830", stroke="#80a0d0", sw=1)
    P.append(("pip frame", [gfx.sprite(36, 6, pipf)]))
    P.append(("pip", [column(2, "#80ff80", "#20a020")]))
    P.append(("lives icon", [life_icon()]))
    for n in range(18, 30):
        P.append(("(unused)", [gfx.blank()]))
    for k in range(4):
        P.append(("item %s" % ["shot power", "gauge", "nothing", "bonus"][k], item(k)))
    labs = [("POWER UP!", "#ffd0a0", "#ff6030"), ("GAUGE UP!", "#d0f4ff", "#30a0ff"),
            ("NO LUCK", "#e0e0e8", "#8088a0"), ("BONUS!", "#fff4b0", "#ffa020")]
    for s, a, c in labs:
        P.append(("label " + s, [label(s, 96, 18, 15, a, c, sw=3)]))
    P.append(("small explosion", explosion_frames(64, 64, 8, 11)))
    P.append(("large explosion", explosion_frames(190, 190, 8, 23)))
    P.append(("hit spark", spark_frames()))
    def flash(d):
        g = d.rad([(0, "#ffffff", 1), (0.25, "#d0f4ff", 0.9), (0.6, "#60a0ff", 0.45), (1, "#2040a0", 0)])
        rays = "".join(poly([(80, 80), (80 + 80 * math.cos(a - 0.05), 80 + 80 * math.sin(a - 0.05)),
                             (80 + 80 * math.cos(a + 0.05), 80 + 80 * math.sin(a + 0.05))], "#c0e8ff",
                            extra='opacity="0.55"')
                       for a in [i * math.pi / 6 for i in range(12)])
        return circle(80, 80, 80, g) + rays
    P.append(("flash", [gfx.sprite(160, 160, flash, mode="add")]))
    for n in range(10):
        P.append(("time digit %d" % n, [outlined_digit(str(n), 18, 32, 26, "#e8ffe8", "#60c060", "#0a200a", 27)]))
    P.append(("combo label", [label("COMBO", 80, 24, 18, "#fff4c0", "#ff9030", sw=3)]))
    for n in range(53, 57):
        P.append(("(unused)", [gfx.blank()]))
    P.append(("boss life meter", [meter_frame()]))
    P.append(("boss life column", [gfx.sprite(1, 8, lambda d: rect(0, 0, 1, 8, d.lin([(0, "#ffe080"), (0.5, "#ff4030"), (1, "#901020")])))]))
    P.append(("(unused)", [gfx.blank()]))
    P.append(("revenge shot", [enemy_orb(16, "#ff7030", "#a01020", "#fff0a0")]))
    P.append(("opening streak", [streak()]))
    assert len(P) == 62
    gfx.write_sprite_set(out, *OUT2, P, "SPRITE_FIX1: head-up display, items, effects")
    gfx.contact_sheet(out + "/.contact/set2_fix1.png", "set 2 SPRITE_FIX1", P)


def warning_banner(n):
    frames = []
    for i in range(n):
        def b(d, i=i):
            W, H = 456, 168
            bg = d.lin([(0, "#400010", 0.92), (0.5, "#801030", 0.92), (1, "#400010", 0.92)])
            s = [rect(0, 24, W, 120, bg)]
            # hazard stripes top and bottom, moving
            stripes = []
            for k in range(-2, 24):
                x = k * 24 + (i * 6) % 24
                stripes.append(poly([(x, 0), (x + 12, 0), (x + 24, 20), (x + 12, 20)], "#ffc020"))
                stripes.append(poly([(x, 148), (x + 12, 148), (x + 24, 168), (x + 12, 168)], "#ffc020"))
            s.append(rect(0, 0, W, 20, "#201008"))
            s.append(rect(0, 148, W, 20, "#201008"))
            s.append(group("".join(stripes), 'clip-path="%s"' % d.clip(rect(0, 0, W, 20, "#000") + rect(0, 148, W, 20, "#000"))))
            g = d.lin([(0, "#ffffff"), (0.5, "#ffe0e0"), (1, "#ff6070")])
            s.append(text(W / 2, 100, "WARNING", 64, fill=g, anchor="middle", stroke="#300008", sw=6, spacing=6))
            s.append(text(W / 2, 134, "巨大な守護者が接近中", 22, fill="#ffd0d8", anchor="middle", stroke="#300008", sw=4))
            return "".join(s)
        frames.append(gfx.sprite(456, 168, b, repeat=2))
    return frames


STAGE_NAMES = ["真鍮の番人", "嵐の翠竜", "氷晶の魔女", "歯車の城塞", "黒星の女帝"]


def caption(k):
    def b(d):
        bg = d.lin([(0, "#101838", 0.9), (1, "#202c60", 0.9)], x1=0, y1=0, x2=1, y2=0)
        g = d.lin([(0, "#ffffff"), (1, "#a0d0ff")])
        return (path("M10 2 L294 2 L286 46 L2 46 Z", bg, stroke="#80b0ff", sw=2) +
                text(16, 32, "STAGE %d" % (k + 1), 20, fill="#ffd060", stroke=INK, sw=3) +
                text(284, 34, STAGE_NAMES[k], 24, fill=g, anchor="end", stroke=INK, sw=4))
    return gfx.sprite(296, 48, b)


def time_over():
    def b(d):
        g = d.lin([(0, "#ffffff"), (0.5, "#ffe8a0"), (1, "#ff8020")])
        bg = d.lin([(0, "#000000", 0), (0.2, "#201040", 0.85), (0.8, "#201040", 0.85), (1, "#000000", 0)], x1=0, y1=0, x2=1, y2=0)
        return (rect(0, 20, 416, 104, bg) +
                text(208, 88, "TIME OVER", 62, fill=g, anchor="middle", stroke="#200808", sw=6, spacing=4) +
                text(208, 116, "時間切れ", 20, fill="#ffe0c0", anchor="middle", stroke="#200808", sw=3))
    return gfx.sprite(416, 144, b)


def set3(out):
    P = [("(unused)", [gfx.blank()]) for _ in range(4)]
    P.append(("boss warning banner", warning_banner(4)))
    for k in range(5):
        P.append(("stage %d caption" % (k + 1), [caption(k)]))
    P.append(("time over caption", [time_over()]))
    gfx.write_sprite_set(out, *OUT3, P, "SPRITE_FIX2: banners and captions")
    gfx.contact_sheet(out + "/.contact/set3_fix2.png", "set 3 SPRITE_FIX2", P, scale=0.75)


def set4(out):
    P = [("small explosion", explosion_frames(96, 88, 8, 37, hot="#ffffe0", mid="#ffb040", cool="#d03010"))]
    def spark(d):
        g = d.rad([(0, "#ffffff"), (0.5, "#ffd080"), (1, "#ff6020", 0)])
        return circle(8, 8, 8, g)
    P.append(("ember", [gfx.sprite(16, 16, spark, mode="add")]))
    def part(d):
        g = d.rad([(0, "#ffffff"), (0.35, "#ffe0a0"), (0.7, "#ff8030", 0.6), (1, "#c02000", 0)])
        return circle(8, 8, 8, g)
    P.append(("burst particle", [gfx.sprite(16, 16, part, mode="add")]))
    gfx.write_sprite_set(out, *OUT4, P, "particles")
    gfx.contact_sheet(out + "/.contact/set4_particle.png", "set 4 particles", P)


def tasks():
    return [
        {"name": "set2_fix1", "fn": "set2", "outputs": list(OUT2), "cost": 3},
        {"name": "set3_fix2", "fn": "set3", "outputs": list(OUT3), "cost": 2},
        {"name": "set4_particle", "fn": "set4", "outputs": list(OUT4)},
    ]
