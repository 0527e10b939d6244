#!/usr/bin/env python3
"""Builds the game's data folder from the sources in assets/.

    python3 assets/build.py [--out DIR] [--jobs N] [--force] [--only NAME]

Every step is a task with its own outputs and source files.  A task is run
again only when the hash of its sources (and of the shared library code)
differs from the stamp kept in DIR/.cache, or when one of its outputs is
missing.  Tasks run in parallel; any failure stops the build with a
non-zero exit.  data/plugin/ is never touched (CMake builds it)."""
import argparse
import hashlib
import json
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

try:
    import numpy  # noqa: F401
except ImportError:
    # the system interpreter carries numpy even where a user-level python3 does not
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("build.py: numpy is missing (install python3-numpy)")

sys.path.insert(0, HERE)

TOOLS = ["rsvg-convert", "fluidsynth", "oggenc", "oggdec", "sox", "espeak-ng"]
SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
MODULES = ["art.hud", "art.player", "art.bosses", "art.backgrounds", "art.screens",
           "art.ranking", "sound.effects", "sound.voices", "music.scores", "demo.scripts",
           "interface"]
COMMON = ["lib/gfx.py", "lib/audio.py", "lib/loudness.py", "lib/shapes.py", "build.py"]


def file_hash(h, rel):
    path = os.path.join(HERE, rel)
    h.update(rel.encode() + b"\0")
    with open(path, "rb") as f:
        h.update(f.read())


def task_key(task):
    h = hashlib.sha256()
    h.update(task["name"].encode() + b"\0")
    h.update(repr(task.get("args", ())).encode())
    for rel in sorted(set(COMMON + task["deps"])):
        file_hash(h, rel)
    return h.hexdigest()


def collect():
    import importlib
    tasks = []
    for m in MODULES:
        mod = importlib.import_module(m)
        for t in mod.tasks():
            t.setdefault("deps", [])
            t["deps"] = t["deps"] + [m.replace(".", "/") + ".py"]
            t["module"] = m
            tasks.append(t)
    names = [t["name"] for t in tasks]
    if len(names) != len(set(names)):
        raise SystemExit("build.py: duplicate task names")
    return tasks


def run_task(args):
    import importlib
    task, out = args
    t0 = time.time()
    mod = importlib.import_module(task["module"])
    fn = getattr(mod, task["fn"])
    try:
        fn(out, *task.get("args", ()))
    except Exception as e:  # reported by the parent, which fails the build
        import traceback
        return task["name"], False, traceback.format_exc(), time.time() - t0
    missing = [o for o in task["outputs"] if not os.path.exists(os.path.join(out, o))]
    if missing:
        return task["name"], False, "outputs not written: %s" % ", ".join(missing), time.time() - t0
    return task["name"], True, "", time.time() - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(REPO, "data"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--force", action="store_true")
    ap.add_argument("--only", action="append", default=[])
    ap.add_argument("-v", "--verbose", action="store_true")
    a = ap.parse_args()
    out = os.path.abspath(a.out)

    missing = [t for t in TOOLS if shutil.which(t) is None]
    if not os.path.exists(SOUNDFONT):
        missing.append(SOUNDFONT)
    if missing:
        sys.exit("build.py: missing tools: %s (run scripts/setup.sh)" % ", ".join(missing))

    os.makedirs(out, exist_ok=True)
    cache = os.path.join(out, ".cache")
    os.makedirs(cache, exist_ok=True)
    tasks = collect()
    if a.only:
        tasks = [t for t in tasks if any(o in t["name"] for o in a.only)]

    todo = []
    for t in tasks:
        t["key"] = task_key(t)
        stamp = os.path.join(cache, t["name"] + ".stamp")
        fresh = (not a.force and os.path.exists(stamp) and open(stamp).read().strip() == t["key"]
                 and all(os.path.exists(os.path.join(out, o)) for o in t["outputs"]))
        if not fresh:
            todo.append(t)
    # long tasks first, so the pool stays busy
    todo.sort(key=lambda t: -t.get("cost", 1))
    t0 = time.time()
    failed = []
    if todo:
        import multiprocessing as mp
        for t in todo:
            st = os.path.join(cache, t["name"] + ".stamp")
            if os.path.exists(st):
                os.remove(st)
        with mp.get_context("fork").Pool(max(1, min(a.jobs, len(todo)))) as pool:
            for name, ok, msg, dt in pool.imap_unordered(run_task, [(t, out) for t in todo]):
                t = next(x for x in todo if x["name"] == name)
                if ok:
                    with open(os.path.join(cache, name + ".stamp"), "w") as f:
                        f.write(t["key"] + "\n")
                    if a.verbose:
                        print("  %-28s %5.1fs" % (name, dt))
                else:
                    failed.append(name)
                    print("build.py: task %s failed:\n%s" % (name, msg), file=sys.stderr)
    print("data build: %d of %d tasks run in %.1fs%s" % (len(todo), len(tasks), time.time() - t0,
                                                           ", %d failed" % len(failed) if failed else ""))
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
