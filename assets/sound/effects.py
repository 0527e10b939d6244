"""Sound effects 0 to 13 and the five boss-warning alarms, synthesised here
sample by sample.  Noise comes from seeded generators, so every build gives
the same bytes."""
import numpy as np

from lib.audio import RATE, check_band, master, write_wav

SR = RATE


def t_(dur):
    return np.arange(int(dur * SR)) / SR


def env(n, attack=0.003, release=None, curve=4.0):
    e = np.ones(n)
    a = max(1, int(attack * SR))
    e[:a] = np.linspace(0, 1, a)
    tail = np.linspace(1, 0, n - a) ** curve if release is None else None
    if tail is not None:
        e[a:] = tail
    return e


def sweep(f0, f1, dur, shape="sine", curve=1.0):
    t = t_(dur)
    f = f0 + (f1 - f0) * (t / dur) ** curve
    ph = 2 * np.pi * np.cumsum(f) / SR
    if shape == "sine":
        return np.sin(ph)
    if shape == "square":
        return np.sign(np.sin(ph)) * 0.6
    if shape == "saw":
        return ((ph / (2 * np.pi)) % 1.0) * 2 - 1
    if shape == "tri":
        return 2 * np.abs(((ph / (2 * np.pi)) % 1.0) * 2 - 1) - 1


