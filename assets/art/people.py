"""Sotika, the pilot, drawn in a 200 x 240 box (head and shoulders), in
five moods for the ranking faces and the demo cut-ins."""
from lib.shapes import circle, ellipse, group, path, poly, rect, star

INK = "#1a1020"


def sotika(d, mood=2):
    skin = d.lin([(0, "#fff0e4"), (1, "#f0c8b0")])
    hair = d.lin([(0, "#5ae8e0"), (0.5, "#1a9aa8"), (1, "#0a4a60")])
    suit = d.lin([(0, "#f4f8ff"), (1, "#7890c0")])
    s = []
    # back hair
    s.append(path("M40 110 Q30 40 100 28 Q170 40 160 110 L168 190 Q150 170 140 200 L60 200 Q50 170 32 190 Z", hair, stroke=INK, sw=3))
    # shoulders and flight suit with a scarf
    s.append(path("M20 240 Q30 190 80 182 L120 182 Q170 190 180 240 Z", suit, stroke=INK, sw=3))
    s.append(path("M70 186 Q100 210 130 186 L140 200 Q100 230 60 200 Z", "#ff7050", stroke=INK, sw=2.5))
    s.append(path("M132 196 Q160 214 176 206 Q160 228 128 212 Z", "#ff7050", stroke=INK, sw=2.5))
    s.append(path("M100 214 L100 240", "none", stroke="#4060a0", sw=3))
    # neck and face
    s.append(rect(88, 160, 24, 28, skin))
    s.append(path("M56 100 Q56 172 100 178 Q144 172 144 100 Q144 60 100 58 Q56 60 56 100 Z", skin, stroke=INK, sw=3))
    # fringe
    s.append(path("M52 104 Q50 50 100 44 Q152 50 148 104 Q136 78 120 72 Q118 88 104 92 Q100 76 88 72 Q80 90 64 92 Q60 98 52 104 Z",
                  hair, stroke=INK, sw=3))
    # goggles on the forehead
    s.append(path("M52 70 Q100 50 148 70", "none", stroke="#3a2a20", sw=7))
    for gx in (80, 120):
        s.append(ellipse(gx, 62, 17, 12, d.lin([(0, "#e0ffff"), (1, "#40a0d0")]), stroke="#3a2a20", sw=4))
        s.append(ellipse(gx - 5, 58, 5, 3, "#ffffff"))
    # eyes by mood
    ey = 118
    for sx in (-1, 1):
        ex = 100 + sx * 22
        if mood == 0:  # teary, eyes closed
            s.append(path("M%g %g q10 6 20 0" % (ex - 10, ey), "none", stroke=INK, sw=3))
            s.append(path("M%g %g q-3 12 0 18 q3 -6 0 -18" % (ex + sx * 6, ey + 6), "#a0e0ff"))
        elif mood == 4:  # beaming
            s.append(path("M%g %g q10 -10 20 0" % (ex - 10, ey + 2), "none", stroke=INK, sw=3.5))
        else:
            s.append(ellipse(ex, ey, 10, 13, "#ffffff", stroke=INK, sw=2.5))
            s.append(ellipse(ex + sx * 1, ey + 2, 7, 9, d.lin([(0, "#40c0ff"), (1, "#104090")])))
            s.append(circle(ex + sx * 1, ey + 3, 3.5, INK))
            s.append(circle(ex - 3, ey - 3, 2.5, "#ffffff"))
        brow = {0: (4, -2), 1: (-4, 6), 2: (4, -4), 3: (0, 0), 4: (0, 0)}[mood]
        s.append(path("M%g %g L%g %g" % (ex - 10, ey - 20 + (brow[0] if sx < 0 else brow[1]) * 0.5,
                                          ex + 10, ey - 20 + (brow[1] if sx < 0 else brow[0]) * 0.5), "none", stroke="#0a4a60", sw=3))
    # blush and mouth
    s.append(ellipse(70, 140, 9, 4, "#ff9090", extra='opacity="0.6"'))
    s.append(ellipse(130, 140, 9, 4, "#ff9090", extra='opacity="0.6"'))
    mouth = {0: "M90 152 q10 -6 20 0", 1: "M92 152 q8 -2 16 0", 2: "M90 150 L110 150",
             3: "M88 148 q12 10 24 0", 4: "M86 146 q14 16 28 0 Z"}[mood]
    s.append(path(mouth, "#c04050" if mood == 4 else "none", stroke="#802030", sw=2.5))
    if mood == 4:
        s.append(poly(star(160, 60, 14, 5, 4), "#fff080", stroke=INK, sw=1.5))
    return "".join(s)
