"""Checks of assets/lib/loudness.py and the mastering in assets/lib/audio.py
(run by assets_loudness_test.sh)."""
import os
import sys
import tempfile

import numpy as np

sys.path.insert(0, sys.argv[1])
from lib import audio, loudness  # noqa: E402

failures = []


def check(ok, msg):
    if not ok:
        failures.append(msg)


def tone(pieces, rate=44100, stereo=True):
    """A 1 kHz sine in pieces of (dBFS, seconds)."""
    out, n = [], 0
    for db, sec in pieces:
        t = (n + np.arange(int(round(sec * rate)))) / rate
        out.append(10 ** (db / 20) * np.sin(2 * np.pi * 1000 * t))
        n += len(t)
    x = np.concatenate(out)
    return np.stack([x, x], axis=1) if stereo else x


def meter():
    # the standard's coefficients at 48 kHz
    (b1, a1), (b2, a2) = loudness.k_weighting(48000)
    check(np.allclose(b1, [1.53512485958697, -2.69169618940638, 1.19839281085285], atol=1e-8) and
          np.allclose(a1, [1, -1.69065929318241, 0.73248077421585], atol=1e-8) and
          np.allclose(a2, [1, -1.99004745483398, 0.99007225036621], atol=1e-8) and np.allclose(b2, [1, -2, 1]),
          "K-weighting at 48 kHz differs from the standard's coefficients")
    # the gating cases of the conformance tones, a fifth as long (the
    # gates see only their proportions)
    cases = [([(-23, 4)], -23.0), ([(-33, 4)], -33.0), ([(-36, 2), (-23, 12), (-36, 2)], -23.0),
             ([(-72, 2), (-36, 2), (-23, 12), (-36, 2), (-72, 2)], -23.0),
             ([(-26, 4), (-20, 4.02), (-26, 4)], -23.0)]
    for rate in (44100, 48000):
        for pieces, want in cases[:None if rate == 44100 else 1]:
            got = loudness.integrated(tone(pieces, rate), rate)
            check(abs(got - want) <= 0.1, "%s at %d Hz: %.2f LUFS, not %.1f" % (pieces, rate, got, want))
    check(loudness.integrated(np.zeros((44100 * 2, 2)), 44100) == loudness.SILENT, "silence is not -inf")
    # a mono sound is heard on both sides: 3 dB over the standard's one channel
    mono = tone([(-23, 5)], stereo=False)
    d = loudness.integrated(loudness.as_played(mono), 44100) - loudness.integrated(mono, 44100)
    check(abs(d - 3.01) < 0.02, "mono as played is %.2f dB over one channel" % d)
    # a short effect is measured in one block with silence around it
    click = tone([(-20, 0.05)])
    got = loudness.momentary_max(click, 44100)
    want = -20 + 10 * np.log10(0.05 / 0.4)
    check(abs(got - want) < 0.2, "a 50 ms tone's loudest block: %.2f, not %.2f" % (got, want))


def limiter():
    r = np.random.default_rng(7)
    x = r.normal(0, 0.3, (44100 * 3, 2))
    x[30000] = 3.0  # a lone spike far over the ceiling
    y = audio.limit(x)
    ceiling = 10 ** (audio.CEILING_DB / 20)
    check(np.max(np.abs(y)) <= ceiling + 1e-12, "the limiter lets %.3f through" % np.max(np.abs(y)))
    gain = np.abs(y[:, 0]) / np.maximum(np.abs(x[:, 0]), 1e-9)
    check(np.all(gain <= 1 + 1e-9), "the limiter raises a sample")
    # a gain glides: no step between neighbours bigger than the spike needs over its 4 ms
    g = np.where(np.abs(x[:, 0]) > 1e-3, gain, np.nan)
    steps = np.nanmax(np.abs(np.diff(g[29000:31000])))
    check(steps < 0.05, "the gain jumps by %.3f from one sample to the next" % steps)
    # a loop is limited as one: its start continues its end
    loop = x.copy()
    loop[50] = 3.0
    twice = audio.limit(np.concatenate([loop, loop]))
    once = audio.limit(loop, wrap=True)
    check(np.allclose(once[:400], twice[len(loop):len(loop) + 400]),
          "a looped piece's start is limited unlike what follows its end")


def mastering():
    r = np.random.default_rng(3)
    x = r.normal(0, 0.05, (44100 * 8, 2))
    for cls, target in (("music", -12.0), ("voice", None), ("effect", -30.0)):
        kind, t = audio._target(cls, target)
        got = audio._measure(kind, audio.master(x, cls, target))
        check(abs(got - t) < 0.1, "%s mastered to %.2f, not %.1f" % (cls, got, t))
    for cls, target in (("music", -5.0), ("effect", -40.0), ("music", audio.VOICE_LUFS - audio.MUSIC_SETTING_DB)):
        try:
            audio._target(cls, target)
            failures.append("%s at %.1f is accepted" % (cls, target))
        except RuntimeError:
            pass
    # The band check of a written file, on its target, a little off and
    # just outside the tolerance (a full LU), and far off.
    with tempfile.TemporaryDirectory() as d:
        p = os.path.join(d, "v.wav")
        voice = audio.master(x[:, 0], "voice")
        for off_db, passes in ((0.0, True), (-0.3, True), (0.3, True), (-1.0, False), (1.0, False), (-6.0, False)):
            audio.write_wav(p, voice * 10 ** (off_db / 20))
            try:
                audio.check_band(p, "voice")
                check(passes, "a voice %+.1f dB off its target passes the band check" % off_db)
            except RuntimeError as e:
                check(not passes and "loudness" in str(e),
                      "a voice %+.1f dB off its target: %s" % (off_db, e))


meter()
limiter()
mastering()
for f in failures:
    print("FAIL", f)
print("%d problems" % len(failures) if failures else "ok: the meter, the limiter and the mastering")
sys.exit(1 if failures else 0)
