"""The five bosses (sprite sets 5 to 9): their bodies in every pose and the
bullets, minions, beams and flashes their attacks fire.  A boss stands at
its position's top-left and faces left, towards the player; the pictures
are laid over the hit rectangles of each pose so what is struck is what is
seen (the red weak point is part 0)."""
import math

from lib import gfx, hittable
from lib.shapes import Rand, circle, ellipse, group, path, poly, rect, regular, star, text

INK = "#120a10"


def outs(k):
    return ("images/sprites/boss%d.ini" % k, "images/sprites/boss%d.bmp" % k)


def rivets(x0, y0, x1, y1, step, r=1.8, fill="#fff0c0"):
    s = []
    x = x0
    while x <= x1 + 0.01:
        s.append(circle(x, y0, r, fill))
        if y1 != y0:
            s.append(circle(x, y1, r, fill))
        x += step
    return "".join(s)


def glow_orb(d, cx, cy, r, core, mid, edge, k=1.0):
    g = d.rad([(0, "#ffffff"), (0.3, core), (0.75, mid), (1, edge)])
    return (circle(cx, cy, r * 1.0, g, stroke=INK, sw=2) +
            ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.18, "#ffffff", extra='opacity="%g"' % (0.7 * k)))


def hurt_marks(d, boxes, seed):
    r = Rand(seed)
    s = []
    for (x0, y0, x1, y1) in boxes:
        for _ in range(3):
            x, y = r.uniform(x0, x1), r.uniform(y0, y1)
            s.append(poly(star(x, y, r.uniform(7, 12), 3, 6, rot=r.uniform(0, 60)), "#fff4b0"))
            s.append(path("M%g %g l%g %g l%g %g" % (x, y, r.uniform(-14, 14), r.uniform(6, 14),
                                                    r.uniform(-8, 8), r.uniform(4, 10)), "none", stroke="#201010", sw=2))
    return "".join(s)


# ------------------------------------------------------------- boss 1 ----
# The Brass Warden: a bronze guardian with a reactor in its belly.

def b1_body(d, pose, ph):
    dx = 30 if pose == 1 else 0
    brass = d.lin([(0, "#ffe8a0"), (0.45, "#c08a30"), (1, "#5a3810")], x1=0, y1=0, x2=1, y2=1)
    dark = d.lin([(0, "#8a6028"), (1, "#3a2008")])
    steel = d.lin([(0, "#d0d8e0"), (1, "#505868")])
    s = []
    # exhaust plume under the skirt
    pl = d.lin([(0, "#ffffff"), (0.5, "#80e0ff"), (0.8, "#3080ff", 0.7), (1, "#2060ff", 0.3)])
    s.append(path("M%g 470 Q%g %g %g 470 Z" % (140 + dx, 180 + dx, 500 + 10 * ph, 220 + dx), pl))
    # skirt / lower hull (part 3)
    s.append(path("M%g 330 L%g 330 L%g 478 Q%g 492 %g 478 Z" % (128 + dx, 232 + dx, 248 + dx, 180 + dx, 112 + dx),
                  brass, stroke=INK, sw=3))
    for k in range(4):
        y = 350 + k * 32
        s.append(path("M%g %g L%g %g" % (124 + dx - k * 3, y, 236 + dx + k * 3, y), "none", stroke="#5a3810", sw=2))
        s.append(rivets(130 + dx - k * 3, y + 6, 230 + dx + k * 3, y + 6, 20, 1.6))
    s.append(rect(150 + dx, 466, 60, 12, steel, rx=3, stroke=INK, sw=2))
    # waist ring with the reactor (part 0)
    s.append(rect(120 + dx, 250, 120, 80, dark, rx=14, stroke=INK, sw=3))
    s.append(rivets(130 + dx, 258, 230 + dx, 322, 20, 1.8))
    cr = 30 if pose != 1 else 24
    s.append(glow_orb(d, 180 + dx, 288, cr, "#ffd0a0", "#ff3020", "#600808"))
    s.append(circle(180 + dx, 288, cr + 5, "none", stroke="#ffe0a0", sw=2, extra='stroke-dasharray="5 4"'))
    # torso (part 2)
    s.append(path("M%g 90 L%g 90 L%g 150 L%g 244 L%g 244 L%g 150 Z" % (118 + dx, 242 + dx, 266 + dx, 236 + dx, 124 + dx, 94 + dx),
                  brass, stroke=INK, sw=3))
    s.append(path("M%g 100 L%g 236 M%g 130 L%g 130 M%g 190 L%g 190" % (180 + dx, 180 + dx, 104 + dx, 256 + dx, 112 + dx, 248 + dx),
                  "none", stroke="#6a4418", sw=2))
    s.append(rivets(110 + dx, 140, 250 + dx, 140, 14, 1.8))
    s.append(rivets(122 + dx, 230, 238 + dx, 230, 14, 1.8))
    # chest emblem
    s.append(poly(regular(180 + dx, 160, 18, 6), "#ffe080", stroke=INK, sw=2))
    s.append(circle(180 + dx, 160, 8, "#ff5030" if pose != 2 else "#ffffff"))
    # shoulders
    for sx in (-1, 1):
        cx = 180 + dx + sx * (78 if not (pose == 1 and sx > 0) else 70)
        s.append(ellipse(cx, 104, 34, 26, brass, stroke=INK, sw=3))
        s.append(rivets(cx - 24, 104, cx + 24, 104, 12, 2))
    # the cannon arm on the facing side, lowered when idle, raised to fire
    # raised to fire: level with the beam, whose line is 268 (its top at 244)
    ay = 236 if pose != 1 else 266
    ax0 = 4 if pose == 1 else 30
    s.append(path("M%g %g L%g %g" % (104 + dx, 110, 70 + dx * 0.5, ay - 30), "none", stroke="#3a2008", sw=18))
    s.append(path("M%g %g L%g %g" % (104 + dx, 110, 70 + dx * 0.5, ay - 30), "none", stroke=brass, sw=12))
    s.append(rect(ax0, ay - 16, 100 + dx * 0.5 - ax0, 32, steel, rx=6, stroke=INK, sw=3))
    s.append(rect(ax0 - 2, ay - 20, 16, 40, dark, rx=4, stroke=INK, sw=2))
    s.append(circle(ax0 + 4, ay, 7, "#c05828" if pose == 1 else "#402010"))
    # far arm, a shield
    s.append(path("M%g 110 L%g 200 L%g 250 L%g 200 Z" % (262 + dx, 290 + (dx and 6), 274 + dx * 0.6, 258 + dx * 0.8),
                  dark, stroke=INK, sw=3))
    # head (part 1): a great helm filling its rectangle, its visor slot set
    # low, so that where the boss stands the eye shows under the time display
    # and stays inside what a shot at the head strikes
    s.append(path("M%g 56 L%g 92" % (176 + dx, 176 + dx), "none", stroke="#3a2008", sw=22))
    s.append(path("M%g 56 L%g 14 Q%g -2 %g 14 L%g 56 Z" % (132 + dx, 138 + dx, 176 + dx, 214 + dx, 220 + dx), brass,
                  stroke=INK, sw=3))
    s.append(poly([(170 + dx, 30), (174 + dx, 2), (182 + dx, 2), (186 + dx, 30)], "#4a2c0c", stroke=INK, sw=2))
    s.append(rivets(144 + dx, 24, 208 + dx, 24, 16, 1.6))
    s.append(rect(140 + dx, 38, 60, 14, "#200808", rx=6))
    eye = "#ff4030" if pose != 2 else "#ffffff"
    s.append(rect(144 + dx, 41, 30 + 6 * ph, 8, eye, rx=4))
    if pose == 1:
        for k in range(3):
            s.append(rect(140 + dx, 196 + k * 12, 80, 5, "#ffb040", rx=2))
        s.append(rect(140 + dx, 38, 60, 14, "#ffe080", rx=6, extra='opacity="0.9"'))
        s.append(rect(144 + dx, 41, 52, 8, "#ffffff", rx=4))
        for sx in (-1, 1):
            for k in range(3):
                s.append(circle(180 + dx + sx * (74 + k * 6), 70 - k * 14 - ph * 4, 7 + k * 3, "#e8e0d8", extra='opacity="0.9"'))
    if pose == 2:
        s.append(hurt_marks(d, [(110, 100, 250, 230), (120, 340, 240, 460)], 5))
    return "".join(s)


