"""Format and completeness check of the built data folder (run by
assets_data_test.sh), and the boss pictures held to the game's hit tables.
Standard library and numpy, which the data build needs too."""
import os
import re
import struct
import sys
import wave

import numpy as np

DATA = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "data")
ROOT = os.path.dirname(DATA)
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SOURCE, "assets"))
from lib import hittable  # noqa: E402

failures = []


def fail(msg):
    failures.append(msg)


def game_path(p):
    # names in the data files are relative to the game's folder, which holds data/
    if p.startswith("data/"):
        return os.path.join(DATA, p[5:])
    return os.path.join(ROOT, p)


def read_list(name):
    entries = []
    with open(os.path.join(DATA, "interface", name), encoding="utf-8") as f:
        for line in f:
            s = line.strip()
            if not s or s.startswith("//"):
                continue
            m = re.match(r'"([^"]*)"|(\S+)', s)
            entries.append(m.group(1) or m.group(2))
    return entries


def bmp_size(path):
    with open(path, "rb") as f:
        h = f.read(54)
    if len(h) < 54 or h[:2] != b"BM":
        return None
    _, w, hh, _, bpp, comp = struct.unpack("<IiiHHI", h[14:34])
    if bpp != 24 or comp != 0 or hh <= 0:
        return None
    return w, hh


def read_ini(path):
    """-> (images {n: (w, h)}, poses [[(img, x, y, w, h, ox, oy)]])"""
    images, poses = {}, []
    for i, line in enumerate(open(path, encoding="utf-8"), 1):
        s = line.strip()
        if not s or s[0] in "#;":
            continue
        tok = re.findall(r'"[^"]*"|[^\s,]+', s)
        if tok[0] == "image":
            p = tok[2].strip('"')
            size = bmp_size(game_path(p)) if os.path.exists(game_path(p)) else None
            if size is None:
                fail("%s:%d: picture %s missing or not a 24-bit BMP" % (path, i, p))
            images[int(tok[1])] = size
        elif tok[0] == "sprite":
            if int(tok[1]) != len(poses):
                fail("%s:%d: pose %s out of sequence" % (path, i, tok[1]))
            poses.append([])
        elif tok[0] == "frame":
            v = [int(t) for t in tok[1:]]
            v += [0] * (7 - len(v))
            img, x, y, w, h, ox, oy = v[:7]
            size = images.get(img)
            if size and (x < 0 or y < 0 or x + w > size[0] or y + h > size[1] or w <= 0 or h <= 0):
                fail("%s:%d: frame outside its picture" % (path, i))
            poses[-1].append((img, x, y, w, h, ox, oy))
        else:
            fail("%s:%d: unknown statement %s" % (path, i, tok[0]))
    for n, fr in enumerate(poses):
        if not fr:
            fail("%s: pose %d has no frame" % (path, n))
    return images, poses


# poses each sprite set must have (the highest pose number the game selects)
NEEDED_POSES = {0: 7, 1: 0, 2: 61, 3: 10, 4: 2, 5: 8, 6: 9, 7: 10, 8: 10, 9: 12}

HIT = hittable.HIT

PICTURES = [  # (file, least width, least height)
    ("data/images/pointer.bmp", 2, 2), ("data/images/title/title_bg.bmp", 640, 480),
    ("data/images/result.bmp", 640, 480), ("data/images/gameover.bmp", 640, 480),
    ("data/images/ranking_bg.bmp", 640, 480),
] + [("data/images/stage/stage%d/bg_stage%d.bmp" % (k, k), 720, 480) for k in range(1, 6)]

SETS = [("data/images/title/sprites.ini", 3), ("data/images/scorebonus_sprites.ini", 9),
        ("data/images/ranking_sprites.ini", 51)]


def read_bmp(path):
    """A 24-bit BMP as an (h, w, 3) RGB array, top row first."""
    with open(path, "rb") as f:
        b = f.read()
    off = struct.unpack("<I", b[10:14])[0]
    w, h = struct.unpack("<ii", b[18:26])
    row = (w * 3 + 3) // 4 * 4
    a = np.frombuffer(b, np.uint8, row * h, off).reshape(h, row)[:, :w * 3].reshape(h, w, 3)
    return a[::-1, :, ::-1]


