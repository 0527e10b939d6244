"""Sound helpers: WAV reading and writing, a small MIDI file writer, MIDI
rendering through fluidsynth with a seamless loop cut, OGG encoding,
espeak-ng voices shaped with sox, and the mastering of every sound to the
loudness of its class, checked on the written file.  All deterministic."""
import os
import struct
import subprocess
import tempfile
import wave

import numpy as np

from lib import loudness
from lib.gfx import run

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"


def write_wav(path, data, rate=RATE):
    """data: float array, (n,) mono or (n, 2) stereo, in -1..1."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    d = np.asarray(data, dtype=np.float64)
    ch = 1 if d.ndim == 1 else d.shape[1]
    pcm = np.clip(np.round(d * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, n, rate = w.getnchannels(), w.getnframes(), w.getframerate()
        raw = w.readframes(n)
    a = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    if ch > 1:
        a = a.reshape(-1, ch)
    return a, rate


# ------------------------------------------------------------ mastering ----
# The game plays music at its fixed volume setting 6, 13.33 dB down, and
# voices, jingles and effects at setting 10, untouched.  Levels here are
# LUFS as the game plays them (a mono sound is heard on both sides of the
# mix).  A scene's loudness is made mostly by its voices when it has them
# and by its music when it has none, so the music of the quiet scenes (the
# title, the result) is mastered hotter than the music under the stage's
# shots and voices, and every scene's mix lands near -23 LUFS.  Voices and
# jingles stand at least CLEAR_LU over every piece of music as it is heard,
# so they are always understood; an effect's level follows its part (a shot
# fired every few frames sits under the music, an explosion over it).
# Each class has a band for the targets of its files; the build measures
# every file it writes and fails when one misses its target or its band.
MUSIC_SETTING_DB = -13.33
VOICE_LUFS = -20.5
CLEAR_LU = 4.0
BANDS = {  # class: (measure, lowest, highest)
    "music": ("integrated", -15.0, -10.5),
    "voice": ("integrated", -24.0, -19.0),
    "jingle": ("integrated", -22.0, -19.0),
    "alarm": ("momentary", -22.5, -19.5),
    "effect": ("momentary", -34.0, -19.0),
}
DEFAULT_TARGET = {"voice": VOICE_LUFS, "jingle": VOICE_LUFS, "alarm": -21.0}
MISS_LU = 0.5  # how far a written file may land from its target
CEILING_DB = -1.5  # sample peak of what is written; a decoded OGG may overshoot a little
CEILING_CHECK_DB = -0.5


def _measure(kind, audio):
    a = loudness.as_played(audio)
    return loudness.integrated(a, RATE) if kind == "integrated" else loudness.momentary_max(a, RATE)


def _running_min(x, half):
    """min of x over [i - half, i + half] for every i, in O(n): the minimum
    of a block's suffix and the next block's prefix (van Herk, Gil and
    Werman)."""
    w = 2 * half + 1
    n = len(x)
    pad = np.concatenate([np.full(half, np.inf), x, np.full(half + (-(n + 2 * half)) % w, np.inf)])
    blocks = pad.reshape(-1, w)
    prefix = np.minimum.accumulate(blocks, axis=1).ravel()
    suffix = np.minimum.accumulate(blocks[:, ::-1], axis=1)[:, ::-1].ravel()
    i = np.arange(n)
    return np.minimum(suffix[i], prefix[i + w - 1])


def limit(audio, ceiling_db=CEILING_DB, half=int(0.004 * RATE), wrap=False):
    """A look-ahead peak limiter: the gain each sample needs to stay under
    the ceiling is held over +-4 ms and then averaged over the same span,
    so the gain glides into every peak and is never above what any sample
    in reach needs.  wrap: the audio is a loop and is limited as one."""
    a = np.asarray(audio, dtype=np.float64)
    ceiling = 10 ** (ceiling_db / 20)
    peak = np.max(np.abs(a), axis=1) if a.ndim == 2 else np.abs(a)
    need = np.minimum(1.0, ceiling / np.maximum(peak, 1e-12))
    if need.min() >= 1.0:
        return a
    m = min(2 * half + 2, len(need)) if wrap else 0
    ext = np.concatenate([need[len(need) - m:], need, need[:m]])
    held = _running_min(ext, half)
    c = np.concatenate([[0.0], np.cumsum(held)])
    i = np.arange(len(held))
    lo, hi = np.clip(i - half, 0, len(held)), np.clip(i + half + 1, 0, len(held))
    gain = ((c[hi] - c[lo]) / (hi - lo))[m:m + len(need)]
    # the running sums round: never above what a sample asks
    gain = np.minimum(gain, need)
    return a * (gain[:, None] if a.ndim == 2 else gain)


def _target(cls, target):
    kind, low, high = BANDS[cls]
    target = DEFAULT_TARGET[cls] if target is None else target
    if not low <= target <= high:
        raise RuntimeError("%s target %.1f LUFS outside the band %.1f to %.1f" % (cls, target, low, high))
    if cls == "music" and target + MUSIC_SETTING_DB > VOICE_LUFS - CLEAR_LU:
        raise RuntimeError("music at %.1f LUFS would play within %.1f LU of the voices" % (target, CLEAR_LU))
    return kind, target


def master(audio, cls, target=None, wrap=False):
    """Scaled to the target loudness (the class's own when none is given)
    and limited under the ceiling; the limiter takes a little loudness, so
    the gain is found again a few times."""
    kind, target = _target(cls, target)
    a = np.asarray(audio, dtype=np.float64)
    gain = 1.0
    for _ in range(6):
        out = limit(a * gain, wrap=wrap)
        err = target - _measure(kind, out)
        if abs(err) < 0.05:
            break
        gain *= 10 ** (err / 20)
    return out


def check_band(path, cls, target=None):
    """Reads a written sound back (WAV, or OGG through oggdec) and fails
    when it misses its target or its peak passes the ceiling."""
    kind, target = _target(cls, target)
    if path.endswith(".ogg"):
        with tempfile.TemporaryDirectory() as d:
            wav = os.path.join(d, "decoded.wav")
            run(["oggdec", "-Q", "-o", wav, path])
            a, rate = read_wav(wav)
    else:
        a, rate = read_wav(path)
    level = _measure(kind, a)
    peak = loudness.sample_peak_db(a)
    if abs(level - target) > MISS_LU:
        raise RuntimeError("%s: %s loudness %.1f LUFS, not the %.1f of its class %s" % (path, kind, level, target, cls))
    if peak > CEILING_CHECK_DB:
        raise RuntimeError("%s: peak %.1f dBFS above %.1f" % (path, peak, CEILING_CHECK_DB))
    return level


# ---------------------------------------------------------------- MIDI ----

def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Song:
    """Notes in beats; written as a format-1 MIDI file at 480 ticks a beat."""
    PPQ = 480

    def __init__(self, bpm):
        self.bpm = bpm
        self.tracks = []  # (channel, program, events[(tick, bytes)])

    def track(self, channel, program, volume=100, pan=64, reverb=40, chorus=0):
        ev = [(0, bytes([0xC0 | channel, program])),
              (0, bytes([0xB0 | channel, 7, volume])),
              (0, bytes([0xB0 | channel, 10, pan])),
              (0, bytes([0xB0 | channel, 91, reverb])),
              (0, bytes([0xB0 | channel, 93, chorus]))]
        t = {"ch": channel, "ev": ev}
        self.tracks.append(t)
        return t

    def note(self, t, beat, dur, pitch, vel=90):
        a = int(round(beat * self.PPQ))
        b = int(round((beat + dur) * self.PPQ)) - 1
        t["ev"].append((a, bytes([0x90 | t["ch"], pitch, vel])))
        t["ev"].append((max(a + 1, b), bytes([0x80 | t["ch"], pitch, 0])))

    def cc(self, t, beat, ctl, val):
        t["ev"].append((int(round(beat * self.PPQ)), bytes([0xB0 | t["ch"], ctl, val])))

    def bytes(self):
        tempo = int(round(60_000_000 / self.bpm))
        head = struct.pack(">4sIHHH", b"MThd", 6, 1, len(self.tracks) + 1, self.PPQ)
        tt = b"\x00\xFF\x51\x03" + tempo.to_bytes(3, "big") + b"\x00\xFF\x2F\x00"
        out = [head, b"MTrk" + struct.pack(">I", len(tt)) + tt]
        for t in self.tracks:
            # note-offs sort before note-ons at the same tick
            evs = sorted(t["ev"], key=lambda e: (e[0], 0 if (e[1][0] & 0xF0) == 0x80 else 1))
            data = bytearray()
            last = 0
            for tick, b in evs:
                data += _vlq(tick - last) + b
                last = tick
            data += b"\x00\xFF\x2F\x00"
            out.append(b"MTrk" + struct.pack(">I", len(data)) + bytes(data))
        return b"".join(out)


def render_midi(song, gain=0.5):
    """MIDI -> float stereo array at 44100 Hz."""
    with tempfile.TemporaryDirectory() as d:
        mid = os.path.join(d, "s.mid")
        wav = os.path.join(d, "s.wav")
        with open(mid, "wb") as f:
            f.write(song.bytes())
        run(["fluidsynth", "-q", "-n", "-i", "-g", str(gain), "-r", str(RATE),
             "-o", "synth.cpu-cores=1", "-F", wav, SOUNDFONT, mid])
        a, rate = read_wav(wav)
    if a.ndim == 1:
        a = np.stack([a, a], axis=1)
    return a


def loop_cut(audio, bpm, beats, start_beats=0.0, fade=2048):
    """The song holds the loop three times in a row from start_beats.  The
    middle pass is cut out: it carries the first pass's tails, so its end
    flows into its beginning.  The synthesiser places note starts on its own
    64-sample blocks, so two passes differ by a few samples; the first
    samples of the loop are therefore cross-faded from the third pass (the
    true continuation of the loop's end) into the middle one."""
    spb = 60.0 / bpm * RATE
    a = int(round((start_beats + beats) * spb))
    b = int(round((start_beats + 2 * beats) * spb))
    n = b - a
    need = b + n
    if len(audio) < need:
        audio = np.concatenate([audio, np.zeros((need - len(audio), audio.shape[1]))])
    seg = audio[a:b].copy()
    w = np.linspace(0.0, 1.0, fade)[:, None]
    seg[:fade] = audio[b:b + fade] * (1 - w) + audio[a:a + fade] * w
    return seg


def encode_ogg(path, audio, quality=4):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as d:
        wav = os.path.join(d, "m.wav")
        write_wav(wav, audio)
        run(["oggenc", "-Q", "-q", str(quality), "--serial", "1", "-o", path, wav])


def sox(in_path, out_path, *effects):
    run(["sox", "-D", "-R", in_path, "-b", "16", "-r", str(RATE), out_path] + list(effects))


def espeak(text, path, voice="ja", speed=150, pitch=50, amp=150, extra=()):
    run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-a", str(amp),
         "-w", path] + list(extra) + [text])
