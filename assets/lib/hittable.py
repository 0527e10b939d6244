"""The bosses' hit rectangles, and the measure that keeps their pictures on
them.  A shot strikes a boss only inside these rectangles, so what a player
reads as a part (and above all what glows and draws the aim: eyes, cores,
lit slots) has to be drawn inside one.  The game keeps the same numbers in
stage/CObjectBoss*.cpp; tests/assets_data_test.py holds the two together.

Rectangles are (left, top, right, bottom) from the boss's top-left, right
and bottom exclusive, by boss, pose and part; parts the game leaves empty
are not listed."""
import numpy as np

HIT = {
    1: {0: [(144, 264, 216, 312), (128, 0, 216, 56), (96, 80, 264, 240), (112, 328, 248, 488)],
        1: [(184, 264, 240, 312), (168, 0, 240, 56), (128, 72, 296, 248), (176, 328, 280, 480)]},
    2: {0: [(56, 136, 296, 224), (56, 40, 296, 136), (56, 224, 288, 280), (88, 280, 144, 480)],
        1: [(96, 360, 216, 416), (56, 40, 264, 400), (96, 424, 240, 496)],
        2: [(112, 80, 272, 200), (112, 200, 272, 456)],
        3: [(24, 208, 120, 272), (56, 16, 256, 192), (88, 280, 232, 553)]},
    3: {0: [(120, 96, 168, 176), (144, 32, 312, 96), (120, 176, 304, 472)],
        1: [(104, 216, 352, 288), (152, 24, 272, 72), (104, 72, 352, 216), (128, 288, 312, 488)],
        2: [(256, 96, 320, 168), (112, 24, 280, 88), (88, 168, 288, 480)],
        3: [(272, 40, 328, 128), (96, 128, 352, 528)]},
    4: {0: [(128, 120, 304, 200), (128, 24, 304, 120), (128, 200, 304, 456)],
        1: [(72, 184, 128, 240), (128, 24, 312, 192), (128, 192, 280, 456)],
        2: [(104, 128, 280, 216), (112, 40, 288, 304), (112, 192, 288, 304), (160, 304, 288, 464)],
        3: [(136, 120, 192, 200), (136, 32, 312, 120), (136, 200, 312, 464)],
        4: [(144, 144, 200, 232), (144, 40, 336, 144), (144, 200, 336, 304), (184, 304, 336, 440)]},
    5: {0: [(96, 0, 160, 88), (120, 88, 296, 288), (32, 288, 368, 368), (144, 368, 264, 440)],
        1: [(80, 8, 168, 112), (16, 112, 336, 248), (72, 248, 288, 344), (152, 344, 288, 456)],
        2: [(320, 8, 368, 88), (160, 88, 328, 256), (200, 256, 304, 296), (184, 296, 328, 472)],
        3: [(48, 8, 80, 24), (48, 24, 80, 104)]},
}
HIT[1][2] = HIT[1][0]  # the hurt pose keeps the idle pose's shape

# A part with less of its rectangle drawn than this is a place shots strike
# with nothing there to see.
LEAST_FILL = 0.25
# A glow: a pixel at nine tenths of full brightness or more that is either
# clearly coloured (saturation a half or more) or nearly white (every
# channel at nine tenths).  Thin glows (outlines, rims, wing bones) are not
# what a player aims at; what is left once everything thinner than
# GLOW_CORE pixels is worn away is.
GLOW_CORE = 5
# Pixels of one glow allowed outside every rectangle: its antialiased rim.
GLOW_SPILL = 16

KEY = (255, 0, 255)


def opaque(rgb):
    return ~((rgb[..., 0] == KEY[0]) & (rgb[..., 1] == KEY[1]) & (rgb[..., 2] == KEY[2]))


def glowing(rgb):
    c = rgb.astype(np.int32)
    hi, lo = c.max(-1), c.min(-1)
    return opaque(rgb) & (hi >= 230) & (((hi - lo) * 2 >= hi) | (lo >= 232))


def _sweep(mask, r, grow):
    # every pixel against its (2r + 1)-square neighbourhood: any set (grow)
    # or all set (wear); the frame's edge wears nothing away
    h, w = mask.shape
    pad = np.pad(mask, r, constant_values=not grow)
    out = mask.copy()
    for dy in range(2 * r + 1):
        for dx in range(2 * r + 1):
            win = pad[dy:dy + h, dx:dx + w]
            out = (out | win) if grow else (out & win)
    return out


def solid(mask, size=GLOW_CORE):
    """The mask with everything narrower than size pixels worn away (a
    morphological opening by a size x size square)."""
    r = size // 2
    return _sweep(_sweep(mask, r, False), r, True) & mask


def blobs(mask):
    """Connected (8-neighbour) regions of a mask, each an array of (y, x)."""
    h, w = mask.shape
    seen = np.zeros(mask.shape, bool)
    out = []
    for y0, x0 in zip(*np.nonzero(mask)):
        if seen[y0, x0]:
            continue
        seen[y0, x0] = True
        stack, pts = [(y0, x0)], []
        while stack:
            y, x = stack.pop()
            pts.append((y, x))
            for yy in (y - 1, y, y + 1):
                for xx in (x - 1, x, x + 1):
                    if 0 <= yy < h and 0 <= xx < w and mask[yy, xx] and not seen[yy, xx]:
                        seen[yy, xx] = True
                        stack.append((yy, xx))
        out.append(np.array(pts))
    return out


def inside(shape, rects):
    m = np.zeros(shape, bool)
    for (l, t, r, b) in rects:
        m[max(t, 0):b, max(l, 0):r] = True
    return m


def measure(rgb, rects, ox=0, oy=0):
    """-> (fill of each rectangle, [(pixels outside, (x, y) of one) for each
    glow that spills out of every rectangle by more than GLOW_SPILL]).  The
    frame is drawn at the boss's position plus (ox, oy)."""
    rects = [(l - ox, t - oy, r - ox, b - oy) for (l, t, r, b) in rects]
    op = opaque(rgb)
    fills = []
    for (l, t, r, b) in rects:
        area = (r - l) * (b - t)
        fills.append(op[max(t, 0):max(b, 0), max(l, 0):max(r, 0)].sum() / area if area > 0 else 1.0)
    out = ~inside(op.shape, rects)
    stray = []
    for pts in blobs(solid(glowing(rgb))):
        n = int(out[pts[:, 0], pts[:, 1]].sum())
        if n > GLOW_SPILL:
            y, x = pts[len(pts) // 2]
            stray.append((n, (int(x) + ox, int(y) + oy)))
    return fills, stray


def problems(boss, pose, frame, rgb, ox=0, oy=0, table=None):
    """What keeps one frame of a boss pose off its hit table, as messages."""
    fills, stray = measure(rgb, (table or HIT)[boss][pose], ox, oy)
    msgs = []
    for part, f in enumerate(fills):
        if f < LEAST_FILL:
            msgs.append("boss %d pose %d frame %d: part %d is %.0f %% drawn, less than %.0f %%"
                        % (boss, pose, frame, part, 100 * f, 100 * LEAST_FILL))
    for n, (x, y) in stray:
        msgs.append("boss %d pose %d frame %d: a glow at (%d, %d) has %d pixels outside every part"
                    % (boss, pose, frame, x, y, n))
    return msgs
