#!/usr/bin/env python3
"""Composes mock stage screens from a built data folder, to judge how the
sprites read against each background:  tools/mockup.py DATA OUT.png"""
import os
import re
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from lib import gfx  # noqa: E402

DATA = sys.argv[1]


def load_bmp(p):
    raw = open(p, "rb").read()
    off = struct.unpack("<I", raw[10:14])[0]
    w, h = struct.unpack("<ii", raw[18:26])
    row = (w * 3 + 3) & ~3
    a = np.frombuffer(raw[off:off + row * h], np.uint8).reshape(h, row)[:, :w * 3].reshape(h, w, 3)
    return a[::-1, :, ::-1].copy()


def load_set(ini):
    imgs, poses = {}, []
    for line in open(os.path.join(DATA, ini)):
        t = re.findall(r'"[^"]*"|[^\s,]+', line.strip())
        if not t or t[0][0] in "#;":
            continue
        if t[0] == "image":
            imgs[int(t[1])] = load_bmp(os.path.join(DATA, t[2].strip('"')[5:]))
        elif t[0] == "sprite":
            poses.append([])
        elif t[0] == "frame":
            v = [int(x) for x in t[1:]]
            poses[-1].append((imgs[v[0]][v[2]:v[2] + v[4], v[1]:v[1] + v[3]], v[5], v[6]))
    return poses


def blit(dst, spr, x, y, mode="key", alpha=255):
    pix, ox, oy = spr
    x += ox
    y += oy
    h, w, _ = pix.shape
    x0, y0, x1, y1 = max(0, x), max(0, y), min(dst.shape[1], x + w), min(dst.shape[0], y + h)
    if x0 >= x1 or y0 >= y1:
        return
    s = pix[y0 - y:y1 - y, x0 - x:x1 - x].astype(np.int32)
    d = dst[y0:y1, x0:x1].astype(np.int32)
    key = (s[..., 0] == 255) & (s[..., 1] == 0) & (s[..., 2] == 255)
    if mode == "add":
        r = np.clip(d + s * alpha // 255, 0, 255)
    else:
        r = (s * alpha + d * (255 - alpha)) // 255
    r[key] = d[key]
    dst[y0:y1, x0:x1] = r.astype(np.uint8)


def screen(stage, boss_pose):
    bg = load_bmp(os.path.join(DATA, "images/stage/stage%d/bg_stage%d.bmp" % (stage, stage)))[:, 80:800]
    scr = bg.copy()
    ch, fix, boss = load_set("images/sprites/chara.ini"), load_set("images/sprites/fix1.ini"), \
        load_set("images/sprites/boss%d.ini" % stage)
    fix2 = load_set("images/sprites/fix2.ini")
    bx, by = 320, 60 if stage == 5 else 0
    blit(scr, boss[boss_pose][0], bx, by)
    # the player and its shots
    blit(scr, ch[0][0], 86, 176)
    for i in range(4):
        blit(scr, ch[4 + (stage % 3)][0], 130 + i * 48, 192)
    blit(scr, ch[7][0], 86 - 8, 300 - 8)
    blit(scr, ch[0][0], 86, 300)
    # enemy bullets of every pose the boss fires
    shots = {1: [4, 8, 5], 2: [4, 9, 6, 7], 3: [9, 6, 10], 4: [6, 5, 8], 5: [5, 10, 11]}[stage]
    for k, pose in enumerate(shots):
        for j in range(6):
            blit(scr, boss[pose][0], 60 + j * 40, 60 + k * 50, "add" if pose in {1: [8], 3: [9], 5: [10]}.get(stage, []) else "key")
    blit(scr, fix[38][3], 250, 330, "add")
    blit(scr, fix[39][2], 380, 250, "add", 200)
    blit(scr, fix[40][0], 300, 200, "add")
    for i, pose in enumerate([30, 31, 32, 33]):
        blit(scr, fix[pose][0], 40 + i * 40, 400)
    # head-up display
    blit(scr, fix[0][0], 0, 8)
    for i in range(10):
        blit(scr, fix[1 + (i * 7) % 10][0], 120 + 32 * i, 8)
    for i in range(5):
        blit(scr, fix[42 + i][0], 534 + 18 * i, 8)
    blit(scr, fix[11][0], 382, 440)
    for i in range(70):
        blit(scr, fix[13 if i < 50 else 14][0], 402 + 2 * i, 456 if i < 50 else 447)
    blit(scr, fix[57][0], 320, 408)
    for i in range(200):
        blit(scr, fix[58][0], 336 + i, 421)
    for i in range(3):
        blit(scr, fix[17][0], 16 + 32 * i, 432)
    if stage == 1:
        blit(scr, fix2[4][0], 92, 112, alpha=200)
        blit(scr, fix2[5][0], 172, 288, alpha=200)
    return scr


if __name__ == "__main__":
    shots = [screen(s, p) for s, p in ((1, 0), (2, 3), (3, 1), (4, 1), (5, 0))]
    top = np.concatenate(shots[:3], axis=1)
    bot = np.concatenate(shots[3:] + [np.zeros_like(shots[0])], axis=1)
    gfx.write_png(sys.argv[2], np.concatenate([top, bot], axis=0))


def ranking_screen():
    scr = load_bmp(os.path.join(DATA, "images/ranking_bg.bmp"))
    rs, dg = load_set("images/ranking_sprites.ini"), load_set("images/scorebonus_sprites.ini")
    faces = [load_bmp(os.path.join(DATA, "images/faces/face%d.bmp" % k)) for k in range(5)]
    names = ["SOTIKA", "ACE", "Z[]", "BEEF", "gab"]
    for r in range(5):
        y = 96 + 72 * r
        blit(scr, rs[40 + r][0], 16, y + 24)
        blit(scr, (faces[4 - r], 0, 0), 88, y)
        for i, c in enumerate(names[r]):
            blit(scr, rs[ord(c) - 65][0], 176 + 32 * i, y + 16)
        v = 1234567 // (r + 1)
        x = 600
        while True:
            blit(scr, dg[v % 10][0], x, y + 20)
            v //= 10
            x -= 24
            if not v:
                break
    blit(scr, rs[51][0], 608, 440)
    return scr


def result_screen():
    scr = load_bmp(os.path.join(DATA, "images/result.bmp"))
    dg = load_set("images/scorebonus_sprites.ini")

    def num(v, ux, y, width):
        x = ux
        for _ in range(width):
            blit(scr, dg[v % 10][0], x, y)
            v //= 10
            x -= 24
            if not v:
                break
    for i, v in enumerate([52340, 30000, 20000, 75000]):
        num(v, 552, 120 + 80 * i, 8)
    num(3, 456, 160, 2)
    num(4, 448, 240, 2)
    num(177340, 528, 432, 10)
    return scr


def title_screen(hi=0):
    scr = load_bmp(os.path.join(DATA, "images/title/title_bg.bmp"))
    menu = load_set("images/title/sprites.ini")
    for i in range(2):
        blit(scr, menu[i + 2 if i == hi else i][0], 100, 300 + 68 * i)
    return scr
