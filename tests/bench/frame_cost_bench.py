#!/usr/bin/env python3
"""What a presented frame costs the game's main thread on the title and in
stage 1, against the bare SDL window program, on one private X server, in one
run. For each program and held scene: main-thread CPU per presented frame
and its ratio to the bare program's (target 1.15x), main-thread CPU share,
wake-ups (voluntary context switches of the main thread) a second, frames a
second and the spread of the frame intervals (standard deviation and the
1st..99th percentile range); then the peak resident memory (VmHWM) of each
at the end, and the game's difference to the bare program (target 30 MB).
Medians of the rounds, ranges in brackets.

  frame_cost_bench.py BUILD_DIR SOURCE_DIR [ROUNDS] [SECONDS] [PROBE...]

BUILD_DIR's frame_cost_probe by default; give other probes (say an older
build's) to compare them in the same run. Presents are logged by the
preloaded first_frame_probe for both sides alike."""
import os, queue, signal, statistics, struct, subprocess, sys, tempfile, threading, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xserver import start_xvfb

build, src = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
probes = [os.path.abspath(p) for p in sys.argv[5:]] or [os.path.join(build, 'frame_cost_probe')]
preload = os.path.join(build, 'libfirst_frame_probe.so')
names = {0: 'title', 2: 'stage 1'}
SLOTS = 1 << 16

xvfb, display = start_xvfb(380, 419)


def thread_stats(pid):
    with open(f'/proc/{pid}/task/{pid}/schedstat') as f:
        cpu = int(f.read().split()[0])
    vol = invol = 0
    with open(f'/proc/{pid}/task/{pid}/status') as f:
        for line in f:
            if line.startswith('voluntary_ctxt_switches'):
                vol = int(line.split()[1])
            elif line.startswith('nonvoluntary_ctxt_switches'):
                invol = int(line.split()[1])
    return cpu, vol, invol


def peak_kb(pid):
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            if line.startswith('VmHWM'):
                return int(line.split()[1])
    return 0


def presents(log):
    with open(log, 'rb') as f:
        data = f.read()
    count = struct.unpack_from('<q', data)[0]
    at = struct.unpack_from(f'<{SLOTS}q', data, 8)
    return count, at


def measure(pid, log):
    """Samples the main thread over `seconds`; one scene's figures."""
    t0, (c0, v0, _), (n0, _) = time.monotonic(), thread_stats(pid), presents(log)
    time.sleep(seconds)
    t1, (c1, v1, _), (n1, at) = time.monotonic(), thread_stats(pid), presents(log)
    frames = n1 - n0
    times = [at[i % SLOTS] for i in range(n0, n1)]
    gaps = sorted((b - a) / 1e6 for a, b in zip(times, times[1:]))
    wall = t1 - t0
    return {
        'cpu_frame_ms': (c1 - c0) / 1e6 / max(frames, 1),
        'cpu_share': (c1 - c0) / 1e9 / wall,
        'wakeups': (v1 - v0) / wall,
        'fps': frames / wall,
        'stdev_ms': statistics.pstdev(gaps) if len(gaps) > 1 else float('nan'),
        'p1_p99_ms': gaps[int(len(gaps) * 0.99)] - gaps[int(len(gaps) * 0.01)] if gaps else float('nan'),
    }


def start(argv, work, log):
    env = dict(os.environ, DISPLAY=f':{display}', SDL_AUDIODRIVER='dummy', LD_PRELOAD=preload, PRESENT_LOG=log)
    return subprocess.Popen(argv, cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)


def stop(p):
    # The game's orderly end takes its guard's files with it; a kill would
    # leave them in the user's cache folder after every round.
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=30)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def run_bare():
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, 'presents')
        p = start([os.path.join(build, 'bare_window')], work, log)
        try:
            time.sleep(3)
            fig = measure(p.pid, log)
            fig['peak_mb'] = peak_kb(p.pid) / 1024
        finally:
            stop(p)
    return {'bare': fig}


def run_game(probe):
    with tempfile.TemporaryDirectory() as work:
        os.symlink(os.path.join(src, 'data'), os.path.join(work, 'data'))
        log = os.path.join(work, 'presents')
        p = start([probe, str(seconds)], work, log)
        lines = queue.Queue()
        threading.Thread(target=lambda: [lines.put(l.strip()) for l in p.stdout] + [lines.put('END')],
                         daemon=True).start()
        figs = {}
        try:
            while len(figs) < len(names):
                line = lines.get(timeout=300)
                if line.startswith('LEFT'):
                    raise SystemExit(f'{probe}: scene {line.split()[1]} ended while it was held')
                if line == 'END':
                    raise SystemExit(f'{probe}: the run ended early')
                if line.startswith('HOLD '):
                    scene = int(line.split()[1])
                    figs[names[scene]] = measure(p.pid, log)
            figs['stage 1']['peak_mb'] = peak_kb(p.pid) / 1024
        finally:
            stop(p)
    return figs


def spread(values, fmt):
    return f'{fmt.format(statistics.median(values))} [{fmt.format(min(values))}-{fmt.format(max(values))}]'


results = {}
try:
    for r in range(rounds):
        for name, figs in list(run_bare().items()) + [(pr, run_game(pr)) for pr in probes]:
            rows = figs if name != 'bare' else {'': figs}
            for scene, fig in rows.items():
                results.setdefault((name, scene), []).append(fig)
        print(f'round {r + 1} done', flush=True)
finally:
    xvfb.terminate()
    xvfb.wait()

bare = results[('bare', '')]
bare_frame = [f['cpu_frame_ms'] for f in bare]
for (name, scene), figs in results.items():
    label = 'bare' if name == 'bare' else f'{os.path.relpath(name)} {scene}'
    col = lambda k: [f[k] for f in figs]
    print(f'{label}: CPU/frame {spread(col("cpu_frame_ms"), "{:.3f}")} ms, CPU {spread([100 * v for v in col("cpu_share")], "{:.2f}")} %, '
          f'wake-ups {spread(col("wakeups"), "{:.0f}")}/s, {spread(col("fps"), "{:.2f}")} fps, '
          f'interval stdev {spread(col("stdev_ms"), "{:.2f}")} ms, p1..p99 {spread(col("p1_p99_ms"), "{:.2f}")} ms')
    if name != 'bare':
        # Each round's ratio is taken against the bare run of the same round.
        ratios = [g['cpu_frame_ms'] / b for g, b in zip(figs, bare_frame)]
        print(f'  CPU/frame / bare: {spread(ratios, "{:.2f}")}x (target 1.15x)')
        if 'peak_mb' in figs[0]:
            extra = [g['peak_mb'] - b['peak_mb'] for g, b in zip(figs, bare)]
            print(f'  peak memory {spread(col("peak_mb"), "{:.1f}")} MB, bare {spread([b["peak_mb"] for b in bare], "{:.1f}")} MB: '
                  f'+{spread(extra, "{:.1f}")} MB (target 30 MB)')
