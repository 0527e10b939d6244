"""Stage backgrounds, 720 x 480 (the stage scrolls them 80 pixels left as
it opens).  Kept dark and low in contrast so bullets and sprites stand out."""
import math

from lib import gfx
from lib.shapes import Rand, circle, ellipse, group, path, poly, rect, regular, star

W, H = 720, 480


def out(k):
    return "images/stage/stage%d/bg_stage%d.bmp" % (k, k)


def stars(r, n, y1=H, bright=1.0):
    s = []
    for _ in range(n):
        x, y = r.uniform(0, W), r.uniform(0, y1)
        a = r.uniform(0.25, 0.9) * bright
        s.append(circle(x, y, r.uniform(0.5, 1.5), "#ffffff", extra='opacity="%.2f"' % a))
    return "".join(s)


def clouds(d, r, n, y0, y1, col, op, blur, rx=(60, 160), ry=(14, 34)):
    f = d.blur(blur)
    s = []
    for _ in range(n):
        s.append(ellipse(r.uniform(-40, W + 40), r.uniform(y0, y1), r.uniform(*rx), r.uniform(*ry), col,
                         extra='opacity="%.2f" filter="%s"' % (op * r.uniform(0.6, 1), f)))
    return "".join(s)


def stage1(d):
    # dusk over the floating harbour
    r = Rand(101)
    sky = d.lin([(0, "#1a1840"), (0.45, "#4a2c5a"), (0.75, "#9a4c48"), (1, "#c8783c")])
    s = [rect(0, 0, W, H, sky), stars(r, 60, 200, 0.6)]
    s.append(circle(560, 360, 60, d.rad([(0, "#ffe0a0"), (0.6, "#ff9050", 0.8), (1, "#ff6030", 0)]), extra='opacity="0.8"'))
    s.append(clouds(d, r, 14, 250, 420, "#f0a080", 0.35, 10))
    # distant islands with towers
    for k in range(5):
        x = 40 + k * 150 + r.uniform(-20, 20)
        y = 300 + r.uniform(-40, 40)
        w = r.uniform(70, 120)
        s.append(path("M%g %g L%g %g L%g %g Q%g %g %g %g Z" % (x, y, x + w, y, x + w * 0.7, y + 30, x + w / 2, y + 70, x + w * 0.3, y + 30),
                      "#2a1a30", extra='opacity="0.9"'))
        for j in range(3):
            tx = x + 12 + j * w / 3.5
            th = r.uniform(20, 60)
            s.append(rect(tx, y - th, 10, th, "#2a1a30"))
            s.append(rect(tx + 3, y - th + 6, 4, 4, "#ffc060", extra='opacity="0.8"'))
    s.append(clouds(d, r, 10, 400, 500, "#5a3050", 0.9, 14, ry=(20, 40)))
    return "".join(s)


def stage2(d):
    # storm over the sea
    r = Rand(202)
    sky = d.lin([(0, "#06141c"), (0.6, "#123038"), (1, "#1c4048")])
    s = [rect(0, 0, W, H, sky)]
    s.append(clouds(d, r, 22, -20, 200, "#2a4a54", 0.9, 12, rx=(80, 200), ry=(20, 50)))
    # lightning far away
    s.append(path("M470 40 L455 110 L475 112 L450 200", "none", stroke="#c0f0ff", sw=2, extra='opacity="0.7"'))
    s.append(ellipse(465, 80, 80, 50, "#80c0d0", extra='opacity="0.15"'))
    sea = d.lin([(0, "#123840"), (1, "#04161a")])
    s.append(rect(0, 340, W, 140, sea))
    for k in range(18):
        y = 350 + k * 7 + k * k * 0.3
        for j in range(10):
            x = r.uniform(0, W)
            s.append(path("M%g %g q10 -4 20 0" % (x, y), "none", stroke="#4a8890", sw=1.2, extra='opacity="%.2f"' % (0.3 + k * 0.02)))
    rain = []
    for _ in range(160):
        x, y = r.uniform(0, W), r.uniform(0, H)
        rain.append(path("M%g %g l-6 16" % (x, y), "none", stroke="#90c0d0", sw=1, extra='opacity="0.25"'))
    s.append("".join(rain))
    return "".join(s)


