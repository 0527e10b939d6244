"""The game's music, written as notes: title (BGM 0), boss fight (1), game
over (2), result (3), and the opening (4) and ending (5) demo themes.

Each piece is a loop of whole bars.  The song is rendered with the loop
played twice and the second pass cut out, so the loop's end flows into its
beginning (the reverb and release of the end are heard under the start)."""
from lib.audio import RATE, Song, check_band, encode_ogg, loop_cut, master, render_midi

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUAL = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
        "sus4": (0, 5, 7), "dim": (0, 3, 6)}


def pitch(n):
    i = 1
    s = NOTE[n[0]]
    while n[i] in "#b":
        s += 1 if n[i] == "#" else -1
        i += 1
    return s + 12 * (int(n[i:]) + 1)


def chord(name):
    """'F#m' -> (root pitch class, intervals)."""
    i = 1
    r = NOTE[name[0]]
    while i < len(name) and name[i] in "#b":
        r += 1 if name[i] == "#" else -1
        i += 1
    return r % 12, QUAL[name[i:]]


def melody(song, tr, start, text, vel=96, legato=0.95, octave=0):
    b = start
    toks = text.split()
    for i in range(0, len(toks), 2):
        n, d = toks[i], float(toks[i + 1])
        if n != "r":
            song.note(tr, b, d * legato, pitch(n) + 12 * octave, vel)
        b += d
    return b


class Piece:
    def __init__(self, name, bpm, bars, beats=4):
        self.name, self.bpm, self.bars, self.beats = name, bpm, bars, beats

    def loop_beats(self):
        return self.bars * self.beats


def chords_of(prog):
    """'D A/C# Bm' style bar list -> [(root, intervals, bass pc)], one per bar
    (a bar 'D|G' holds two half-bar chords)."""
    out = []
    for bar in prog.split():
        halves = []
        for c in bar.split("|"):
            name, _, bass = c.partition("/")
            r, iv = chord(name)
            bp = chord(bass)[0] if bass else r
            halves.append((r, iv, bp))
        out.append(halves)
    return out


def voiced(r, iv, low):
    """Chord tones placed from the pitch 'low' upward."""
    base = low + ((r - low) % 12)
    return [base + x for x in iv]


def each_chord(prog, beats):
    b = 0
    for halves in chords_of(prog):
        d = beats / len(halves)
        for h in halves:
            yield b, d, h
            b += d


# ------------------------------------------------------------------ title --

TITLE_PROG = "D A/C# Bm G Em A D A G A F#m Bm G A D A"
TITLE_MEL = ("D5 1.5 E5 .5 F#5 1 A5 1  G5 1.5 F#5 .5 E5 2  F#5 1.5 G5 .5 A5 1 B5 1  B5 2 A5 1 G5 1 "
             "G5 1.5 F#5 .5 E5 1 G5 1  F#5 1 E5 1 C#5 1 E5 1  D5 1.5 F#5 .5 A5 2  A5 1 G5 1 E5 2 "
             "B5 1.5 A5 .5 G5 1 D5 1  C#6 1.5 B5 .5 A5 2  C#6 1 B5 1 A5 1 F#5 1  B5 2 F#5 2 "
             "G5 1 A5 1 B5 1 D6 1  C#6 2 E6 2  D6 3 A5 1  A5 2 E5 1 C#5 1")


