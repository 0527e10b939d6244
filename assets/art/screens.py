"""Full-screen pictures: title, result, game over, the demo scenes and
their cut-ins, the title menu sprites and the mouse pointer."""
import math

from art import backgrounds as bgs
from art.people import sotika
from lib import gfx
from lib.shapes import Rand, circle, ellipse, group, path, poly, rect, regular, star, text

INK = "#0a1030"


def logo(d, x, y, size=64):
    g = d.lin([(0, "#ffffff"), (0.5, "#b8f0ff"), (1, "#40a0e0")])
    return (text(x, y, "Tolvernquist", size, fill=g, anchor="middle", stroke="#081030", sw=8, spacing=2) +
            text(x, y + size * 0.55, "ト ル ヴ ェ ル ン ク イ ス ト", size * 0.3, fill="#ffe0a0", anchor="middle",
                 stroke="#081030", sw=4))


def craft_big(d, x, y, sc):
    from art.player import craft
    return group(craft(d, 1.2), 'transform="translate(%g %g) scale(%g)"' % (x, y, sc))


def title_bg(d):
    r = Rand(9)
    sky = d.lin([(0, "#0a1030"), (0.5, "#283c7a"), (0.8, "#6a5a90"), (1, "#d08a70")])
    s = [rect(0, 0, 640, 480, sky), bgs.stars(r, 90, 260)]
    s.append(bgs.clouds(d, r, 12, 300, 470, "#f0b0a0", 0.35, 10))
    # the floating city far off: towers with spires and domes on a rock
    ink = "#20183a"
    for k in range(9):
        x = 350 + k * 32
        h = 40 + (k * 37) % 80
        w = 22 if k % 3 else 28
        s.append(rect(x, 360 - h, w, h, ink))
        if k % 3 == 1:
            s.append(ellipse(x + w / 2, 360 - h, w / 2 + 2, 12, ink))
            s.append(rect(x + w / 2 - 1, 360 - h - 24, 2, 14, ink))
        else:
            s.append(poly([(x - 2, 360 - h), (x + w / 2, 360 - h - 26), (x + w + 2, 360 - h)], ink))
        for j in range(int(h // 18)):
            if (j + k) % 2 == 0:
                s.append(rect(x + w / 2 - 2, 366 - h + j * 18, 4, 6, "#ffd070"))
    s.append(path("M330 360 L640 360 L640 372 L600 400 Q500 440 420 404 L350 376 Z", ink))
    s.append(bgs.clouds(d, r, 8, 400, 500, "#3a2a50", 0.95, 12, ry=(20, 40)))
    s.append(craft_big(d, 420, 190, 2.4))
    # streaks behind the craft
    for k in range(6):
        s.append(rect(300 - k * 30, 244 + k * 6, 120, 2, "#c0e8ff", extra='opacity="0.5"'))
    s.append(logo(d, 320, 110, 72))
    s.append(text(632, 472, "© Tolvernquist team", 12, fill="#c0c8e0", anchor="end", weight="normal"))
    return "".join(s)


def menu_item(label, sub, hi):
    def b(d):
        if hi:
            bg = d.lin([(0, "#60c0ff", 0.95), (1, "#1a3c90", 0.95)], x1=0, y1=0, x2=1, y2=0)
            g = d.lin([(0, "#ffffff"), (1, "#fff0a0")])
            s = path("M4 4 L250 4 L262 28 L250 52 L4 52 Z", bg, stroke="#ffffff", sw=3)
            s += poly([(14, 18), (28, 28), (14, 38)], "#ffffff")
        else:
            bg = d.lin([(0, "#1a2448", 0.9), (1, "#0a1030", 0.9)], x1=0, y1=0, x2=1, y2=0)
            g = d.lin([(0, "#b0c0e0"), (1, "#6a7aa0")])
            s = path("M4 4 L250 4 L262 28 L250 52 L4 52 Z", bg, stroke="#5070b0", sw=2)
        s += text(40, 34, label, 26, fill=g, stroke=INK, sw=4)
        s += text(246, 46, sub, 12, fill="#e0e8ff" if hi else "#8090b0", anchor="end", stroke=INK, sw=2)
        return s
    return gfx.sprite(268, 56, b)


def title_menu(out):
    P = [("start", [menu_item("GAME START", "ゲームスタート", False)]),
         ("quit", [menu_item("EXIT", "おわる", False)]),
         ("start, highlighted", [menu_item("GAME START", "ゲームスタート", True)]),
         ("quit, highlighted", [menu_item("EXIT", "おわる", True)])]
    gfx.write_sprite_set(out, "images/title/sprites.ini", "images/title/menu.bmp", P, "title menu")
    gfx.contact_sheet(out + "/.contact/title_menu.png", "title menu", P)


def result_bg(d):
    r = Rand(17)
    sky = d.lin([(0, "#0a1436"), (1, "#1c3064")])
    s = [rect(0, 0, 640, 480, sky), bgs.stars(r, 70, 480, 0.6)]
    g = d.lin([(0, "#ffffff"), (1, "#ffd060")])
    s.append(text(320, 58, "STAGE CLEAR", 44, fill=g, anchor="middle", stroke=INK, sw=6, spacing=3))
    s.append(rect(40, 70, 560, 3, "#80b0ff"))
    # the counts are drawn at (432, 160) and (424, 240); their "x" sits left of them
    rows = [("SCORE", "スコア", None), ("LIFE BONUS", "残機ボーナス", (414, 187)), ("ITEM BONUS", "アイテムボーナス", (406, 267)),
            ("TIME BONUS", "タイムボーナス", None)]
    for i, (en, ja, cx) in enumerate(rows):
        y = 80 + 80 * i
        s.append(rect(40, y + 40, 536, 40, "#0a1030", rx=6, extra='opacity="0.55"'))
        s.append(text(56, y + 66, en, 24, fill="#c8e8ff", stroke=INK, sw=4))
        s.append(text(56, y + 34, ja, 15, fill="#ffd8a0", stroke=INK, sw=3))
        if cx:
            s.append(text(cx[0], cx[1], "×", 24, fill="#ffffff", anchor="middle", stroke=INK, sw=3))
    s.append(rect(40, 418, 560, 3, "#ffd060"))
    s.append(text(56, 460, "TOTAL", 30, fill=g, stroke=INK, sw=5))
    return "".join(s)


def gameover_bg(d):
    r = Rand(23)
    sky = d.lin([(0, "#000000"), (0.6, "#200818"), (1, "#401020")])
    s = [rect(0, 0, 640, 480, sky), bgs.stars(r, 60, 480, 0.4)]
    s.append(bgs.clouds(d, r, 10, 380, 500, "#401828", 0.9, 14))
    g = d.lin([(0, "#ffffff"), (0.5, "#ffa0a0"), (1, "#a01020")])
    s.append(text(320, 210, "GAME OVER", 80, fill=g, anchor="middle", stroke="#100004", sw=8, spacing=4))
    s.append(text(320, 256, "翼は折れても、空はまだ待っている", 20, fill="#ffd0d0", anchor="middle", stroke="#100004", sw=4))
    # a falling craft trailing smoke
    for k in range(8):
        s.append(circle(150 - k * 14, 320 - k * 12, 6 + k * 2, "#504048", extra='opacity="%g"' % (0.8 - k * 0.09)))
    s.append(group(craft_big(d, 0, 0, 1.2), 'transform="translate(150 320) rotate(35)"'))
    s.append(text(320, 440, "PRESS OK", 18, fill="#e0c0c8", anchor="middle", stroke="#100004", sw=3))
    return "".join(s)


# ---- demo pictures --------------------------------------------------------
# The demo scenes write their text over these pictures, light grey with a
# dark shadow: the opening centres each line (up to 11 characters, x 166 to
# 474), the ending starts them at x 16 (up to 13, to x 380).  Lines rise
# through the whole height of the screen, so each picture keeps those
# columns to a dark, quiet sky (the text needs a luminance under about 0.12
# behind it to stand out 4.5 : 1) and sets its subject beside them; the
# cut-ins stand beside them too, far enough that their noise as they come in
# stays clear of the text.
OPENING_COLUMN = (150, 490)
ENDING_COLUMN = (0, 396)


def stars_beside(r, n, column, y1=480, bright=1.0):
    """Stars over the whole sky but the text's column."""
    s = []
    while n > 0:
        x, y = r.uniform(0, 640), r.uniform(0, y1)
        a, rad = r.uniform(0.25, 0.9) * bright, r.uniform(0.5, 1.5)
        if column[0] - 6 <= x <= column[1] + 6:
            continue
        s.append(circle(x, y, rad, "#ffffff", extra='opacity="%.2f"' % a))
        n -= 1
    return "".join(s)


def sky_town(d, r, x0, x1, y, towers, lit="#ffd070"):
    """A town on a floating rock: towers with pointed roofs and lit windows."""
    rock = d.lin([(0, "#5a4868"), (1, "#140e26")])
    w = x1 - x0
    s = [path("M%g %g L%g %g L%g %g Q%g %g %g %g L%g %g Z" % (x0, y, x1, y, x1 - w * 0.15, y + 36, x0 + w * 0.5, y + 120,
                                                             x0 + w * 0.2, y + 46, x0 + w * 0.05, y + 20), rock)]
    step = w / towers
    for k in range(towers):
        tw = step * r.uniform(0.55, 0.8)
        tx = x0 + k * step + (step - tw) / 2
        th = r.uniform(40, 150)
        s.append(rect(tx, y - th, tw, th, d.lin([(0, "#6a6a9a"), (1, "#262448")], x1=0, y1=0, x2=1, y2=0)))
        s.append(poly([(tx - 3, y - th), (tx + tw / 2, y - th - tw * 1.2), (tx + tw + 3, y - th)], "#8a3a58"))
        for j in range(int(th // 16)):
            if r.uniform() < 0.55:
                s.append(rect(tx + tw / 2 - 2, y - th + 8 + j * 16, 4, 6, lit, extra='opacity="0.9"'))
    return "".join(s)


def op_city(d):
    # Tolvernquist at dusk: the sky city's two towns on their rocks either
    # side of the text, a bridge low between them over the cloud sea
    r = Rand(31)
    sky = d.lin([(0, "#080e30"), (0.6, "#182458"), (1, "#242660")])
    s = [rect(0, 0, 640, 480, sky), stars_beside(r, 50, OPENING_COLUMN, 300, 0.8)]
    for cx in (-40, 680):
        s.append(ellipse(cx, 420, 200, 170, d.rad([(0, "#f09070", 0.8), (0.55, "#904070", 0.45), (1, "#402860", 0)])))
    s.append(circle(574, 72, 26, "#fff4d0"))
    s.append(circle(584, 64, 24, "#0c1434"))
    s.append(path("M110 408 Q320 360 530 408 L530 416 Q320 372 110 416 Z", "#0c0a20"))
    s.append(sky_town(d, r, -30, 146, 300, 5))
    s.append(sky_town(d, r, 494, 670, 320, 5))
    s.append(bgs.clouds(d, r, 12, 436, 500, "#14163c", 0.95, 10, rx=(60, 160), ry=(16, 30)))
    return "".join(s)


def op_guardians(d):
    # the five guardians keep watch either side of the text, each in the
    # light of its own lamp
    from art import bosses
    r = Rand(47)
    sky = d.lin([(0, "#0a1034"), (1, "#1c1c48")])
    s = [rect(0, 0, 640, 480, sky), stars_beside(r, 40, OPENING_COLUMN, 480, 0.6)]
    # (body, frame height, scale, centre x of the figure in its frame, where it stands: x, feet y)
    figs = [(bosses.b1_body, 496, 0.27, 180, 72, 158),
            (bosses.b3_body, 536, 0.25, 220, 72, 314),
            (bosses.b4_body, 472, 0.28, 216, 72, 470),
            (bosses.b2_body, 560, 0.37, 176, 568, 222),
            (bosses.b5_body, 480, 0.37, 210, 566, 470)]
    halo = d.rad([(0, "#fff0c0", 0.45), (1, "#fff0c0", 0)])
    for fn, h, sc, cx, x, feet in figs:
        top = feet - h * sc
        s.append(ellipse(x, (top + feet) / 2, 64, (feet - top) / 2 + 10, halo))
        s.append(group(fn(d, 0, 0), 'transform="translate(%g %g) scale(%g)"' % (x - cx * sc, top, sc)))
    return "".join(s)


def black_star(d, cx, cy, R, cracked=False):
    """The black star: a black disc in a pink corona with rays."""
    cor = d.rad([(0, "#000000"), (0.6, "#000000"), (0.7, "#ff70d0", 0.9), (1, "#400050", 0)])
    s = [circle(cx, cy, R, cor), circle(cx, cy, R * 0.6, "#000000")]
    for k in range(12):
        a = k * math.pi / 6 + 0.13
        s.append(path("M%g %g L%g %g" % (cx + R * 0.63 * math.cos(a), cy + R * 0.63 * math.sin(a),
                                          cx + R * math.cos(a), cy + R * math.sin(a)), "none", stroke="#ff90e0", sw=2,
                      extra='opacity="0.6"'))
    if cracked:
        r = Rand(53)
        for k in range(7):
            a = r.uniform(0, 2 * math.pi)
            pts = [(cx, cy)]
            for j in range(1, 4):
                rr = R * 0.6 * j / 3
                pts.append((cx + rr * math.cos(a + r.uniform(-0.25, 0.25)), cy + rr * math.sin(a + r.uniform(-0.25, 0.25))))
            s.append(path("M" + " L".join("%g %g" % p for p in pts), "none", stroke="#ffe0ff", sw=2.5))
        for k in range(9):
            a = r.uniform(0, 2 * math.pi)
            rr = R * r.uniform(0.75, 1.1)
            s.append(poly(regular(cx + rr * math.cos(a), cy + rr * math.sin(a), r.uniform(5, 10), 3, r.uniform(0, 120)),
                          "#100010", stroke="#ff90e0", sw=1.5))
    return "".join(s)


def night_city(x0, x1, base, ink="#1a0a18"):
    s = [path("M%g %g L%g %g L%g %g L%g %g Z" % (x0 - 40, base, x1 + 40, base, x1, base + 50, x0, base + 50), ink)]
    for k in range(int((x1 - x0) // 30)):
        x = x0 + k * 30
        h = 30 + ((k * 53) % 70)
        s.append(rect(x, base - h, 24, h, ink))
    return "".join(s)


def op_star(d):
    # the black star rises over the city, high to the left of the text
    r = Rand(37)
    sky = d.lin([(0, "#0a0212"), (0.6, "#24102a"), (1, "#40183a")])
    s = [rect(0, 0, 640, 480, sky), stars_beside(r, 50, OPENING_COLUMN, 300, 0.7)]
    s.append(black_star(d, 30, 120, 104))
    s.append(night_city(100, 540, 420))
    return "".join(s)


def ed_star(d):
    # the black star breaks apart, high to the right of the text
    r = Rand(39)
    sky = d.lin([(0, "#0a0212"), (0.6, "#24102a"), (1, "#40183a")])
    s = [rect(0, 0, 640, 480, sky), stars_beside(r, 40, ENDING_COLUMN, 300, 0.7)]
    s.append(black_star(d, 540, 170, 96, cracked=True))
    s.append(night_city(60, 600, 420))
    return "".join(s)


def op_hangar(d):
    # the hangar before dawn: the craft ready on its rail at the open door,
    # right of the text
    sky = d.lin([(0, "#141a36"), (1, "#262e54")])
    s = [rect(0, 0, 640, 480, sky)]
    s.append(path("M0 0 L640 0 L640 80 Q320 20 0 80 Z", "#0c1024"))
    for k in range(9):
        s.append(rect(k * 80, 60, 14, 380, "#111630"))
    s.append(rect(0, 380, 640, 100, "#0c1020"))
    open_ = d.lin([(0, "#ffd8a0"), (1, "#ff9050")])
    s.append(rect(520, 120, 120, 260, open_))
    s.append(path("M520 380 L640 380 L640 480 L470 480 Z", d.lin([(0, "#ffb070", 0.5), (1, "#ffb070", 0)])))
    s.append(rect(0, 372, 640, 8, "#3a3218"))
    for x0, x1 in ((0, OPENING_COLUMN[0]), (OPENING_COLUMN[1], 640)):
        s.append(rect(x0, 372, x1 - x0, 8, "#ffd060", extra='opacity="0.7"'))
        for k in range(10):
            x = 40 + k * 60
            if x0 + 6 < x < x1 - 6:
                s.append(circle(x, 368, 4, "#ffe080"))
    s.append(craft_big(d, 496, 286, 1.8))
    return "".join(s)


def ed_dawn(d):
    # dawn after the long night: the sun comes up behind the city, right of
    # the text, while the left of the sky is still night blue
    r = Rand(41)
    sky = d.lin([(0, "#0c1638"), (0.7, "#1e2a5e"), (1, "#2a2c62")])
    s = [rect(0, 0, 640, 480, sky), stars_beside(r, 30, ENDING_COLUMN, 200, 0.5)]
    s.append(ellipse(640, 420, 250, 300, d.rad([(0, "#ffe0a0"), (0.35, "#f0a080", 0.9), (0.7, "#904878", 0.45),
                                                (1, "#402a60", 0)])))
    s.append(circle(560, 380, 44, d.rad([(0, "#ffffff"), (0.6, "#fff0b0"), (1, "#ffc070", 0)])))
    glow = d.blur(6)
    for k in range(5):
        s.append(ellipse(r.uniform(450, 640), r.uniform(250, 340), r.uniform(30, 60), r.uniform(6, 12), "#ffc8b0",
                         extra='opacity="0.5" filter="%s"' % glow))
    for k in range(8):
        x = 420 + k * 28
        h = 40 + ((k * 53) % 90)
        s.append(rect(x, 410 - h, 22, h, "#4a2a48"))
        for j in range(int(h // 18)):
            if (j + k) % 2 == 0:
                s.append(rect(x + 9, 418 - h + j * 18, 4, 6, "#ffd070"))
    s.append(path("M400 410 L640 410 L640 440 L430 440 Z", "#3a2040"))
    s.append(rect(0, 436, 640, 44, "#10123a"))
    return "".join(s)


def ed_flight(d):
    # morning: the craft flies off into the light, right of the text; the
    # sky at the left is still the deep blue of the heights
    r = Rand(43)
    sky = d.lin([(0, "#0c2258"), (1, "#1a3a78")])
    s = [rect(0, 0, 640, 480, sky), stars_beside(r, 14, ENDING_COLUMN, 120, 0.4)]
    s.append(ellipse(660, 260, 270, 300, d.rad([(0, "#ffffff"), (0.3, "#d8f0ff", 0.95), (0.65, "#70a8e8", 0.6),
                                                (1, "#1a3a78", 0)])))
    for k in range(5):
        s.append(rect(404 + k * 8, 226 + k * 10, 60 - k * 6, 3, "#ffffff", extra='opacity="0.7"'))
    s.append(craft_big(d, 452, 150, 2.6))
    s.append(rect(0, 440, 640, 40, "#0e1c4a"))
    return "".join(s)


def cut_sotika(mood, sc=1.0):
    """Sotika in a framed box: 200 x 240 at full size."""
    w, h = int(round(200 * sc)), int(round(240 * sc))

    def b(d):
        frame = d.lin([(0, "#2a3c7a"), (1, "#0a1030")])
        return (rect(0, 0, w, h, frame) + group(sotika(d, mood), 'transform="scale(%g)"' % sc) +
                rect(1.5, 1.5, w - 3, h - 3, "none", stroke="#c0e0ff", sw=3))
    return gfx.picture(w, h, b)


def cut_empress():
    def b(d):
        from art.bosses import b5_body
        bg = d.lin([(0, "#200828"), (1, "#000000")])
        return (rect(0, 0, 240, 240, bg) +
                group(b5_body(d, 0, 0), 'transform="translate(-40 0) scale(0.8)"') +
                rect(1.5, 1.5, 237, 237, "none", stroke="#ff80e0", sw=3))
    return gfx.picture(240, 240, b)


def pointer(out):
    def b(d):
        return (poly([(1, 1), (1, 19), (6, 14), (10, 22), (13, 20), (9, 13), (16, 13)], "#ffffff", stroke="#0a1030", sw=1.5))
    fr = gfx.sprite(24, 24, b)
    gfx.write_bmp(out + "/images/pointer.bmp", fr.rgb)


PICTURES = {
    "images/title/title_bg.bmp": title_bg,
    "images/result.bmp": result_bg,
    "images/gameover.bmp": gameover_bg,
    "images/demo/op_city.bmp": op_city,
    "images/demo/op_guardians.bmp": op_guardians,
    "images/demo/op_star.bmp": op_star,
    "images/demo/op_hangar.bmp": op_hangar,
    "images/demo/ed_star.bmp": ed_star,
    "images/demo/ed_dawn.bmp": ed_dawn,
    "images/demo/ed_flight.bmp": ed_flight,
}


def picture(out, rel):
    rgb = gfx.picture(640, 480, PICTURES[rel])
    gfx.write_bmp(out + "/" + rel, rgb)
    gfx.write_png(out + "/.contact/" + rel.split("/")[-1].replace(".bmp", ".png"), rgb)


def cutins(out):
    # the opening's two are small: its text is centred and they stand beside it
    for mood, name, sc in ((2, "cut_sotika", 0.66), (0, "cut_sotika_sad", 0.66), (4, "cut_sotika_smile", 1.0)):
        rgb = cut_sotika(mood, sc)
        gfx.write_bmp(out + "/images/demo/%s.bmp" % name, rgb)
        gfx.write_png(out + "/.contact/%s.png" % name, rgb)
    rgb = cut_empress()
    gfx.write_bmp(out + "/images/demo/cut_empress.bmp", rgb)
    gfx.write_png(out + "/.contact/cut_empress.png", rgb)


def tasks():
    t = [{"name": "pic_" + rel.split("/")[-1][:-4], "fn": "picture", "args": (rel,), "outputs": [rel], "cost": 2,
          "deps": ["art/backgrounds.py", "art/player.py", "art/bosses.py", "art/serpent.py", "art/people.py"]}
         for rel in PICTURES]
    t.append({"name": "title_menu", "fn": "title_menu", "outputs": ["images/title/sprites.ini", "images/title/menu.bmp"]})
    t.append({"name": "pointer", "fn": "pointer", "outputs": ["images/pointer.bmp"]})
    t.append({"name": "cutins", "fn": "cutins", "deps": ["art/people.py", "art/bosses.py"],
              "outputs": ["images/demo/%s.bmp" % n for n in ("cut_sotika", "cut_sotika_sad", "cut_sotika_smile", "cut_empress")]})
    return t
