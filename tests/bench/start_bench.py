#!/usr/bin/env python3
"""Start-up of the game against a bare SDL window program, on one private X
server, in one run: exec to first frame (median of the rounds) and peak
memory (maximum resident set, largest of the rounds) of each, and their
ratio and difference.

  start_bench.py BUILD_DIR SOURCE_DIR [ROUNDS] [SECONDS] [GAME...]

Each round starts the bare program and then each game (BUILD_DIR's own by
default; give others, say an older build, to compare them in the same run),
each from a fresh folder holding the game's data, lets each run SECONDS
(default 4) and ends it."""
import os, signal, statistics, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xserver import start_xvfb

build, src = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 4.0
games = [os.path.abspath(g) for g in sys.argv[5:]] or [os.path.join(build, 'tolvernquist')]
probe = os.path.join(build, 'libfirst_frame_probe.so')

xvfb, display = start_xvfb(300, 339)


def run(argv, cwd):
    out = os.path.join(cwd, 'first-frame.txt')
    env = dict(os.environ, DISPLAY=f':{display}', SDL_AUDIODRIVER='dummy', LD_PRELOAD=probe,
               FIRST_FRAME_OUT=out)
    env['START_NS'] = str(time.monotonic_ns())
    p = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    p.send_signal(signal.SIGKILL)
    _, _, usage = os.wait4(p.pid, 0)
    p.returncode = 0
    first = int(open(out).read()) / 1e6 if os.path.exists(out) else float('nan')
    return first, usage.ru_maxrss / 1024.0


results = {'bare': []}
for g in games:
    results[g] = []
try:
    for _ in range(rounds):
        with tempfile.TemporaryDirectory() as work:
            results['bare'].append(run([os.path.join(build, 'bare_window')], work))
        for g in games:
            with tempfile.TemporaryDirectory() as work:
                os.symlink(os.path.join(src, 'data'), os.path.join(work, 'data'))
                results[g].append(run([g], work))
finally:
    xvfb.terminate()
    xvfb.wait()

fig = {}
for name, rs in results.items():
    firsts = [r[0] for r in rs]
    fig[name] = (statistics.median(firsts), max(r[1] for r in rs))
    print(f'{name}: first frame {fig[name][0]:.0f} ms (runs {", ".join(f"{f:.0f}" for f in firsts)}), '
          f'peak memory {fig[name][1]:.1f} MB')
for g in games:
    print(f'{g} / bare: first frame {fig[g][0] / fig["bare"][0]:.2f}x (target 1.5x), '
          f'peak memory +{fig[g][1] - fig["bare"][1]:.1f} MB (target 50 MB)')