def title(song, start, slow=False):
    P = 16 * 4
    horn = song.track(0, 60 if not slow else 40, volume=105, reverb=70, pan=60)
    strings = song.track(1, 48, volume=80, reverb=80)
    harp = song.track(2, 46, volume=85, reverb=60, pan=80)
    bass = song.track(3, 43, volume=95, reverb=50)
    timp = song.track(4, 47, volume=90, reverb=60)
    flute = song.track(5, 73, volume=75, reverb=70, pan=40)
    drums = song.track(9, 0, volume=70, reverb=40)
    for rep in range(3):
        s0 = start + rep * P
        melody(song, horn, s0, TITLE_MEL, vel=100 if not slow else 90)
        if not slow:
            # the flute doubles the second half an octave up
            melody(song, flute, s0 + 32, " ".join(TITLE_MEL.split()[52:]), vel=70, octave=1)
        for b, d, (r, iv, bp) in each_chord(TITLE_PROG, 4):
            for p in voiced(r, iv, 54):
                song.note(strings, s0 + b, d, p, 62)
            song.note(bass, s0 + b, d * 0.9, 36 + ((bp - 36) % 12) + 12, 90)
            arp = voiced(r, iv, 62) + [voiced(r, iv, 62)[0] + 12]
            for k in range(8):
                song.note(harp, s0 + b + k * 0.5, 0.6, arp[[0, 1, 2, 3, 2, 1, 2, 3][k]], 70)
        if not slow:
            for bar in range(16):
                if bar % 4 == 3:
                    for k in range(4):
                        song.note(timp, s0 + bar * 4 + 2 + k * 0.5, 0.4, 38 + (2 if bar % 8 == 3 else 0), 85 + k * 8)
                song.note(drums, s0 + bar * 4, 0.5, 49 if bar % 8 == 0 else 42, 60)
                song.note(drums, s0 + bar * 4 + 2, 0.5, 38, 45)


# ------------------------------------------------------------------- boss --

BOSS_PROG = "Em C D B Em C D B Am Em Am B C D B B C D Bm Em C D B B"
BOSS_MEL = ("E5 .5 G5 .5 B5 1 A5 .5 G5 .5 F#5 .5 G5 .5  E5 1.5 G5 .5 C6 1 B5 1  "
            "A5 .5 F#5 .5 D5 1 A5 .5 B5 .5 A5 .5 F#5 .5  D#5 1 F#5 1 B5 1.5 A5 .5  "
            "B5 .5 A5 .5 G5 1 E5 1 G5 1  C6 1 B5 .5 A5 .5 G5 1 E5 1  F#5 .5 G5 .5 A5 1 D6 1 C6 .5 B5 .5  B5 3 A5 1  "
            "A5 1 C6 1 E6 1.5 D6 .5  B5 2 G5 1 E5 1  A5 .5 B5 .5 C6 1 B5 .5 A5 .5 G5 1  F#5 2 D#5 2  "
            "E5 .5 G5 .5 C6 1 E6 1 D6 1  D6 1 C6 .5 B5 .5 A5 2  B5 1 D#6 1 F#6 2  F#6 1 E6 .5 D#6 .5 B5 2  "
            # the bridge: long notes over a running arpeggio
            "G5 2 A5 2  F#5 2 A5 2  F#5 3 D5 1  E5 2 G5 2  C6 2 B5 2  A5 2 D6 2  D#6 4  F#6 2 D#6 1 B5 1")


def boss(song, start):
    P = 24 * 4
    lead = song.track(0, 81, volume=88, reverb=40, chorus=30, pan=56)
    gtr = song.track(1, 30, volume=78, reverb=30, pan=40)
    bass = song.track(2, 38, volume=100, reverb=20)
    brass = song.track(3, 61, volume=80, reverb=50, pan=88)
    pad = song.track(4, 49, volume=60, reverb=80)
    drums = song.track(9, 0, volume=105, reverb=30)
    arp = song.track(5, 84, volume=70, reverb=50, pan=76)
    for rep in range(3):
        s0 = start + rep * P
        melody(song, lead, s0, BOSS_MEL, vel=100, legato=0.9)
        for bar, (b, d, (r, iv, bp)) in enumerate(each_chord(BOSS_PROG, 4)):
            root = 28 + ((r - 28) % 12)
            for k in range(8):
                song.note(bass, s0 + b + k * 0.5, 0.42, root + (12 if k in (3, 7) else 0), 100 if k % 2 == 0 else 85)
            g = 40 + ((r - 40) % 12)
            if bar < 16:
                for k in range(8):
                    if k in (0, 1, 3, 4, 6, 7):
                        for p in (g, g + 7, g + 12):
                            song.note(gtr, s0 + b + k * 0.5, 0.4, p, 95 if k in (0, 3, 6) else 70)
            else:
                for p in (g, g + 7, g + 12):
                    song.note(gtr, s0 + b, 3.8, p, 80)
                tones = voiced(r, iv, 64) + [voiced(r, iv, 64)[0] + 12]
                for k in range(16):
                    song.note(arp, s0 + b + k * 0.25, 0.22, tones[[0, 1, 2, 3, 2, 1, 2, 3][k % 8]], 80 if k % 4 == 0 else 62)
            for p in voiced(r, iv, 55):
                song.note(pad, s0 + b, d, p, 55)
            if bar % 2 == 1:
                for p in voiced(r, iv, 62):
                    song.note(brass, s0 + b + 3.5, 0.45, p, 95)
            # drums: kick, snare on 2 and 4, eighth hats, a fill every fourth bar
            for k in range(8):
                song.note(drums, s0 + b + k * 0.5, 0.25, 42, 70 if k % 2 else 85)
            for kb in (0, 1.5, 2, 2.75):
                song.note(drums, s0 + b + kb, 0.25, 36, 110)
            for sb in (1, 3):
                song.note(drums, s0 + b + sb, 0.25, 38, 105)
            if bar % 4 == 3:
                for k in range(4):
                    song.note(drums, s0 + b + 3 + k * 0.25, 0.2, [45, 47, 48, 50][k], 100)
            if bar % 8 == 0:
                song.note(drums, s0 + b, 1, 49, 100)