def stage3(d):
    # aurora over the ice peaks
    r = Rand(303)
    sky = d.lin([(0, "#040818"), (0.6, "#10183a"), (1, "#1c2a50")])
    s = [rect(0, 0, W, H, sky), stars(r, 140, 300)]
    f = d.blur(16)
    for k, c in enumerate(["#40ffb0", "#60a0ff", "#c060ff"]):
        y = 80 + k * 40
        s.append(path("M-20 %g Q180 %g 360 %g T740 %g" % (y, y - 60, y + 10, y - 20), "none", stroke=c, sw=26,
                      extra='opacity="0.35" filter="%s"' % f))
    for layer, (col, base, n) in enumerate([("#1a2448", 330, 7), ("#101830", 380, 9)]):
        pts = [(-10, H)]
        for i in range(n + 1):
            x = -10 + i * (W + 20) / n
            pts.append((x - (W / n) / 2, base + r.uniform(-10, 30)))
            pts.append((x, base - r.uniform(60, 140)))
        pts.append((W + 10, H))
        s.append(poly(pts, col))
    for _ in range(20):
        x = r.uniform(0, W)
        y = r.uniform(400, 470)
        s.append(poly([(x, y - 20), (x + 5, y), (x - 5, y)], "#4060a0", extra='opacity="0.8"'))
    return "".join(s)


def stage4(d):
    # the clockwork city under smog
    r = Rand(404)
    sky = d.lin([(0, "#1a0c0c"), (0.6, "#3a1c18"), (1, "#5a2c1c")])
    s = [rect(0, 0, W, H, sky)]
    s.append(clouds(d, r, 16, 0, 260, "#6a3a28", 0.5, 14, rx=(90, 200)))
    from art.bosses import gear
    for k in range(6):
        s.append(group(gear(r.uniform(0, W), r.uniform(150, 330), r.uniform(40, 90), 12, "#2a1612", rot=r.uniform(0, 30),
                            hub="#201010", pin="#3a2018"), 'opacity="0.8"'))
    for k in range(16):
        x = k * 48 + r.uniform(-10, 10)
        h = r.uniform(100, 260)
        s.append(rect(x, H - h, r.uniform(30, 46), h, "#1a0e0c"))
        for j in range(int(h // 22)):
            if r.uniform() < 0.45:
                s.append(rect(x + 6 + (j % 2) * 14, H - h + 10 + j * 22, 6, 8, "#ff9040", extra='opacity="0.55"'))
    s.append(rect(0, 440, W, 40, "#120808"))
    for k in range(4):
        y = 300 + k * 30
        s.append(path("M0 %g L%g %g" % (y, W, y + r.uniform(-10, 10)), "none", stroke="#2a1612", sw=6))
    return "".join(s)


def stage5(d):
    # the black star
    r = Rand(505)
    sky = d.rad([(0, "#281038"), (0.6, "#100618"), (1, "#040208")], cx=0.7, cy=0.4, r=0.8)
    s = [rect(0, 0, W, H, sky), stars(r, 220, H)]
    f = d.blur(30)
    s.append(ellipse(250, 300, 260, 90, "#6020a0", extra='opacity="0.3" filter="%s"' % f))
    s.append(ellipse(500, 140, 200, 70, "#a02070", extra='opacity="0.22" filter="%s"' % f))
    cor = d.rad([(0, "#000000"), (0.62, "#000000"), (0.7, "#ff80e0", 0.8), (1, "#400060", 0)])
    s.append(circle(560, 150, 110, cor))
    s.append(circle(560, 150, 66, "#000000"))
    for k in range(30):
        x, y = r.uniform(0, W), r.uniform(0, H)
        s.append(poly(regular(x, y, r.uniform(2, 6), 5, rot=r.uniform(0, 72)), "#3a2a48"))
    return "".join(s)


def build(out_dir, k):
    fn = [stage1, stage2, stage3, stage4, stage5][k - 1]
    rgb = gfx.picture(W, H, fn)
    gfx.write_bmp(out_dir + "/" + out(k), rgb)
    gfx.write_png(out_dir + "/.contact/bg_stage%d.png" % k, rgb)


def tasks():
    return [{"name": "bg_stage%d" % k, "fn": "build", "args": (k,), "outputs": [out(k)], "cost": 2} for k in range(1, 6)]
