#!/usr/bin/env bash
# Includes inside kit/ run one way: a part may include its own headers, those
# of the parts below it, and Backend.h at kit/'s root. Arguments: <game binary> <source dir>.
set -euo pipefail
src=${2:-$(dirname "$0")/..}
exec python3 - "$src/kit" <<'PY'
import os, re, sys
kit = sys.argv[1]
rank = {"system": 0, "tools": 1, "files": 2, "input": 2, "gfx": 3, "audio": 3,
        "frame": 4, "sdl": 5, "headless": 5}
home = {}
for root, _, files in os.walk(kit):
    for f in files:
        home[f] = os.path.relpath(root, kit)
bad = []
for root, _, files in os.walk(kit):
    part = os.path.relpath(root, kit)
    if part == ".":
        continue  # the backend interface belongs to every part
    if part not in rank:
        bad.append(f"{part}/: a folder with no place in the order")
        continue
    for f in files:
        for inc in re.findall(r'#include "([^"]+)"', open(os.path.join(root, f), encoding="utf-8").read()):
            other = home.get(os.path.basename(inc))
            if other in (None, ".", part):
                continue
            if rank.get(other, 99) >= rank[part]:
                bad.append(f"{part}/{f} includes {other}/{os.path.basename(inc)}")
for line in bad:
    print("FAIL kit layers:", line)
if not bad:
    print("ok: every include in kit/ runs down the order")
sys.exit(1 if bad else 0)
PY