def cpp_hit_tables():
    """The game's own tables, read from the boss classes: {boss: {pose: [rect]}}
    with the empty parts left out, as the data build's table has them."""
    out = {}
    for boss in range(1, 6):
        src = open(os.path.join(SOURCE, "stage", "CObjectBoss%d.cpp" % boss), encoding="utf-8").read()
        m = re.search(r"kHitTable\[(\d+)\]\[(\d+)\]\[4\]\s*=\s*\{(.*?)\};", src, re.S)
        if not m:
            fail("CObjectBoss%d.cpp: no kHitTable" % boss)
            continue
        poses, parts = int(m.group(1)), int(m.group(2))
        body = re.sub(r"//[^\n]*", "", m.group(3))
        cells = re.findall(r"\{\s*\}|\{\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*\}", body)
        if len(cells) != poses * parts:
            fail("CObjectBoss%d.cpp: kHitTable has %d entries, not %d" % (boss, len(cells), poses * parts))
            continue
        rects = [tuple(int(v) for v in c) if c[0] else None for c in cells]
        out[boss] = {p: [r for r in rects[p * parts:(p + 1) * parts] if r] for p in range(poses)}
    return out


def check_boss_art(sprite_sets):
    """Each boss pose of the built sheets measured against its hit table
    exactly as the data build measures it."""
    for boss in HIT:
        ini = sprite_sets.get(boss + 4)
        if not ini:
            continue
        path, poses = ini
        sheet = read_bmp(path)
        for pose in HIT[boss]:
            for i, (img, x, y, w, h, ox, oy) in enumerate(poses[pose]):
                for msg in hittable.problems(boss, pose, i, sheet[y:y + h, x:x + w], ox, oy):
                    fail("built %s" % msg)


def check_the_art_check():
    """The build's own check on a 48 x 48 fixture: part 0 the left half, part
    1 the top right quarter, the bottom right quarter in no part."""
    table = {9: {0: [(0, 0, 24, 48), (24, 0, 48, 24)]}}
    brass, red, white = (100, 70, 30), (255, 40, 30), (255, 255, 255)

    def frame(*paint):
        f = np.zeros((48, 48, 3), np.uint8)
        f[:] = hittable.KEY
        for (l, t, r, b), c in paint:
            f[t:b, l:r] = c
        return f

    body = [((0, 0, 24, 48), brass), ((24, 0, 48, 24), brass)]
    cases = [  # (what, frame, what the check must say)
        ("an eye in its part", frame(*body, ((30, 8, 38, 14), red)), []),
        ("a thin bright line between parts", frame(*body, ((24, 40, 48, 41), white)), []),
        ("a part a fifth drawn", frame(body[0], ((24, 0, 48, 5), brass)), ["part 1 is 21 %"]),
        ("an eye between parts", frame(*body, ((30, 30, 38, 38), red)), ["a glow at"]),
        ("a white core between parts", frame(*body, ((28, 28, 44, 44), white)), ["a glow at"]),
    ]
    for what, f, want in cases:
        got = hittable.problems(9, 0, 0, f, table=table)
        if len(got) != len(want) or any(w not in g for w, g in zip(want, got)):
            fail("art check, %s: says %s, should say %s" % (what, got, want))
    # an offset frame is measured from the boss's position, not its corner
    moved = frame(*body, ((30, 8, 38, 14), red))
    if not hittable.problems(9, 0, 0, moved, ox=0, oy=24, table=table):
        fail("art check: a frame drawn 24 pixels lower still passes")
    # and the data build stops on it
    from art import bosses
    empty = type("F", (), {"rgb": frame(), "ox": 0, "oy": 0})
    try:
        bosses.check_hits(1, [("pose", [empty])] * 3)
        fail("art check: the boss build accepts an empty boss")
    except RuntimeError as e:
        if "part 1 is 0 %" not in str(e):
            fail("art check: the boss build stops for another reason: %s" % e)


def check_sound(path, effect):
    try:
        with wave.open(path) as w:
            if w.getsampwidth() != 2 or w.getframerate() != 44100 or w.getnchannels() not in (1, 2):
                fail("%s: not 16-bit 44100 Hz PCM" % path)
                return
            if effect:
                frames = w.readframes(w.getnframes())
                peak = max(abs(v) for (v,) in struct.iter_unpack("<h", frames))
                if peak > 29205:  # -1 dBFS
                    fail("%s: peak above -1 dBFS" % path)
    except (wave.Error, EOFError, OSError) as e:
        fail("%s: %s" % (path, e))


def check_ogg(path):
    with open(path, "rb") as f:
        head = f.read(64)
    if head[:4] != b"OggS" or head[28:35] != b"\x01vorbis":
        fail("%s: not Ogg Vorbis" % path)
        return
    ch, rate = head[39], struct.unpack("<I", head[40:44])[0]
    if ch != 2 or rate != 44100:
        fail("%s: %d channels at %d Hz, not stereo 44100" % (path, ch, rate))