# -------------------------------------------------------------- game over --

GO_PROG = "Am F Dm E Am F E E"
GO_MEL = "E5 1.5 D5 .5 C5 2  A4 1.5 C5 .5 F5 2  E5 1 D5 1 A4 2  G#4 2 B4 2  C5 1.5 B4 .5 A4 2  C5 1 D5 1 E5 2  D5 1.5 C5 .5 B4 2  G#4 3 B4 1"


def game_over(song, start):
    P = 8 * 4
    pno = song.track(0, 0, volume=100, reverb=80)
    oboe = song.track(1, 68, volume=85, reverb=80, pan=50)
    strings = song.track(2, 49, volume=75, reverb=90)
    cello = song.track(3, 42, volume=80, reverb=70)
    for rep in range(3):
        s0 = start + rep * P
        melody(song, oboe, s0, GO_MEL, vel=85)
        for b, d, (r, iv, bp) in each_chord(GO_PROG, 4):
            ch = voiced(r, iv, 57)
            for p in ch:
                song.note(strings, s0 + b, d, p, 55)
            song.note(cello, s0 + b, d * 0.95, 36 + ((r - 36) % 12), 75)
            arp = [36 + ((r - 36) % 12) + 12] + voiced(r, iv, 60)
            for k, idx in enumerate([0, 1, 2, 3, 2, 1, 2, 3]):
                song.note(pno, s0 + b + k * 0.5, 0.9, arp[idx], 60 if k else 72)


# ----------------------------------------------------------------- result --

RES_PROG = "C Am F G C Am Dm|G C"
RES_MEL = ("E5 .5 G5 .5 C6 .5 G5 .5 E5 .5 G5 .5 C6 1  A5 .5 C6 .5 E6 .5 C6 .5 A5 1 G5 1  "
           "F5 .5 A5 .5 C6 .5 A5 .5 F5 1 E5 .5 F5 .5  G5 1.5 D5 .5 G5 1 B5 1  "
           "E5 .5 G5 .5 C6 .5 G5 .5 E5 .5 G5 .5 C6 1  A5 .5 B5 .5 C6 .5 E6 .5 D6 1 C6 1  "
           "D6 .5 C6 .5 A5 1 B5 .5 C6 .5 D6 1  C6 2 G5 1 E5 1")


