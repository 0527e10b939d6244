"""Ranking pictures: the background, the name letters, END, rank labels
and arrows (ranking_sprites.ini), the 24-pixel digits shared with the
result (scorebonus_sprites.ini), and the five faces."""
from art import backgrounds as bgs
from art.people import sotika
from lib import gfx
from lib.shapes import Rand, circle, group, path, poly, rect, text

INK = "#0a1030"


def letter(ch):
    def b(d):
        g = d.lin([(0, "#ffffff"), (1, "#90d8ff")])
        return text(16, 38, ch, 34, fill=g, anchor="middle", stroke=INK, sw=4)
    return gfx.sprite(32, 48, b)


def end_mark():
    def b(d):
        g = d.lin([(0, "#fff4a0"), (1, "#ff9030")])
        return (rect(2, 10, 28, 28, "#402010", rx=4, stroke="#ffd060", sw=2) +
                text(16, 29, "END", 11, fill=g, anchor="middle", stroke=INK, sw=2))
    return gfx.sprite(32, 48, b)


def rank_label(n):
    suffix = {1: "st", 2: "nd", 3: "rd"}.get(n, "th")
    cols = {1: ("#fff4a0", "#ffb020"), 2: ("#ffffff", "#a0b0c8"), 3: ("#ffd8b0", "#c07040")}.get(n, ("#d0e8ff", "#6090d0"))
    def b(d):
        g = d.lin([(0, cols[0]), (1, cols[1])])
        return (text(36 if n < 10 else 40, 28, str(n), 30, fill=g, anchor="end", stroke=INK, sw=4) +
                text(37 if n < 10 else 41, 28, suffix, 16, fill=g, stroke=INK, sw=3))
    return gfx.sprite(68, 32, b)


def arrow(up):
    def b(d):
        g = d.lin([(0, "#ffffff"), (1, "#60c0ff")])
        pts = [(16, 2), (30, 18), (2, 18)] if up else [(2, 2), (30, 2), (16, 18)]
        return poly(pts, g, stroke=INK, sw=2)
    return gfx.sprite(32, 20, b)


def ranking_sprites(out):
    P = []
    for i in range(39):
        c = chr(ord("A") + i)
        P.append(("letter %r" % c, [letter(c)]))
    P.append(("END", [end_mark()]))
    for n in range(1, 11):
        P.append(("rank %d" % n, [rank_label(n)]))
    P.append(("up arrow", [arrow(True)]))
    P.append(("down arrow", [arrow(False)]))
    gfx.write_sprite_set(out, "images/ranking_sprites.ini", "images/ranking_letters.bmp", P,
                         "ranking: letters 'A' + code, END, rank labels, arrows")
    gfx.contact_sheet(out + "/.contact/ranking_sprites.png", "ranking sprites", P)


def score_digits(out):
    from art.hud import digit
    P = [("digit %d" % n, [digit(str(n), 24, 32, 30, "#ffffff", "#ffd060")]) for n in range(10)]
    gfx.write_sprite_set(out, "images/scorebonus_sprites.ini", "images/scorebonus_digits.bmp", P,
                         "digits 0 to 9, drawn 24 pixels apart")
    gfx.contact_sheet(out + "/.contact/scorebonus.png", "result digits", P)


def ranking_bg(d):
    r = Rand(53)
    sky = d.lin([(0, "#0a1030"), (1, "#1a2c60")])
    s = [rect(0, 0, 640, 480, sky), bgs.stars(r, 80, 480, 0.6)]
    g = d.lin([(0, "#ffffff"), (1, "#ffd060")])
    s.append(text(320, 58, "RANKING", 44, fill=g, anchor="middle", stroke=INK, sw=6, spacing=6))
    s.append(text(320, 82, "ランキング", 16, fill="#c0d8ff", anchor="middle", stroke=INK, sw=3))
    for k in range(5):
        y = 96 + 72 * k
        s.append(rect(8, y + 4, 624, 64, "#0a1030", rx=8, extra='opacity="0.6"'))
        s.append(rect(8, y + 4, 624, 64, "none", rx=8, stroke="#3050a0", sw=1.5))
    return "".join(s)


def face(mood):
    def b(d):
        bg = d.lin([(0, ["#402040", "#304070", "#2a5a80", "#3a7a70", "#a07020"][mood]), (1, "#0a1030")])
        return (rect(0, 0, 72, 72, bg) +
                group(sotika(d, mood), 'transform="translate(2 -2) scale(0.34)"') +
                rect(1, 1, 70, 70, "none", stroke="#c0e0ff", sw=2))
    return gfx.picture(72, 72, b)


def pictures(out):
    rgb = gfx.picture(640, 480, ranking_bg)
    gfx.write_bmp(out + "/images/ranking_bg.bmp", rgb)
    gfx.write_png(out + "/.contact/ranking_bg.png", rgb)
    import numpy as np
    faces = []
    for k in range(5):
        f = face(k)
        gfx.write_bmp(out + "/images/faces/face%d.bmp" % k, f)
        faces.append(f)
    gfx.write_png(out + "/.contact/faces.png", np.concatenate(faces, axis=1))


def tasks():
    return [
        {"name": "ranking_sprites", "fn": "ranking_sprites", "outputs": ["images/ranking_sprites.ini", "images/ranking_letters.bmp"], "cost": 2},
        {"name": "scorebonus", "fn": "score_digits", "deps": ["art/hud.py"], "outputs": ["images/scorebonus_sprites.ini", "images/scorebonus_digits.bmp"]},
        {"name": "ranking_pictures", "fn": "pictures", "deps": ["art/people.py", "art/backgrounds.py"],
         "outputs": ["images/ranking_bg.bmp"] + ["images/faces/face%d.bmp" % k for k in range(5)]},
    ]