def check_script(name, n_bgm, n_sound):
    raw = open(os.path.join(DATA, "demo", name), "rb").read()
    if not raw.endswith(b"\r\n"):
        fail("%s: does not end with CR LF" % name)
    for i, line in enumerate(raw.split(b"\r\n")[:-1], 1):
        if b"\r" in line or b"\n" in line:
            fail("%s:%d: a lone CR or LF" % (name, i))
        if len(line) > 254:
            fail("%s:%d: longer than 254 bytes" % (name, i))
        try:
            s = line.decode("cp932")
        except UnicodeDecodeError:
            fail("%s:%d: not code page 932" % (name, i))
            continue
        m = re.match(r'\s*#(bg|CutIn|music)\s*"([^"]*)"', s)
        if m and not os.path.exists(game_path(m.group(2))):
            fail("%s:%d: %s is missing" % (name, i, m.group(2)))
        m = re.match(r"\s*#(bgm|sound|se)[\s,]+(-?\d+)", s)
        if m and int(m.group(2)) >= (n_bgm if m.group(1) == "bgm" else n_sound):
            fail("%s:%d: %s %s is not in its list" % (name, i, m.group(1), m.group(2)))


def main():
    if not os.path.isdir(DATA):
        print("no data folder at %s (the data build makes it)" % DATA)
        return 1
    lists = {n: read_list(n + ".txt") for n in ("face_define", "sprite_define", "bgm_define", "sound_define")}
    for n, least in (("face_define", 5), ("sprite_define", 10), ("bgm_define", 4), ("sound_define", 106)):
        if len(lists[n]) < least:
            fail("%s: %d entries, the game needs %d" % (n, len(lists[n]), least))
        for p in lists[n]:
            if not os.path.exists(game_path(p)):
                fail("%s: %s is missing" % (n, p))
    for p in lists["face_define"]:
        if os.path.exists(game_path(p)) and bmp_size(game_path(p)) is None:
            fail("%s: not a 24-bit BMP" % p)
    for i, p in enumerate(lists["sound_define"]):
        if os.path.exists(game_path(p)):
            check_sound(game_path(p), i <= 13)
    for p in lists["bgm_define"]:
        if os.path.exists(game_path(p)):
            check_ogg(game_path(p))
    poses, sprite_sets = {}, {}
    for n, p in enumerate(lists["sprite_define"]):
        if os.path.exists(game_path(p)):
            poses[n] = read_ini(game_path(p))[1]
            images = re.findall(r'^image 0 "([^"]+)"', open(game_path(p), encoding="utf-8").read(), re.M)
            if images:
                sprite_sets[n] = (game_path(images[0]), poses[n])
            if len(poses[n]) <= NEEDED_POSES.get(n, -1):
                fail("sprite set %d: %d poses, the game selects up to %d" % (n, len(poses[n]), NEEDED_POSES[n]))
    for boss, table in HIT.items():
        for pose, rects in table.items():
            for img, x, y, w, h, ox, oy in (poses.get(boss + 4) or [[]] * 5)[pose]:
                for r in rects:
                    if not (ox <= r[0] and oy <= r[1] and ox + w >= r[2] and oy + h >= r[3]):
                        fail("boss %d pose %d: frame %dx%d does not cover hit rectangle %s" % (boss, pose, w, h, r))
    if cpp_hit_tables() != HIT:
        fail("the hit rectangles of assets/lib/hittable.py differ from the game's (stage/CObjectBoss*.cpp)")
    check_boss_art(sprite_sets)
    check_the_art_check()
    for p, w, h in PICTURES:
        size = bmp_size(game_path(p)) if os.path.exists(game_path(p)) else None
        if size is None or size[0] < w or size[1] < h:
            fail("%s: missing, not a 24-bit BMP or smaller than %dx%d" % (p, w, h))
    for p, last in SETS:
        if not os.path.exists(game_path(p)):
            fail("%s is missing" % p)
        elif len(read_ini(game_path(p))[1]) <= last:
            fail("%s: fewer than %d poses" % (p, last + 1))
    for s in ("opening.txt", "ending.txt"):
        check_script(s, len(lists["bgm_define"]), len(lists["sound_define"]))
    for f in failures:
        print("FAIL", f)
    print("%d problems" % len(failures) if failures else "ok: the data folder holds what the game reads")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
