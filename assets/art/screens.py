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

def op_city(d):
    # Tolvernquist at peace: the sky city by day
    r = Rand(31)
    sky = d.lin([(0, "#4a8ae0"), (0.6, "#a0d0f0"), (1, "#f0f4e0")])
    s = [rect(0, 0, 640, 480, sky)]
    s.append(bgs.clouds(d, r, 14, 260, 480, "#ffffff", 0.8, 10, rx=(60, 180), ry=(18, 40)))
    base = d.lin([(0, "#d8c8a8"), (1, "#706050")])
    s.append(path("M140 300 L500 300 L440 360 Q320 420 200 360 Z", base, stroke="#504030", sw=2))
    for k in range(11):
        x = 160 + k * 30
        h = 40 + ((k * 53) % 90)
        s.append(rect(x, 300 - h, 24, h, d.lin([(0, "#fff8e8"), (1, "#b0a088")]), stroke="#504030", sw=1.5))
        s.append(path("M%g %g L%g %g L%g %g Z" % (x - 2, 300 - h, x + 12, 280 - h, x + 26, 300 - h), "#e06040", stroke="#504030", sw=1.5))
    s.append(circle(320, 160, 40, "none", stroke="#ffffff", sw=2, extra='opacity="0.5"'))
    s.append(bgs.clouds(d, r, 8, 380, 500, "#ffffff", 0.9, 12))
    return "".join(s)


def op_star(d):
    # the black star rises over the city
    r = Rand(37)
    sky = d.lin([(0, "#0a0212"), (0.6, "#301030"), (1, "#602040")])
    s = [rect(0, 0, 640, 480, sky), bgs.stars(r, 60, 300, 0.7)]
    cor = d.rad([(0, "#000000"), (0.6, "#000000"), (0.7, "#ff70d0", 0.9), (1, "#400050", 0)])
    s.append(circle(320, 170, 150, cor))
    s.append(circle(320, 170, 90, "#000000"))
    for k in range(12):
        a = k * math.pi / 6
        s.append(path("M%g %g L%g %g" % (320 + 95 * math.cos(a), 170 + 95 * math.sin(a), 320 + 150 * math.cos(a),
                                          170 + 150 * math.sin(a)), "none", stroke="#ff90e0", sw=2, extra='opacity="0.6"'))
    s.append(path("M120 420 L520 420 L470 470 L170 470 Z", "#1a0a18"))
    for k in range(11):
        x = 160 + k * 30
        h = 30 + ((k * 53) % 70)
        s.append(rect(x, 420 - h, 24, h, "#1a0a18"))
    return "".join(s)


def op_hangar(d):
    # the hangar at dawn, the craft ready on its rail
    sky = d.lin([(0, "#1a2040"), (1, "#3a4870")])
    s = [rect(0, 0, 640, 480, sky)]
    s.append(path("M0 0 L640 0 L640 80 Q320 20 0 80 Z", "#10142a"))
    for k in range(9):
        x = k * 80
        s.append(rect(x, 60, 14, 380, "#141a34"))
    s.append(rect(0, 380, 640, 100, "#0e1226"))
    s.append(rect(0, 372, 640, 8, "#ffd060", extra='opacity="0.7"'))
    open_ = d.lin([(0, "#ffd8a0"), (1, "#ff9050")])
    s.append(rect(520, 120, 120, 250, open_))
    s.append(craft_big(d, 170, 250, 3.2))
    for k in range(10):
        s.append(circle(40 + k * 60, 368, 4, "#ffe080"))
    return "".join(s)


def op_guardians(d):
    # the five guardians in a row under the sky city's light
    from art import bosses
    r = Rand(47)
    sky = d.lin([(0, "#1a2450"), (0.7, "#3a4c88"), (1, "#8a7ab0")])
    s = [rect(0, 0, 640, 480, sky), bgs.stars(r, 50, 300, 0.6)]
    s.append(ellipse(320, 470, 380, 70, "#20183a"))
    figs = [(bosses.b1_body, 0, 320, 496), (bosses.b2_body, 0, 320, 560), (bosses.b3_body, 0, 360, 536),
            (bosses.b4_body, 0, 344, 472), (bosses.b5_body, 0, 376, 480)]
    for k, (fn, pose, w, h) in enumerate(figs):
        sc = 0.42
        x = 8 + k * 126 - (w * sc - 126) / 2
        y = 440 - h * sc
        halo = d.rad([(0, "#fff8d0", 0.5), (1, "#fff8d0", 0)])
        s.append(ellipse(x + w * sc / 2, y + h * sc / 2, 70, 110, halo))
        s.append(group(fn(d, pose, 0), 'transform="translate(%g %g) scale(%g)"' % (x, y, sc)))
    return "".join(s)


def ed_dawn(d):
    # dawn after the long night: the star is gone
    r = Rand(41)
    sky = d.lin([(0, "#3050a0"), (0.5, "#f0a080"), (1, "#ffe0a0")])
    s = [rect(0, 0, 640, 480, sky)]
    s.append(circle(320, 330, 80, d.rad([(0, "#ffffff"), (0.5, "#fff0b0"), (1, "#ffc070", 0)])))
    s.append(bgs.clouds(d, r, 14, 300, 480, "#ffffff", 0.7, 10))
    for k in range(11):
        x = 160 + k * 30
        h = 40 + ((k * 53) % 90)
        s.append(rect(x, 400 - h, 24, h, "#6a4a60"))
    s.append(path("M140 400 L500 400 L440 450 L200 450 Z", "#5a3a50"))
    return "".join(s)


def ed_flight(d):
    r = Rand(43)
    sky = d.lin([(0, "#60a0f0"), (1, "#e8f4ff")])
    s = [rect(0, 0, 640, 480, sky)]
    s.append(bgs.clouds(d, r, 20, 200, 480, "#ffffff", 0.85, 10, rx=(60, 200), ry=(18, 44)))
    s.append(craft_big(d, 250, 160, 3.0))
    for k in range(5):
        s.append(rect(60 + k * 20, 226 + k * 10, 200, 3, "#ffffff", extra='opacity="0.7"'))
    return "".join(s)


def cut_sotika(mood):
    def b(d):
        frame = d.lin([(0, "#2a3c7a"), (1, "#0a1030")])
        return (rect(0, 0, 200, 240, frame) + sotika(d, mood) +
                rect(1.5, 1.5, 197, 237, "none", stroke="#c0e0ff", sw=3))
    return gfx.picture(200, 240, b)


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
    "images/demo/ed_dawn.bmp": ed_dawn,
    "images/demo/ed_flight.bmp": ed_flight,
}


def picture(out, rel):
    rgb = gfx.picture(640, 480, PICTURES[rel])
    gfx.write_bmp(out + "/" + rel, rgb)
    gfx.write_png(out + "/.contact/" + rel.split("/")[-1].replace(".bmp", ".png"), rgb)


def cutins(out):
    for mood, name in ((2, "cut_sotika"), (0, "cut_sotika_sad"), (4, "cut_sotika_smile")):
        rgb = cut_sotika(mood)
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