def lowpass(x, cutoff):
    """One-pole low pass; cutoff may be an array (a sweep)."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1 - np.exp(-2 * np.pi * c / SR)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def noise(dur, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(dur * SR))


def finish(x, level):
    """A short fade at both ends so nothing clicks, then the effect's
    loudness (the loudest 400 ms, LUFS as played) under the peak ceiling."""
    x = np.asarray(x, dtype=float)
    f = min(len(x) // 4, int(0.002 * SR))
    if f:
        x[:f] *= np.linspace(0, 1, f)
        x[-f:] *= np.linspace(1, 0, f)
    return master(x, "effect", level)


def se_cursor():
    a = sweep(1320, 1320, 0.035, "square") * env(int(0.035 * SR), curve=1.5)
    b = sweep(1760, 1760, 0.05, "square") * env(int(0.05 * SR), curve=2)
    return np.concatenate([a, b])


def se_confirm():
    t = t_(0.45)
    x = np.zeros_like(t)
    for f, d in ((1047, 0.0), (784, 0.09), (523, 0.18)):
        i = int(d * SR)
        n = len(t) - i
        x[i:] += np.sin(2 * np.pi * f * t[:n]) * env(n, curve=3) + 0.3 * np.sin(4 * np.pi * f * t[:n]) * env(n, curve=6)
    return x


def se_charge():
    x = sweep(200, 1600, 0.35, "saw", curve=2) * np.linspace(0.3, 1, int(0.35 * SR))
    return lowpass(x, 3000) * env(len(x), attack=0.05, curve=0.5)


def boom(dur, seed, low, bright):
    n = noise(dur, seed)
    cut = bright * np.exp(-t_(dur) * 6 / dur) + 80
    x = lowpass(n, cut) * env(len(n), attack=0.002, curve=2.5)
    sub = np.sin(2 * np.pi * np.cumsum(low * np.exp(-t_(dur) * 3 / dur)) / SR) * env(len(n), curve=2)
    return x * 2.5 + sub * 0.8


def se_small_boom():
    return boom(0.45, 3, 90, 2600)


def se_big_boom():
    x = boom(1.3, 4, 55, 1800) + 0.5 * np.concatenate([np.zeros(int(0.08 * SR)), boom(1.22, 5, 45, 1200)])
    return x


def se_shot():
    x = sweep(2200, 500, 0.07, "square", curve=0.6) * env(int(0.07 * SR), curve=2)
    return lowpass(x, 5000)


def se_shot2():
    a = sweep(2600, 700, 0.06, "square", curve=0.6) * env(int(0.06 * SR), curve=2)
    b = sweep(3200, 900, 0.05, "tri", curve=0.6) * env(int(0.05 * SR), curve=2)
    x = np.concatenate([a, b * 0.8])
    return lowpass(x, 6000)


def se_whoosh():
    n = noise(0.7, 7)
    cut = 300 + 5000 * np.sin(np.pi * t_(0.7) / 0.7) ** 2
    x = lowpass(lowpass(n, cut), cut) * env(len(n), attack=0.2, curve=1.5)
    x += 0.4 * sweep(300, 1200, 0.7, "sine") * env(len(n), attack=0.15, curve=2)
    return x


def se_homing():
    x = sweep(400, 1400, 0.14, "square", curve=0.5) * env(int(0.14 * SR), curve=1.5)
    return lowpass(x, 3500)


def se_drop():
    x = sweep(500, 90, 0.35, "tri", curve=0.7) * env(int(0.35 * SR), curve=1.5)
    return x + 0.3 * lowpass(noise(0.35, 9), 800) * env(int(0.35 * SR), curve=3)


def se_enemy_shot():
    x = sweep(900, 300, 0.06, "tri", curve=0.5) * env(int(0.06 * SR), curve=2)
    return x


def se_buzz():
    t = t_(0.25)
    x = np.sign(np.sin(2 * np.pi * 110 * t)) * (0.6 + 0.4 * np.sin(2 * np.pi * 30 * t)) * env(len(t), curve=1.2)
    return lowpass(x, 2000)


def se_beam():
    t = t_(0.85)
    x = (np.sin(2 * np.pi * 180 * t) + 0.6 * sweep(900, 700, 0.85, "saw") * 0.5 +
         0.4 * np.sin(2 * np.pi * 361 * t + 2 * np.sin(2 * np.pi * 8 * t)))
    x = lowpass(x, 2500) * env(len(t), attack=0.02, curve=0.8)
    return x


def se_hit():
    t = t_(0.05)
    x = (np.sin(2 * np.pi * 2400 * t) + 0.7 * np.sin(2 * np.pi * 3700 * t)) * env(len(t), curve=3)
    x += 0.5 * noise(0.05, 13) * env(len(t), curve=6)
    return x


# name, synthesis, loudness (the loudest 400 ms, LUFS as played), what it is
EFFECTS = [
    ("se00_cursor", se_cursor, -24, "menu cursor moved"),
    ("se01_confirm", se_confirm, -22, "game over confirmed"),
    ("se02_charge", se_charge, -26, "beam charging"),
    ("se03_explosion_small", se_small_boom, -26, "small explosion"),
    ("se04_explosion_large", se_big_boom, -23, "large explosion"),
    ("se05_shot", se_shot, -32, "player shot"),
    ("se06_shot_power", se_shot2, -32, "player shot, power 1"),
    ("se07_whoosh", se_whoosh, -25, "special attack, storm rain"),
    ("se08_homing", se_homing, -30, "homing and charged shots"),
    ("se09_drop", se_drop, -26, "heavy drop"),
    ("se10_enemy_shot", se_enemy_shot, -32, "enemy shot"),
    ("se11_buzz", se_buzz, -27, "stunning shot"),
    ("se12_beam", se_beam, -25, "beam"),
    ("se13_hit", se_hit, -32, "enemy hit"),
]


def alarm(stage):
    base = [660, 620, 700, 580, 520][stage]
    t = t_(0.36)
    parts = []
    for k in range(4):
        f = base if k % 2 == 0 else base * 0.75
        x = sweep(f, f * 1.02, 0.36, "square") * env(len(t), attack=0.01, curve=0.6)
        parts.append(lowpass(x, 2400))
    x = np.concatenate(parts)
    x += 0.5 * lowpass(np.concatenate([boom(0.5, 20 + stage, 50, 600), np.zeros(len(x) - int(0.5 * SR))]), 900)
    return master(x, "alarm")


def se_path(name):
    return "sound/se/%s.wav" % name


def build_effects(out):
    for name, fn, level, _ in EFFECTS:
        write_wav(out + "/" + se_path(name), finish(fn(), level))
        check_band(out + "/" + se_path(name), "effect", level)


def build_alarms(out):
    for s in range(5):
        write_wav(out + "/sound/stage%d/alarm.wav" % (s + 1), alarm(s))
        check_band(out + "/sound/stage%d/alarm.wav" % (s + 1), "alarm")


def tasks():
    return [
        {"name": "effects", "fn": "build_effects", "outputs": [se_path(n) for n, _, _, _ in EFFECTS], "cost": 3},
        {"name": "alarms", "fn": "build_alarms", "outputs": ["sound/stage%d/alarm.wav" % (s + 1) for s in range(5)], "cost": 2},
    ]
