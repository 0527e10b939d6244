"""Format and completeness check of the built data folder (run by
assets_data_test.sh).  Standard library only."""
import os
import re
import struct
import sys
import wave

DATA = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "data")
ROOT = os.path.dirname(DATA)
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

# boss hit rectangles (left, top, right, bottom) by boss, pose and part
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
HIT[1][2] = HIT[1][0]

PICTURES = [  # (file, least width, least height)
    ("data/images/pointer.bmp", 2, 2), ("data/images/title/title_bg.bmp", 640, 480),
    ("data/images/result.bmp", 640, 480), ("data/images/gameover.bmp", 640, 480),
    ("data/images/ranking_bg.bmp", 640, 480),
] + [("data/images/stage/stage%d/bg_stage%d.bmp" % (k, k), 720, 480) for k in range(1, 6)]

SETS = [("data/images/title/sprites.ini", 3), ("data/images/scorebonus_sprites.ini", 9),
        ("data/images/ranking_sprites.ini", 51)]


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
    poses = {}
    for n, p in enumerate(lists["sprite_define"]):
        if os.path.exists(game_path(p)):
            poses[n] = read_ini(game_path(p))[1]
            if len(poses[n]) <= NEEDED_POSES.get(n, -1):
                fail("sprite set %d: %d poses, the game selects up to %d" % (n, len(poses[n]), NEEDED_POSES[n]))
    for boss, table in HIT.items():
        for pose, rects in table.items():
            for img, x, y, w, h, ox, oy in (poses.get(boss + 4) or [[]] * 5)[pose]:
                for r in rects:
                    if not (ox <= r[0] and oy <= r[1] and ox + w >= r[2] and oy + h >= r[3]):
                        fail("boss %d pose %d: frame %dx%d does not cover hit rectangle %s" % (boss, pose, w, h, r))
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
