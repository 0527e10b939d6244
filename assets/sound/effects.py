"""Sound effects 0 to 13 and the five boss-warning alarms, synthesised here
sample by sample.  Noise comes from seeded generators, so every build gives
the same bytes."""
import numpy as np

from lib.audio import PEAK, RATE, normalise, write_wav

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


def finish(x, rms_db=-15.0):
    """Level every effect to about the same loudness, never above the peak
    limit, with a short fade at both ends so nothing clicks."""
    x = np.asarray(x, dtype=float)
    f = min(len(x) // 4, int(0.002 * SR))
    if f:
        x[:f] *= np.linspace(0, 1, f)
        x[-f:] *= np.linspace(1, 0, f)
    rms = np.sqrt(np.mean(x ** 2)) or 1.0
    x = x * (10 ** (rms_db / 20) / rms)
    m = np.max(np.abs(x))
    if m > PEAK:
        x = x * (PEAK / m)
    return x


def se_cursor():
    a = sweep(1320, 1320, 0.035, "square") * env(int(0.035 * SR), curve=1.5)
    b = sweep(1760, 1760, 0.05, "square") * env(int(0.05 * SR), curve=2)
    return finish(np.concatenate([a, b]), -16)


def se_confirm():
    t = t_(0.45)
    x = np.zeros_like(t)
    for f, d in ((1047, 0.0), (784, 0.09), (523, 0.18)):
        i = int(d * SR)
        n = len(t) - i
        x[i:] += np.sin(2 * np.pi * f * t[:n]) * env(n, curve=3) + 0.3 * np.sin(4 * np.pi * f * t[:n]) * env(n, curve=6)
    return finish(x, -16)


def se_charge():
    x = sweep(200, 1600, 0.35, "saw", curve=2) * np.linspace(0.3, 1, int(0.35 * SR))
    return finish(lowpass(x, 3000) * env(len(x), attack=0.05, curve=0.5), -15)


def boom(dur, seed, low, bright):
    n = noise(dur, seed)
    cut = bright * np.exp(-t_(dur) * 6 / dur) + 80
    x = lowpass(n, cut) * env(len(n), attack=0.002, curve=2.5)
    sub = np.sin(2 * np.pi * np.cumsum(low * np.exp(-t_(dur) * 3 / dur)) / SR) * env(len(n), curve=2)
    return x * 2.5 + sub * 0.8


def se_small_boom():
    return finish(boom(0.45, 3, 90, 2600), -14)


def se_big_boom():
    x = boom(1.3, 4, 55, 1800) + 0.5 * np.concatenate([np.zeros(int(0.08 * SR)), boom(1.22, 5, 45, 1200)])
    return finish(x, -13)


def se_shot():
    x = sweep(2200, 500, 0.07, "square", curve=0.6) * env(int(0.07 * SR), curve=2)
    return finish(lowpass(x, 5000), -19)


def se_shot2():
    a = sweep(2600, 700, 0.06, "square", curve=0.6) * env(int(0.06 * SR), curve=2)
    b = sweep(3200, 900, 0.05, "tri", curve=0.6) * env(int(0.05 * SR), curve=2)
    x = np.concatenate([a, b * 0.8])
    return finish(lowpass(x, 6000), -19)


def se_whoosh():
    n = noise(0.7, 7)
    cut = 300 + 5000 * np.sin(np.pi * t_(0.7) / 0.7) ** 2
    x = lowpass(lowpass(n, cut), cut) * env(len(n), attack=0.2, curve=1.5)
    x += 0.4 * sweep(300, 1200, 0.7, "sine") * env(len(n), attack=0.15, curve=2)
    return finish(x, -15)


def se_homing():
    x = sweep(400, 1400, 0.14, "square", curve=0.5) * env(int(0.14 * SR), curve=1.5)
    return finish(lowpass(x, 3500), -17)


def se_drop():
    x = sweep(500, 90, 0.35, "tri", curve=0.7) * env(int(0.35 * SR), curve=1.5)
    return finish(x + 0.3 * lowpass(noise(0.35, 9), 800) * env(int(0.35 * SR), curve=3), -15)


def se_enemy_shot():
    x = sweep(900, 300, 0.06, "tri", curve=0.5) * env(int(0.06 * SR), curve=2)
    return finish(x, -18)


def se_buzz():
    t = t_(0.25)
    x = np.sign(np.sin(2 * np.pi * 110 * t)) * (0.6 + 0.4 * np.sin(2 * np.pi * 30 * t)) * env(len(t), curve=1.2)
    return finish(lowpass(x, 2000), -16)


def se_beam():
    t = t_(0.85)
    x = (np.sin(2 * np.pi * 180 * t) + 0.6 * sweep(900, 700, 0.85, "saw") * 0.5 +
         0.4 * np.sin(2 * np.pi * 361 * t + 2 * np.sin(2 * np.pi * 8 * t)))
    x = lowpass(x, 2500) * env(len(t), attack=0.02, curve=0.8)
    return finish(x, -14)


def se_hit():
    t = t_(0.05)
    x = (np.sin(2 * np.pi * 2400 * t) + 0.7 * np.sin(2 * np.pi * 3700 * t)) * env(len(t), curve=3)
    x += 0.5 * noise(0.05, 13) * env(len(t), curve=6)
    return finish(x, -20)


EFFECTS = [
    ("se00_cursor", se_cursor, "menu cursor moved"),
    ("se01_confirm", se_confirm, "game over confirmed"),
    ("se02_charge", se_charge, "beam charging"),
    ("se03_explosion_small", se_small_boom, "small explosion"),
    ("se04_explosion_large", se_big_boom, "large explosion"),
    ("se05_shot", se_shot, "player shot"),
    ("se06_shot_power", se_shot2, "player shot, power 1"),
    ("se07_whoosh", se_whoosh, "special attack, storm rain"),
    ("se08_homing", se_homing, "homing and charged shots"),
    ("se09_drop", se_drop, "heavy drop"),
    ("se10_enemy_shot", se_enemy_shot, "enemy shot"),
    ("se11_buzz", se_buzz, "stunning shot"),
    ("se12_beam", se_beam, "beam"),
    ("se13_hit", se_hit, "enemy hit"),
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
    return finish(x, -14)


def se_path(name):
    return "sound/se/%s.wav" % name


def build_effects(out):
    for name, fn, _ in EFFECTS:
        write_wav(out + "/" + se_path(name), fn())


def build_alarms(out):
    for s in range(5):
        write_wav(out + "/sound/stage%d/alarm.wav" % (s + 1), alarm(s))


def tasks():
    return [
        {"name": "effects", "fn": "build_effects", "outputs": [se_path(n) for n, _, _ in EFFECTS], "cost": 3},
        {"name": "alarms", "fn": "build_alarms", "outputs": ["sound/stage%d/alarm.wav" % (s + 1) for s in range(5)], "cost": 2},
    ]
