"""Sound helpers: WAV reading and writing, a small MIDI file writer, MIDI
rendering through fluidsynth with a seamless loop cut, OGG encoding, and
espeak-ng voices shaped with sox.  All deterministic."""
import os
import struct
import subprocess
import tempfile
import wave

import numpy as np

from lib.gfx import run

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
PEAK = 10 ** (-1.2 / 20)  # a little under -1 dBFS, to leave room for rounding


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


def normalise(d, peak=PEAK):
    m = np.max(np.abs(d)) if d.size else 0
    return d * (peak / m) if m > 0 else d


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
