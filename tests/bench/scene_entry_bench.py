#!/usr/bin/env python3
"""How far entering a scene stretches the frame, in the real window on a
private X server: scene_entry_probe plays the opening, the title, stage 1,
the title again, a result tally and stage 5, and times every present. For
each scene entry it reports the longest frame interval from the frame before
the entry to twenty frames after it, as a ratio to the median interval of
the same run (target 1.6x); a gap that starts in a scene of a slower rate is
measured against that scene's median.

  scene_entry_bench.py BUILD_DIR SOURCE_DIR [ROUNDS] [PROBE...]

Give other probes (say an older build's) to compare them in the same run."""
import os, statistics, subprocess, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xserver import start_xvfb

build, src = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
probes = [os.path.abspath(p) for p in sys.argv[4:]] or [os.path.join(build, 'scene_entry_probe')]
names = {0: 'title', 1: 'opening', 2: 'stage 1', 6: 'stage 5', 7: 'result'}

xvfb, display = start_xvfb(340, 379)


def run(probe):
    with tempfile.TemporaryDirectory() as work:
        os.symlink(os.path.join(src, 'data'), os.path.join(work, 'data'))
        env = dict(os.environ, DISPLAY=f':{display}', SDL_AUDIODRIVER='dummy')
        out = subprocess.run([probe], cwd=work, env=env, capture_output=True, text=True, timeout=300).stdout
    frames = [tuple(int(v) for v in line.split()[1:]) for line in out.splitlines() if line.startswith('FRAME ')]
    if not frames or 'END' not in out:
        raise SystemExit(f'{probe}: the run did not finish')
    gaps = [(frames[i][2] - frames[i - 1][2]) / 1e6 for i in range(1, len(frames))]
    median = statistics.median(gaps)
    # The wait that ends a frame keeps the rate of the scene that ran it (the
    # opening runs at 20 fps): a gap is measured against the median gap that
    # starts in the same scene, never less than the run's median.
    starts = {}
    for k, g in enumerate(gaps):
        starts.setdefault(frames[k][1], []).append(g)
    rhythm = {s: max(median, statistics.median(g)) for s, g in starts.items()}
    entries = []
    for i in range(1, len(frames)):
        if frames[i][1] != frames[i - 1][1]:
            # gaps[k] ends at frames[k + 1]: from the gap that ends on the
            # entering frame's present to twenty frames on.
            window = [(gaps[k] / rhythm[frames[k][1]], gaps[k]) for k in range(i - 1, min(i + 20, len(gaps)))]
            entries.append((frames[i][1],) + max(window))
    return median, entries


try:
    for probe in probes:
        print(probe)
        per_scene = {}
        for r in range(rounds):
            median, entries = run(probe)
            line = ', '.join(f'{names.get(s, s)} {ratio:.2f}x ({ms:.0f} ms)' for s, ratio, ms in entries)
            print(f'  run {r + 1}: median {median:.1f} ms; {line}')
            for s, ratio, _ in entries:
                per_scene.setdefault(s, []).append(ratio)
        for s, ratios in per_scene.items():
            print(f'  {names.get(s, s)}: longest/median {", ".join(f"{x:.2f}" for x in ratios)} '
                  f'(worst {max(ratios):.2f}x, target 1.6x)')
finally:
    xvfb.terminate()
    xvfb.wait()