def result(song, start):
    P = 8 * 4
    mar = song.track(0, 12, volume=105, reverb=50, pan=50)
    vib = song.track(1, 11, volume=70, reverb=70, pan=80)
    pizz = song.track(2, 45, volume=85, reverb=50)
    bass = song.track(3, 32, volume=95, reverb=30)
    drums = song.track(9, 0, volume=62, reverb=30)
    # a soft string bed under the mallets carries the tune between their
    # strokes, so the piece reaches its loudness without squashing them
    pad = song.track(4, 49, volume=80, reverb=80, pan=70)
    for rep in range(3):
        s0 = start + rep * P
        melody(song, mar, s0, RES_MEL, vel=100, legato=0.8)
        for b, d, (r, iv, bp) in each_chord(RES_PROG, 4):
            ch = voiced(r, iv, 60)
            song.note(vib, s0 + b, d, ch[0], 55)
            song.note(vib, s0 + b, d, ch[1], 55)
            for p in voiced(r, iv, 55):
                song.note(pad, s0 + b, d, p, 72)
            for k in range(int(d)):
                song.note(pizz, s0 + b + k + 0.5, 0.3, ch[k % len(ch)], 70)
            root = 36 + ((r - 36) % 12)
            song.note(bass, s0 + b, 0.9, root, 95)
            if d >= 4:
                song.note(bass, s0 + b + 2, 0.9, root + 7, 85)
                song.note(bass, s0 + b + 3, 0.5, root + 12, 75)
        for bar in range(8):
            for k in range(8):
                song.note(drums, s0 + bar * 4 + k * 0.5, 0.2, 42, 60 if k % 2 else 75)
            song.note(drums, s0 + bar * 4, 0.3, 36, 90)
            song.note(drums, s0 + bar * 4 + 2, 0.3, 36, 80)
            song.note(drums, s0 + bar * 4 + 1, 0.3, 37, 70)
            song.note(drums, s0 + bar * 4 + 3, 0.3, 37, 70)


# ----------------------------------------------------------- demo themes --

OP_PROG = "Am F C G Am F G E"
OP_MEL = "A4 1 C5 1 E5 1.5 D5 .5  C5 2 A4 2  G4 1 C5 1 E5 1 G5 1  G5 2 D5 2  E5 1 A5 1 G5 1.5 E5 .5  F5 2 C5 2  D5 1 E5 1 G5 1 B4 1  B4 2 G#4 2"


def opening(song, start):
    P = 8 * 4
    cel = song.track(0, 8, volume=95, reverb=90)
    flute = song.track(1, 73, volume=85, reverb=80, pan=50)
    strings = song.track(2, 48, volume=70, reverb=90)
    bass = song.track(3, 42, volume=75, reverb=70)
    for rep in range(3):
        s0 = start + rep * P
        melody(song, flute, s0, OP_MEL, vel=80)
        for b, d, (r, iv, bp) in each_chord(OP_PROG, 4):
            for p in voiced(r, iv, 52):
                song.note(strings, s0 + b, d, p, 50)
            song.note(bass, s0 + b, d, 33 + ((r - 33) % 12), 70)
            arp = voiced(r, iv, 72) + [voiced(r, iv, 72)[0] + 12]
            for k, idx in enumerate([0, 2, 1, 3, 0, 2, 1, 3]):
                song.note(cel, s0 + b + k * 0.5, 0.5, arp[idx], 55)


def ending(song, start):
    title(song, start, slow=True)


# name: (score, tempo, bars, loudness in LUFS).  Music is heard 13.33 dB
# under these; the title and the result have nothing else in them, the
# stage has shots, explosions and voices over its music.
PIECES = {
    "title": (title, 96, 16, -11.5),
    "boss": (boss, 152, 24, -14.5),
    "gameover": (game_over, 66, 8, -12.0),
    "result": (result, 128, 8, -11.5),
    "opening": (opening, 80, 8, -12.5),
    "ending": (ending, 84, 16, -12.0),
}


def path(name):
    return "bgm/%s.ogg" % name


def build(out, name):
    fn, bpm, bars, lufs = PIECES[name]
    song = Song(bpm)
    # one bar of lead-in lets every channel settle before the first pass
    fn(song, 4)
    audio = render_midi(song, gain=0.45)
    loop = loop_cut(audio, bpm, bars * 4, start_beats=4)
    encode_ogg(out + "/" + path(name), master(loop, "music", lufs, wrap=True))
    check_band(out + "/" + path(name), "music", lufs)


def tasks():
    return [{"name": "bgm_" + n, "fn": "build", "args": (n,), "outputs": [path(n)], "cost": 6,
             "deps": ["lib/audio.py"]} for n in PIECES]