def b1_falling(d):
    # a brass anchor block dropped from above; 192 wide, centred on the kept x
    g = d.lin([(0, "#ffe8a0"), (0.5, "#b07828"), (1, "#4a2c08")], x1=0, y1=0, x2=1, y2=0)
    s = [path("M84 0 L108 0 L108 250 L84 250 Z", "#6a4418", stroke=INK, sw=2)]
    s.append(path("M10 250 L182 250 L150 370 L96 396 L42 370 Z", g, stroke=INK, sw=3))
    s.append(rivets(30, 268, 162, 268, 22, 2.2))
    s.append(path("M96 290 L96 380", "none", stroke="#3a2008", sw=3))
    for k in range(6):
        s.append(rect(86, 10 + k * 40, 20, 16, "#a07030", stroke=INK, sw=1.5, rx=3))
    return "".join(s)


# ------------------------------------------------------------- boss 2 ----
# The Storm Jade Dragon: a winged serpent of green scales.

def scales(d, pts, w, fill, edge, step=14):
    s = []
    for i in range(len(pts) - 1):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        seg = math.hypot(x1 - x0, y1 - y0)
        n = max(1, int(seg // step))
        for k in range(n):
            t = k / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            s.append(ellipse(x, y, w * 0.5, w * 0.42, fill, stroke=edge, sw=1.5))
    return "".join(s)


def dragon_head(d, x, y, scale, open_, hurt, facing=-1):
    g = d.lin([(0, "#c8ffd8"), (0.5, "#30b070"), (1, "#0a4030")])
    s = []
    t = 'transform="translate(%g %g) scale(%g %g)"' % (x, y, scale * -facing, scale)
    jaw = 16 if open_ else 4
    body = [path("M0 0 Q-20 -26 -60 -18 L-92 -6 Q-100 0 -92 6 L-60 %g Q-20 24 0 14 Z" % (10 + jaw), g, stroke=INK, sw=3)]
    if open_:
        body.append(path("M-90 2 L-58 2 L-60 %g Z" % (8 + jaw), "#ff8060"))
        body.append(circle(-86, 4 + jaw * 0.3, 6, "#ffffa0"))
    body.append(path("M-30 -20 L-2 -44 L-14 -18 Z", "#e0ffe8", stroke=INK, sw=2))
    body.append(path("M-44 -18 L-26 -38 L-30 -16 Z", "#e0ffe8", stroke=INK, sw=2))
    body.append(ellipse(-50, -8, 8, 5, "#ffffff" if hurt else "#ffe040", stroke=INK, sw=1.5))
    body.append(ellipse(-52, -8, 2.5, 4, INK))
    body.append(path("M-70 -12 Q-80 -20 -96 -22", "none", stroke="#b0ffd0", sw=2))
    s.append(group("".join(body), t))
    return "".join(s)


def wing(d, x, y, span, lift, flip=1):
    mem = d.lin([(0, "#60e0b0", 0.95), (1, "#105848", 0.95)])
    bone = "#d8ffe8"
    pts = [(x, y)]
    tips = []
    for k in range(4):
        a = math.radians(-150 + k * 28 + lift)
        tips.append((x + span * math.cos(a) * flip * -1, y + span * math.sin(a)))
    d_ = "M%g %g " % (x, y) + " ".join("L%g %g Q%g %g %g %g" % (
        tx, ty, (tx + x) / 2 + 6, (ty + y) / 2 + 18, x + (tx - x) * 0.4, y + (ty - y) * 0.4 + 10) for tx, ty in tips) + " Z"
    s = [path(d_, mem, stroke=INK, sw=2.5)]
    for tx, ty in tips:
        s.append(path("M%g %g L%g %g" % (x, y, tx, ty), "none", stroke=bone, sw=3))
    return "".join(s)


def dragon_head2(d, x, y, sc, open_, hurt, rot=0):
    """Facing left; (x, y) is the back of the jaw."""
    g = d.lin([(0, "#d8ffe0"), (0.5, "#3cc080"), (1, "#0a4a34")])
    jaw = 14 if open_ else 3
    s = []
    # mane behind the head
    s.append(path("M8 -22 Q30 -40 40 -10 Q44 10 30 26 Q20 6 8 14 Z", "#e8f8d0", stroke=INK, sw=2))
    # horns swept back
    s.append(path("M-18 -22 Q0 -52 30 -58 Q8 -40 -4 -18 Z", "#fff8e0", stroke=INK, sw=2))
    s.append(path("M-34 -18 Q-26 -40 -6 -48 Q-20 -30 -22 -14 Z", "#fff8e0", stroke=INK, sw=2))
    # lower jaw, then the skull with its long snout
    s.append(path("M6 6 Q-30 %g -78 %g L-80 %g Q-40 %g 2 16 Z" % (14 + jaw, 6 + jaw, 14 + jaw, 24 + jaw), g, stroke=INK, sw=2.5))
    if open_:
        s.append(path("M-76 %g Q-40 %g -8 4 Q-40 0 -80 -2 Z" % (4 + jaw * 0.5, 8 + jaw), "#c02838"))
        for k in range(5):
            s.append(poly([(-72 + k * 12, -1), (-66 + k * 12, -1), (-69 + k * 12, 6)], "#ffffff"))
        s.append(circle(-80, 4 + jaw * 0.4, 7, "#fff8b0"))
    s.append(path("M10 -6 Q4 -28 -30 -24 Q-60 -20 -86 -8 Q-94 -2 -86 2 L-40 2 Q-10 8 10 8 Z", g, stroke=INK, sw=2.5))
    s.append(ellipse(-84, -6, 3, 2, INK))
    s.append(path("M-60 -20 Q-48 -26 -36 -22", "none", stroke="#0a4a34", sw=3))
    s.append(ellipse(-40, -12, 8, 5, "#ffffff" if hurt else "#fff040", stroke=INK, sw=1.5))
    if not hurt:
        s.append(ellipse(-41, -12, 2.2, 4.5, INK))
    else:
        s.append(path("M-46 -16 L-34 -8 M-46 -8 L-34 -16", "none", stroke=INK, sw=2))
    # whiskers
    s.append(path("M-82 2 Q-100 20 -110 10 M-80 -8 Q-100 -24 -112 -18", "none", stroke="#d0ffe0", sw=2))
    return group("".join(s), 'transform="translate(%g %g) rotate(%g) scale(%g)"' % (x, y, rot, sc))


def b2_body(d, pose, ph):
    from art import serpent
    fill = d.lin([(0, "#a8ffd0"), (0.45, "#2ea870"), (1, "#0a3a2a")], x1=0, y1=0, x2=1, y2=1)
    belly = "#eef4c0"
    spine = "#e0ffe8"
    mem = d.lin([(0, "#70f0c0", 1), (1, "#105848", 1)])
    bone = "#e8ffe8"
    flap = 8 * ph
    s = []
    if pose == 0:
        s.append(serpent.wing(d, (238, 146), (262, 70 - flap), [(318, 60), (300, 20 - flap), (250, 10 - flap), (200, 24 - flap)], mem, bone, INK))
        body, c, n = serpent.body(d, [(96, 176), (150, 150), (230, 150), (280, 200), (230, 252), (150, 262), (110, 300),
                                      (124, 380), (104, 440), (116, 478)], 52, 8, fill, belly, spine, INK, belly_side=-1, wm=84, peak=0.3)
        s.append(body)
        s.append(serpent.wing(d, (200, 150), (176, 66 - flap), [(150, 30 - flap), (104, 40 - flap), (70, 78 - flap), (64, 120)], mem, bone, INK))
        s.append(dragon_head2(d, 104, 180, 1.0, False, False))
    elif pose == 1:
        # reared up and coiled, the head lowered to breathe from (136, 374)
        s.append(serpent.wing(d, (200, 100), (236, 52 - flap), [(262, 60), (250, 20 - flap), (214, 8), (176, 20 - flap)], mem, bone, INK))
        tail, _, _ = serpent.body(d, [(236, 250), (250, 330), (236, 420), (196, 470), (150, 494)], 40, 6, fill, belly, spine, INK)
        s.append(tail)
        body, c, n = serpent.body(d, [(212, 396), (200, 330), (140, 250), (200, 170), (190, 100), (150, 70)], 46, 50,
                                  fill, belly, spine, INK, belly_side=1, wm=84, peak=0.55)
        s.append(body)
        s.append(serpent.wing(d, (170, 104), (120, 52 - flap), [(96, 20), (70, 40 - flap), (58, 90), (70, 140)], mem, bone, INK))
        s.append(dragon_head2(d, 226, 384, 1.05, True, False, rot=-6))
    elif pose == 2:
        # recoiling upright from the blow
        s.append(serpent.wing(d, (222, 150), (268, 96), [(276, 170), (262, 220), (240, 240)], mem, bone, INK))
        body, c, n = serpent.body(d, [(200, 110), (224, 180), (176, 260), (236, 340), (190, 410), (214, 454)], 52, 8,
                                  fill, belly, spine, INK, wm=82, peak=0.35)
        s.append(body)
        s.append(serpent.wing(d, (176, 160), (120, 110), [(112, 190), (130, 236), (160, 252)], mem, bone, INK))
        s.append(dragon_head2(d, 214, 112, 1.0, True, True, rot=28))
        s.append(hurt_marks(d, [(150, 150, 250, 420)], 9))
    else:
        # pose 3, the swoop: head thrust forward at the left, wings high, tail low
        s.append(serpent.wing(d, (196, 196), (238, 90 - flap), [(256, 120), (250, 60 - flap), (220, 20 - flap), (180, 26 - flap)], mem, bone, INK))
        body, c, n = serpent.body(d, [(90, 246), (150, 236), (210, 230), (224, 290), (180, 360), (206, 440), (170, 510), (150, 550)],
                                  50, 6, fill, belly, spine, INK, belly_side=-1, wm=80, peak=0.3)
        s.append(body)
        s.append(serpent.wing(d, (160, 220), (124, 110 - flap), [(150, 40 - flap), (104, 30 - flap), (64, 70 - flap), (60, 140)], mem, bone, INK))
        s.append(dragon_head2(d, 104, 244, 0.95, True, False, rot=-4))
    return "".join(s)


# ------------------------------------------------------------- boss 3 ----
# The Ice Crystal Witch: a robed sorceress grown out of violet ice.

def crystal(cx, cy, w, h, fill, edge="#f0f8ff", rot=0):
    pts = [(0, -h / 2), (w / 2, -h / 6), (w / 3, h / 2), (-w / 3, h / 2), (-w / 2, -h / 6)]
    return group(poly(pts, fill, stroke=edge, sw=1.5) +
                 path("M0 %g L0 %g M0 %g L%g %g" % (-h / 2, h / 2, -h / 2, w / 3, h / 2), "none", stroke=edge, sw=1,
                      extra='opacity="0.6"'),
                 'transform="translate(%g %g) rotate(%g)"' % (cx, cy, rot))


def witch(d, hx, hy, body_box, arms, pose, ph, hurt=False, tilt=0):
    robe = d.lin([(0, "#e8e0ff"), (0.45, "#8060d0"), (1, "#281860")])
    ice = d.lin([(0, "#ffffff"), (0.5, "#a0e0ff"), (1, "#5070e0")])
    x0, y0, x1, y1 = body_box
    s = []
    # the robe, a long bell
    cx = (x0 + x1) / 2
    s.append(path("M%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
        cx - 24, y0, x0 - 10, (y0 + y1) / 2, x0, y1, x1, y1, x1 + 10, (y0 + y1) / 2, cx + 24, y0), robe, stroke=INK, sw=3))
    r = Rand(31 + pose)
    for k in range(9):
        px = r.uniform(x0 + 10, x1 - 10)
        py = r.uniform((y0 + y1) / 2, y1 - 10)
        cw, ch, rot = r.uniform(14, 26), r.uniform(30, 56), r.uniform(-20, 20)
        s.append(crystal(px, min(py, y1 - ch / 2 - 6), cw, ch, ice, rot=rot))
    s.append(path("M%g %g L%g %g" % (cx, y0 + 10, cx, y1 - 20), "none", stroke="#e0d8ff", sw=2, extra='opacity="0.7"'))
    # arms: list of (shoulder, hand)
    for (sx, sy), (hx2, hy2) in arms:
        s.append(path("M%g %g Q%g %g %g %g" % (sx, sy, (sx + hx2) / 2, max(sy, hy2) + 20, hx2, hy2), "none", stroke=INK, sw=16))
        s.append(path("M%g %g Q%g %g %g %g" % (sx, sy, (sx + hx2) / 2, max(sy, hy2) + 20, hx2, hy2), "none", stroke="#9070e0", sw=11))
        s.append(circle(hx2, hy2, 8, "#f0e8ff", stroke=INK, sw=2))
    # head and crown
    face = d.lin([(0, "#ffffff"), (1, "#c8d0ff")])
    s.append(group(
        ellipse(0, 0, 22, 28, face, stroke=INK, sw=2.5) +
        path("M-24 -6 Q-30 40 -8 60 M24 -6 Q30 40 8 60", "none", stroke="#c0e8ff", sw=6) +
        path("M-14 -2 l10 3 M4 1 l10 -3", "none", stroke="#300a50", sw=3) +
        (path("M-14 10 l8 -4 l-8 -4 M14 10 l-8 -4 l8 -4", "none", stroke="#300a50", sw=2) if hurt else
         ellipse(-8, 6, 4, 3, "#6040ff") + ellipse(8, 6, 4, 3, "#6040ff")) +
        path("M-6 18 Q0 22 6 18", "none", stroke="#80204a", sw=2) +
        "".join(crystal(-26 + k * 13, -36 - (12 - abs(k - 2) * 6), 10, 26 + (12 - abs(k - 2) * 6), ice) for k in range(5)),
        'transform="translate(%g %g) rotate(%g)"' % (hx, hy, tilt)))
    return "".join(s)


def b3_body(d, pose, ph):
    s = []
    halo = "#b0a0ff"
    if pose == 0:
        s.append(circle(226, 60, 50 + 3 * ph, "none", stroke=halo, sw=2, extra='stroke-dasharray="4 6"'))
        s.append(witch(d, 144, 134, (140, 176, 300, 472), [((190, 200), (134, 252)), ((260, 200), (294, 260))], 0, ph))
        s.append(crystal(228, 60, 70, 60, d.lin([(0, "#ffffff"), (1, "#8080ff")])))
        s.append(glow_orb(d, 224, 288, 18, "#e0f0ff", "#6080ff", "#201060"))
    elif pose == 1:
        # arms flung wide under a fan of ice wings; the orb at her breast fires
        # frosted rather than lit, so that only what a shot strikes shines
        fan = d.lin([(0, "#d0dcf8"), (0.5, "#90b4ec"), (1, "#5050d0")])
        for k in range(9):
            a = math.radians(-170 + k * 20)
            L = 150 if k % 2 == 0 else 120
            s.append(crystal(224 + math.cos(a) * L * 0.6, 150 + math.sin(a) * L * 0.45, 30, L * 0.7, fan,
                             rot=math.degrees(a) + 90))
        s.append(witch(d, 212, 50, (130, 288, 312, 486), [((196, 120), (108, 240)), ((252, 120), (346, 240))], 1, ph))
        s.append(path("M186 96 L262 96 L270 200 L250 290 L198 290 L178 200 Z", d.lin([(0, "#d8d0ff"), (1, "#4a3aa0")]),
                      stroke=INK, sw=3))
        s.append(path("M104 232 Q160 212 224 236 Q288 212 352 232 L352 268 Q288 252 224 276 Q160 252 104 268 Z",
                      d.lin([(0, "#b0a0ff"), (1, "#30206a")]), stroke=INK, sw=2.5))
        for x in (112, 340):
            s.append(crystal(x, 250, 16, 34, "#e0f0ff"))
        s.append(glow_orb(d, 224, 258, 30 + 3 * ph, "#ffffff", "#80c0ff", "#3030a0"))
        for k in range(8):
            a = k * math.pi / 4 + ph * 0.2
            s.append(crystal(224 + 46 * math.cos(a), 258 + 22 * math.sin(a), 10, 18, "#d0e8ff"))
    elif pose == 2:
        s.append(witch(d, 288, 130, (92, 168, 288, 480), [((150, 200), (98, 176)), ((250, 200), (300, 170))], 2, ph,
                       hurt=True, tilt=18))
        s.append(crystal(200, 56, 150, 60, d.lin([(0, "#ffffff"), (1, "#8080ff")]), rot=10))
        s.append(hurt_marks(d, [(100, 200, 280, 440)], 13))
    else:
        # pose 3: a spire of ice with the witch's face set in its crown
        ice = d.lin([(0, "#ffffff"), (0.5, "#90c0ff"), (1, "#3040b0")], x1=0, y1=0, x2=1, y2=1)
        s.append(poly([(224, 130), (352, 300), (300, 528), (148, 528), (96, 300)], ice, stroke=INK, sw=3))
        r = Rand(77)
        for k in range(16):
            s.append(crystal(r.uniform(120, 330), r.uniform(170, 500), r.uniform(20, 40), r.uniform(40, 90),
                             d.lin([(0, "#ffffff"), (1, "#6070ff")]), rot=r.uniform(-25, 25)))
        s.append(glow_orb(d, 224, 300, 34 + 4 * ph, "#ffffff", "#a0e0ff", "#4040c0"))
        s.append(poly([(286, 110), (314, 110), (270, 200), (236, 190)], d.lin([(0, "#ffffff"), (1, "#7080e0")]), stroke=INK, sw=2.5))
        s.append(ellipse(300, 84, 26, 40, d.lin([(0, "#ffffff"), (1, "#c8d0ff")]), stroke=INK, sw=2.5))
        s.append(ellipse(292, 86, 4, 3, "#ff40a0") + ellipse(308, 86, 4, 3, "#ff40a0"))
        for k in range(5):
            s.append(crystal(276 + k * 12, 46, 10, 30, "#e0f0ff"))
    return "".join(s)


# ------------------------------------------------------------- boss 4 ----
# The Gear Citadel: a walking fortress of steel and clockwork.

def gear(cx, cy, r, teeth, fill, rot=0, hub="#402020", pin="#d0d0d0"):
    pts = []
    for i in range(teeth * 2):
        a = math.radians(rot + 180.0 * i / teeth)
        rr = r if i % 2 == 0 else r * 0.82
        a2 = a + math.radians(180.0 / teeth) * 0.5
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        pts.append((cx + rr * math.cos(a2), cy + rr * math.sin(a2)))
    return (poly(pts, fill, stroke=INK, sw=2) + circle(cx, cy, r * 0.45, hub, stroke=INK, sw=2) +
            circle(cx, cy, r * 0.15, pin))


def b4_body(d, pose, ph):
    steel = d.lin([(0, "#e8eef8"), (0.5, "#8890a8"), (1, "#30384a")], x1=0, y1=0, x2=1, y2=0)
    red = d.lin([(0, "#ff9080"), (1, "#901818")])
    brass = d.lin([(0, "#ffe8a0"), (1, "#906020")])
    s = []
    x0 = {0: 128, 1: 128, 2: 112, 3: 136, 4: 144}[pose]
    x1 = {0: 304, 1: 312, 2: 288, 3: 312, 4: 336}[pose]
    bot = {0: 456, 1: 456, 2: 464, 3: 464, 4: 440}[pose]
    cx = (x0 + x1) / 2
    rot = ph * 15
    # legs / tower base (part 2); leaning back (poses 2 and 4) the lower
    # tower steps in on the facing side, to the left edge of its part
    xl = {2: 160, 4: 184}.get(pose, x0)
    if xl == x0:
        s.append(path("M%g 200 L%g 200 L%g %g L%g %g Z" % (x0 + 6, x1 - 6, x1 + 4, bot - 10, x0 - 4, bot - 10), steel,
                      stroke=INK, sw=3))
    else:
        s.append(path("M%g 200 L%g 200 L%g %g L%g %g L%g 312 L%g 300 Z" % (
            x0 + 6, x1 - 6, x1 + 4, bot - 10, xl + 2, bot - 10, xl + 2, x0 + 4), steel, stroke=INK, sw=3))
    for k in range(5):
        y = 226 + k * (bot - 250) / 5
        left = xl if y + 16 > 304 else x0
        s.append(rect(left + 14, y, x1 - left - 28, 16, "#202838", stroke="#a0a8c0", sw=1))
        for j in range(int((x1 - left - 40) // 22)):
            s.append(rect(left + 20 + j * 22, y + 4, 10, 8, "#ffd060" if (j + k + int(ph)) % 3 else "#ff6040"))
    s.append(rect(xl - 10, bot - 14, x1 - xl + 20, 14, "#404858", rx=4, stroke=INK, sw=2))
    s.append(gear(xl + 10, bot - 10, 18, 10, brass, rot))
    s.append(gear(x1 - 10, bot - 10, 18, 10, brass, -rot))
    # the great gear band (part 0)
    s.append(rect(x0, 120, x1 - x0, 80, d.lin([(0, "#504050"), (1, "#201820")]), rx=10, stroke=INK, sw=3))
    # in overdrive the heat sits in the core on the facing side: the great
    # gear beside it, where no shot strikes, runs dark
    if pose == 3:
        red = d.lin([(0, "#b04840"), (1, "#501010")])
    s.append(gear(cx, 160, 38, 14, red, rot, hub="#ffe0a0"))
    s.append(gear(cx - 62, 160, 22, 10, brass, -rot * 1.6))
    s.append(gear(cx + 62, 160, 22, 10, brass, -rot * 1.6))
    # the keep on top (part 1) with battlements and a clock face
    top = 24 if pose != 2 else 40
    s.append(path("M%g 120 L%g %g L%g %g L%g 120 Z" % (x0 + 4, x0 + 14, top + 14, x1 - 14, top + 14, x1 - 4), steel, stroke=INK, sw=3))
    for j in range(6):
        bx = x0 + 14 + j * (x1 - x0 - 44) / 5
        s.append(rect(bx, top, 16, 16, steel, stroke=INK, sw=2))
    s.append(circle(cx, top + 58, 26, "#f8f0d8", stroke=INK, sw=3))
    s.append(path("M%g %g L%g %g M%g %g L%g %g" % (cx, top + 58, cx, top + 40, cx, top + 58,
                                                   cx + 14 * math.cos(ph), top + 58 + 14 * math.sin(ph)), "none", stroke=INK, sw=3))
    s.append(rect(cx - 40, top + 30, 14, 20, "#ffd060", stroke=INK, sw=1.5))
    s.append(rect(cx + 26, top + 30, 14, 20, "#ffd060", stroke=INK, sw=1.5))
    # the cannon arm on the facing side: shouldered, or thrust out to (40, 192)
    if pose == 1:
        # the charge glows in the breech, the weak point (part 0), not at the muzzle
        s.append(rect(72, 180, x0 - 60, 40, steel, rx=6, stroke=INK, sw=3))
        s.append(rect(66, 176, 20, 48, "#303848", rx=4, stroke=INK, sw=2))
        s.append(circle(70, 200, 12, "#602010", stroke=INK, sw=2))
        s.append(circle(106, 200, 12, "#ffb040", stroke=INK, sw=2))
    else:
        s.append(rect(x0 - 60, 176, 70, 34, steel, rx=6, stroke=INK, sw=3))
        s.append(rect(x0 - 70, 172, 16, 42, "#303848", rx=4, stroke=INK, sw=2))
        s.append(circle(x0 - 66, 193, 8, "#602010"))
    if pose == 4:
        # hatches open, the drone bay glowing
        s.append(rect(144, 144, 56, 88, "#100810", rx=6, stroke="#ffd060", sw=3))
        s.append(glow_orb(d, 172, 188, 20 + 2 * ph, "#ffffff", "#ffb040", "#802000"))
    if pose == 3:
        s.append(glow_orb(d, 164, 160, 24 + 2 * ph, "#ffffff", "#ff6040", "#600000"))
    if pose == 2:
        s.append(hurt_marks(d, [(x0 + 10, 50, x1 - 10, 440)], 21))
    # steam
    for k in range(3):
        s.append(circle(x1 - 20 - k * 10, top - 8 - k * 10 - ph * 3, 8 + k * 3, "#d8dce8", extra='opacity="0.85"'))
    return "".join(s)


# ------------------------------------------------------------- boss 5 ----
# The Black Star Empress: a queen of night with a dark sun behind her.

def empress(d, ph, pose, hurt=False):
    """The empress in the idle frame's coordinates: her head at (128, 44)."""
    robe = d.lin([(0, "#9070a8"), (0.45, "#3a1c48"), (1, "#0a0410")])
    gold = d.lin([(0, "#fff4c0"), (1, "#b08020")])
    hair = d.lin([(0, "#5a3a80"), (1, "#10061c")])
    hx, hy = (128, 44) if pose != 1 else (124, 60)
    s = []
    # long hair behind, flowing to the right
    s.append(path("M%g %g Q%g %g %g %g Q%g %g %g %g Q%g %g %g %g Z" % (
        hx - 24, hy - 14, hx - 40, hy + 80, hx + 20, hy + 170, hx + 90, hy + 200, hx + 150, hy + 150,
        hx + 30, hy + 120, hx + 26, hy - 20), hair, stroke=INK, sw=2))
    # the high fan collar
    s.append(path("M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (hx - 40, hy + 40, hx - 60, hy - 40, hx, hy - 30,
                                                        hx + 60, hy - 40, hx + 40, hy + 40), d.lin([(0, "#c090ff"), (1, "#301050")]),
                  stroke="#ffd070", sw=2.5))
    # gown: bodice, then a wide skirt with a scalloped hem
    hem = "".join("Q%g 458 %g 440 " % (146 + 28 * k + 14, 146 + 28 * (k + 1)) for k in range(5))
    # a violet rim keeps the dark gown apart from the night behind her
    s.append(path("M176 %g L244 %g L258 220 Q300 330 292 440 L146 440 Q130 330 162 220 Z" % (hy + 54, hy + 54), robe,
                  stroke="#c890ff", sw=3))
    s.append(path("M146 440 " + hem + "L292 440 Z", "#2a1038", stroke="#c890ff", sw=2))
    for k in range(4):
        x = 180 + k * 22
        s.append(path("M%g 230 Q%g 330 %g 436" % (x, x - 8 + k * 5, x - 16 + k * 10), "none", stroke="#6a4a88", sw=2))
    s.append(path("M176 %g L244 %g L236 220 L184 220 Z" % (hy + 54, hy + 54), d.lin([(0, "#5a3070"), (1, "#200a30")]),
                  stroke="#ffd070", sw=2))
    s.append(path("M210 %g L210 436" % (hy + 60), "none", stroke=gold, sw=3))
    for k in range(5):
        s.append(poly(star(210, hy + 100 + k * 60, 7, 3, 4), "#ffe0a0"))
    # arms; the attack pose spreads them out to the staff's end at (32, 120)
    arm = "#e0c8f0"
    if pose == 1:
        s.append(path("M182 %g Q110 130 40 122" % (hy + 64), "none", stroke=INK, sw=13))
        s.append(path("M182 %g Q110 130 40 122" % (hy + 64), "none", stroke=arm, sw=9))
        s.append(path("M240 %g Q300 150 334 148" % (hy + 64), "none", stroke=INK, sw=13))
        s.append(path("M240 %g Q300 150 334 148" % (hy + 64), "none", stroke=arm, sw=9))
        s.append(path("M18 136 L130 112", "none", stroke=gold, sw=6))
        s.append(poly(star(30, 134, 22, 8, 4, rot=ph * 20), "#fff0ff", stroke="#ff60c0", sw=2))
    else:
        for a, b2 in (("M182 %g Q120 200 150 262", ""), ("M240 %g Q292 200 264 262", "")):
            s.append(path(a % (hy + 64), "none", stroke=INK, sw=13))
            s.append(path(a % (hy + 64), "none", stroke=arm, sw=9))
        s.append(path("M96 150 L142 336", "none", stroke=gold, sw=6))
        # unlit until she raises it: at rest it stands outside what a shot strikes
        s.append(poly(star(94, 144, 24, 8, 4, rot=ph * 20), "#b8a0d0", stroke="#ff60c0", sw=2))
    # head and crown (part 0)
    face = d.lin([(0, "#ffffff"), (1, "#e8d0ec")])
    s.append(ellipse(hx, hy + 6, 21, 27, face, stroke=INK, sw=2.5))
    s.append(path("M%g %g Q%g %g %g %g Q%g %g %g %g" % (hx - 22, hy + 4, hx - 10, hy - 26, hx + 6, hy - 22,
                                                      hx + 24, hy - 16, hx + 22, hy + 8), hair, stroke=INK, sw=1.5))
    if hurt:
        s.append(path("M%g %g l8 4 l-8 4 M%g %g l-8 4 l8 4" % (hx - 14, hy + 4, hx + 14, hy + 4), "none", stroke="#300a50", sw=2.5))
        s.append(ellipse(hx, hy + 22, 5, 4, "#801030"))
    else:
        s.append(path("M%g %g q5 -4 10 0 M%g %g q5 -4 10 0" % (hx - 14, hy + 6, hx + 4, hy + 6), "none", stroke="#300a50", sw=2))
        s.append(ellipse(hx - 9, hy + 9, 3.5, 2.5, "#ff2060") + ellipse(hx + 9, hy + 9, 3.5, 2.5, "#ff2060"))
        s.append(path("M%g %g Q%g %g %g %g" % (hx - 6, hy + 21, hx, hy + 24, hx + 6, hy + 21), "none", stroke="#a01040", sw=2))
    s.append(poly([(hx - 24, hy - 18), (hx - 18, hy - 46), (hx - 8, hy - 26), (hx, hy - 54), (hx + 8, hy - 26),
                   (hx + 18, hy - 46), (hx + 24, hy - 18)], gold, stroke=INK, sw=2))
    s.append(circle(hx, hy - 30, 5, "#ff2080"))
    return "".join(s)


def b5_body(d, pose, ph):
    s = []
    if pose in (0, 1):
        sun = d.rad([(0, "#000000"), (0.7, "#200830"), (0.85, "#ff60c0"), (1, "#400040", 0.0)])
        s.append(circle(230, 180, 120 + 4 * ph, sun))
        s.append(poly(star(230, 180, 150 + 4 * ph, 100, 8, rot=ph * 10), "none", stroke="#ffb0ff", sw=2))
        # wings of night across the span of part 2
        wy = 300 if pose == 0 else 270
        for sx in (-1, 1):
            pts = [(210, wy - 30)]
            for k in range(5):
                pts.append((210 + sx * (40 + k * 34), wy - 40 + k * 18 + (k % 2) * 18))
            pts.append((210 + sx * 30, wy + 60))
            s.append(poly(pts, d.lin([(0, "#4a2a68"), (1, "#0a0010")]), stroke="#c080ff", sw=2))
        s.append(empress(d, ph, pose))
    elif pose == 2:
        # thrown back by the blow: the whole figure tips about her hem, her head
        # (the weak point) flung up into the top right corner
        sun = d.rad([(0, "#000000"), (0.7, "#300830"), (0.85, "#ffffff"), (1, "#400040", 0.0)])
        s.append(circle(270, 200, 110, sun))
        s.append(group(empress(d, ph, 0, hurt=True), 'transform="translate(30 2) rotate(24 219 450) scale(0.92)"'))
        s.append(hurt_marks(d, [(190, 120, 320, 440)], 29))
    return "".join(s)


def b5_core(d, ph):
    # pose 3: the empress folded into her black star; the ring gathers at (60, 59)
    g = d.rad([(0, "#000000"), (0.55, "#300840"), (0.8, "#ff60d0"), (1, "#ffffff")])
    s = [poly(star(64, 56, 54, 26, 8, rot=ph * 12), d.lin([(0, "#ffd0ff"), (1, "#8020a0")]), stroke=INK, sw=2)]
    s.append(circle(64, 56, 30, g, stroke="#ffffff", sw=2))
    s.append(rect(56, 10, 16, 92, d.lin([(0, "#fff0ff"), (1, "#ff60c0")]), rx=8, stroke=INK, sw=2))
    s.append(circle(64, 56, 6, "#ffffff"))
    return "".join(s)


# --------------------------------------------------------- projectiles ----

def bullet(size, c1, c2, core="#ffffff", shape="orb"):
    """Enemy bullets: a white core, a saturated rim and a dark outline, so
    they read on light and dark backgrounds alike."""
    def b(d):
        g = d.rad([(0, core), (0.4, core), (0.55, c1), (1, c2)])
        h = size / 2

        def shp(r, fill, stroke, sw):
            if shape == "orb":
                return circle(h, h, r, fill, stroke=stroke, sw=sw)
            if shape == "diamond":
                return poly([(h, h - r), (h + r, h), (h, h + r), (h - r, h)], fill, stroke=stroke, sw=sw)
            if shape == "star":
                return poly(star(h, h, r, r * 0.5, 5), fill, stroke=stroke, sw=sw)
            return ellipse(h, h, r, r * 0.45, fill, stroke=stroke, sw=sw)
        return shp(h - 1.2, g, "#10000a", 2.2) + shp(h - 2.6, "none", "#ffffff", 0.8)
    return gfx.sprite(size, size, b)


def glow_bullet(size, c1, c2):
    def b(d):
        g = d.rad([(0, "#ffffff"), (0.35, c1), (1, c2, 0)])
        return circle(size / 2, size / 2, size / 2, g)
    return gfx.sprite(size, size, b, mode="add")


def minion(kind, size, frames=2):
    out = []
    for i in range(frames):
        def b(d, i=i):
            h = size / 2
            if kind == "drone":  # brass drone with a spinning rotor
                g = d.lin([(0, "#ffe8a0"), (1, "#805010")])
                return (ellipse(h, h + 2, h - 3, h * 0.55, g, stroke=INK, sw=2) +
                        circle(h - 4, h + 2, h * 0.25, "#ff5030", stroke=INK, sw=1.5) +
                        ellipse(h, 5, h - 4 - 6 * (i % 2), 3, "#e0e8f0", stroke=INK, sw=1))
            if kind == "wyrm":  # a small green wyrmling
                g = d.lin([(0, "#b0ffd0"), (1, "#107040")])
                return (path("M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (2, h, h, 2 + 4 * i, size - 2, h - 4, h, size - 2 - 4 * i, 2, h),
                             g, stroke=INK, sw=2) + circle(h * 0.6, h - 2, 2.5, "#ffe040") +
                        path("M%g %g l10 -8 l-2 10 Z" % (h, h - 4), "#e0ffe8", stroke=INK, sw=1))
            if kind == "shard":  # violet ice shard with an eye of light
                g = d.lin([(0, "#ffffff"), (0.5, "#b0a0ff"), (1, "#4030a0")])
                return (poly([(h, 1), (size - 4, h), (h, size - 1), (4, h)], g, stroke=INK, sw=2,
                              extra='transform="rotate(%g %g %g)"' % (i * 15, h, h)) +
                        circle(h, h, h * 0.22, "#ffffff"))
            if kind == "cog":  # flying cog
                g = d.lin([(0, "#e8eef8"), (1, "#505868")])
                return gear(h, h, h - 1, 8, g, rot=i * 22, hub="#ff6040")
            if kind == "wisp":  # dark star wisp
                g = d.rad([(0, "#ffffff"), (0.4, "#ff80e0"), (1, "#400060")])
                return poly(star(h, h, h - 1, h * 0.45, 6, rot=i * 15), g, stroke=INK, sw=1.5)
        out.append(gfx.sprite(size, size, b, repeat=3))
    return out


def beam_marker():
    def b(d):
        g = d.rad([(0, "#ffffff"), (0.4, "#ffc080"), (1, "#ff4000", 0)])
        return circle(24, 24, 24, g) + circle(24, 24, 14, "none", stroke="#ffffff", sw=2)
    return gfx.sprite(48, 48, b, mode="add")


def beam_ray(i):
    def b(d):
        g = d.lin([(0, "#ff4000", 0), (0.3, "#ff9040"), (0.5, "#ffffff"), (0.7, "#ff9040"), (1, "#ff4000", 0)])
        s = rect(0, 0, 536, 48, g)
        r = Rand(50 + i)
        for k in range(12):
            s += rect(r.uniform(0, 500), r.uniform(18, 30), r.uniform(20, 60), 2, "#ffffff")
        return s
    return gfx.sprite(536, 48, b, mode="add", repeat=2)


def muzzle_flash():
    def b(d):
        g = d.rad([(0, "#ffffff"), (0.3, "#ffb0f0"), (1, "#8000a0", 0)])
        return ellipse(48, 32, 48, 32, g) + poly(star(48, 32, 46, 8, 4), "#ffffff", extra='opacity="0.8"')
    return gfx.sprite(96, 64, b, mode="add", ox=-14)


def boss_poses(body, size, poses, phases=2, rep=6, extra=None):
    W, H = size
    out = []
    for name, p in poses:
        fr = [gfx.sprite(W, H, lambda d, p=p, ph=ph: body(d, p, ph), repeat=rep) for ph in range(phases)]
        out.append((name, fr))
    return out


def set_boss(out, k):
    B = gfx.blank
    if k == 1:
        P = boss_poses(b1_body, (320, 496), [("idle", 0), ("attacking", 1), ("hurt", 2)])
        P.append(("falling anchor", [gfx.sprite(192, 400, b1_falling)]))
        P.append(("bullet", [bullet(16, "#ff5080", "#a00030")]))
        P.append(("minion drone", minion("drone", 32)))
        P.append(("beam marker", [beam_marker()]))
        P.append(("beam", [beam_ray(i) for i in range(2)]))
        P.append(("trail bullet", [glow_bullet(16, "#ffe080", "#ff4000")]))
    elif k == 2:
        P = boss_poses(b2_body, (320, 560), [("idle", 0), ("attacking", 1), ("hurt", 2), ("swoop", 3)])
        P.append(("ring bullet", [bullet(16, "#ffd040", "#c04000", shape="diamond")]))
        P.append(("(unused)", [B()]))
        P.append(("wyrmling a", minion("wyrm", 32)))
        P.append(("wyrmling b", minion("wyrm", 40)))
        P.append(("wyrmling c", minion("wyrm", 28)))
        P.append(("storm rain", [bullet(14, "#ffff80", "#ff6000", shape="needle")]))
    elif k == 3:
        P = boss_poses(b3_body, (360, 536), [("idle", 0), ("attacking", 1), ("hurt", 2), ("ice spire", 3)])
        P += [("(unused)", [B()]), ("(unused)", [B()])]
        P.append(("shard a", minion("shard", 32)))
        P.append(("shard b", minion("shard", 40)))
        P.append(("shard c", minion("shard", 28)))
        P.append(("homing frost", [glow_bullet(20, "#a0e0ff", "#4040ff")]))
        P.append(("satellite", minion("shard", 48, 4)))
    elif k == 4:
        P = boss_poses(b4_body, (344, 472), [("idle", 0), ("attacking", 1), ("hurt", 2), ("overdrive", 3), ("drone bay", 4)])
        P.append(("raider cog", minion("cog", 32)))
        P.append(("bullet", [bullet(18, "#60ffff", "#0050c0", shape="star")]))
        P.append(("(unused)", [B()]))
        P.append(("cog a", minion("cog", 28)))
        P.append(("cog b", minion("cog", 36)))
        P.append(("cog c", minion("cog", 24)))
    else:
        P = boss_poses(b5_body, (376, 480), [("idle", 0), ("attacking", 1), ("hurt", 2)])
        P.append(("black star core", [gfx.sprite(128, 112, lambda d, ph=ph: b5_core(d, ph), repeat=4) for ph in range(3)]))
        P.append(("falling star", [gfx.sprite(192, 400, b5_falling)]))
        P.append(("ring bullet", [bullet(16, "#d0ff60", "#307000")]))
        P += [("(unused)", [B()]) for _ in range(4)]
        P.append(("trail bullet", [glow_bullet(16, "#a0ffff", "#0080ff")]))
        P.append(("star shot", [bullet(20, "#fff080", "#c04000", shape="star")]))
        P.append(("muzzle flash", [muzzle_flash()]))
    check_hits(k, P)
    gfx.write_sprite_set(out, *outs(k), P, "boss %d" % k,
                         ["positions are top-left; frames reach below the screen to cover the hit rectangles"])
    gfx.contact_sheet(out + "/.contact/set%d_boss%d.png" % (k + 4, k), "set %d boss %d" % (k + 4, k), P, scale=0.5)


def b5_falling(d):
    g = d.lin([(0, "#ffffff"), (0.3, "#ffb0ff"), (1, "#400060")])
    s = [path("M96 0 L110 240 L82 240 Z", d.lin([(0, "#ff80e0", 0.2), (1, "#ffd0ff")]))]
    s.append(poly(star(96, 300, 94, 40, 6), g, stroke=INK, sw=3))
    s.append(circle(96, 300, 30, "#1a0020", stroke="#ffffff", sw=3))
    return "".join(s)


def check_hits(k, poses):
    """Fails the build when a pose's picture has drifted off its hit table."""
    msgs = []
    for pose in sorted(hittable.HIT[k]):
        for i, f in enumerate(poses[pose][1]):
            msgs += hittable.problems(k, pose, i, f.rgb, f.ox, f.oy)
    if msgs:
        raise RuntimeError("pictures off their hit rectangles:\n  " + "\n  ".join(msgs))


def run_boss(out, k):
    set_boss(out, k)


def tasks():
    return [{"name": "set%d_boss%d" % (k + 4, k), "fn": "run_boss", "args": (k,), "outputs": list(outs(k)), "cost": 5,
             "deps": ["art/serpent.py", "lib/hittable.py"]} for k in range(1, 6)]
