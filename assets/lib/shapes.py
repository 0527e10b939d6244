"""SVG building blocks shared by the art modules: gradients, glows, text in
the game's one typeface, and a seeded random source for scattered detail."""
import math

FONT = "IPAGothic"


class Defs:
    """Collects <defs> with unique ids."""
    def __init__(self):
        self.items = []
        self.n = 0

    def _id(self, p):
        self.n += 1
        return "%s%d" % (p, self.n)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        i = self._id("l")
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                    for o, c, a in _stops(stops))
        self.items.append('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g" gradientUnits="%s">%s</linearGradient>'
                          % (i, x1, y1, x2, y2, units, s))
        return "url(#%s)" % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        i = self._id("r")
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                    for o, c, a in _stops(stops))
        f = ' fx="%g" fy="%g"' % (fx, fy) if fx is not None else ""
        self.items.append('<radialGradient id="%s" cx="%g" cy="%g" r="%g"%s gradientUnits="%s">%s</radialGradient>'
                          % (i, cx, cy, r, f, units, s))
        return "url(#%s)" % i

    def blur(self, sd):
        i = self._id("b")
        self.items.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                          '<feGaussianBlur stdDeviation="%g"/></filter>' % (i, sd))
        return "url(#%s)" % i

    def glow(self, sd):
        """Blurred copy under the sharp shape."""
        i = self._id("g")
        self.items.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                          '<feGaussianBlur in="SourceGraphic" stdDeviation="%g" result="b"/>'
                          '<feMerge><feMergeNode in="b"/><feMergeNode in="SourceGraphic"/></feMerge></filter>' % (i, sd))
        return "url(#%s)" % i

    def clip(self, body):
        i = self._id("c")
        self.items.append('<clipPath id="%s">%s</clipPath>' % (i, body))
        return "url(#%s)" % i

    def __str__(self):
        return "".join(self.items)


def _stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], 1))
        else:
            out.append(s)
    return out


def text(x, y, s, size, fill="#fff", anchor="start", weight="bold", stroke=None, sw=0,
         extra="", spacing=0):
    st = ' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (stroke, sw) if stroke else ""
    ls = ' letter-spacing="%g"' % spacing if spacing else ""
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return ('<text x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" fill="%s" '
            'text-anchor="%s"%s%s %s>%s</text>' % (x, y, FONT, size, weight, fill, anchor, st, ls, extra, s))


def poly(points, fill, stroke="none", sw=0, extra=""):
    p = " ".join("%g,%g" % (x, y) for x, y in points)
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" %s/>' % (
        p, fill, stroke, sw, extra)


def path(d, fill, stroke="none", sw=0, extra=""):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round" %s/>' % (
        d, fill, stroke, sw, extra)


def circle(cx, cy, r, fill, stroke="none", sw=0, extra=""):
    return '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g" %s/>' % (
        cx, cy, r, fill, stroke, sw, extra)


def ellipse(cx, cy, rx, ry, fill, stroke="none", sw=0, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="%g" %s/>' % (
        cx, cy, rx, ry, fill, stroke, sw, extra)


def rect(x, y, w, h, fill, rx=0, stroke="none", sw=0, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%g" %s/>' % (
        x, y, w, h, rx, fill, stroke, sw, extra)


def group(body, extra=""):
    return "<g %s>%s</g>" % (extra, body)


def star(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def regular(cx, cy, r, n, rot=-90):
    return [(cx + r * math.cos(math.radians(rot + 360.0 * i / n)),
             cy + r * math.sin(math.radians(rot + 360.0 * i / n))) for i in range(n)]


class Rand:
    """A small LCG so scattered detail is the same on every build."""
    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s

    def uniform(self, a=0.0, b=1.0):
        return a + (b - a) * (self.next() / 4294967296.0)

    def int(self, a, b):
        return a + self.next() % (b - a + 1)
