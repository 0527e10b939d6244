#!/usr/bin/env python3
"""How the cost of a stage frame grows with its objects: objects_bench at
--scale=1 and at --scale=N (N times the bullets and enemies on the same
field), run in turn in one run, each round's N-times frame as a ratio to the
same round's 1-times frame (target 10x at N = 8). Medians of the rounds,
ranges in brackets, for the whole frame, its draw and move steps and the
collision tests alone.

  objects_scale_bench.py BUILD_DIR [ROUNDS] [N] [BENCH...]

BUILD_DIR's objects_bench by default; give others (say an older build's)
to compare them in the same run."""
import json, os, statistics, subprocess, sys

build = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
scale = int(sys.argv[3]) if len(sys.argv) > 3 else 8
benches = [os.path.abspath(b) for b in sys.argv[4:]] or [os.path.join(build, 'objects_bench')]
names = ['BM_ObjectFrame/mover_walk:1', 'BM_DrawStep', 'BM_MoveStep', 'BM_CollideOnly/mover_walk:1']


def run(bench, n):
    out = subprocess.run([bench, f'--scale={n}', '--benchmark_format=json', '--benchmark_min_time=0.5',
                          '--benchmark_filter=' + '|'.join(f'^{x}$' for x in names)],
                         capture_output=True, text=True, check=True).stdout
    got = {}
    for b in json.loads(out)['benchmarks']:
        if b.get('error_occurred'):
            raise SystemExit(f'{bench} --scale={n}: {b["name"]}: {b.get("error_message")}')
        got[b['name']] = b['cpu_time']  # milliseconds
    return got


def spread(values, fmt='{:.2f}'):
    return f'{fmt.format(statistics.median(values))} [{fmt.format(min(values))}-{fmt.format(max(values))}]'


results = {b: {1: [], scale: []} for b in benches}
for r in range(rounds):
    for b in benches:
        for n in (1, scale):
            results[b][n].append(run(b, n))
    print(f'round {r + 1} done', flush=True)

for b in benches:
    print(os.path.relpath(b))
    for name in names:
        # BM_CollideOnly may be left out by an older build.
        if name not in results[b][1][0]:
            continue
        one = [x[name] for x in results[b][1]]
        many = [x[name] for x in results[b][scale]]
        ratios = [m / o for m, o in zip(many, one)]
        target = ' (target 10x)' if name.startswith('BM_ObjectFrame') and scale == 8 else ''
        print(f'  {name}: 1x {spread(one, "{:.3f}")} ms, {scale}x {spread(many, "{:.3f}")} ms, '
              f'ratio {spread(ratios)}x{target}')
