"""Spoken lines (espeak-ng, Japanese voice, written in kana so the reading
is the one meant) shaped with sox into each speaker's character, and the
short jingles, written as notes and rendered like the music."""
import os
import tempfile

import numpy as np

from lib import audio
from lib.audio import RATE, Song, read_wav, render_midi, write_wav
from music import scores

# speaker: espeak options and the sox chain that gives the character
SPEAKERS = {
    "sotika":   dict(speed=165, pitch=75, fx=["pitch", "380", "bass", "-4", "treble", "+3", "reverb", "18", "40", "60"]),
    "narrator": dict(speed=130, pitch=35, fx=["pitch", "-120", "reverb", "45", "50", "80", "bass", "+2"]),
    "mentor":   dict(speed=125, pitch=20, fx=["pitch", "-300", "reverb", "30", "50", "60"]),
    "boss1":    dict(speed=120, pitch=10, fx=["pitch", "-450", "overdrive", "6", "echo", "0.8", "0.7", "7", "0.55",
                                             "reverb", "30", "50", "70"]),
    "boss2":    dict(speed=115, pitch=15, fx=["pitch", "-850", "overdrive", "10", "bass", "+6", "reverb", "60", "50", "90"]),
    "boss3":    dict(speed=140, pitch=80, fx=["pitch", "420", "echo", "0.8", "0.7", "110", "0.35", "reverb", "70", "50", "90"]),
    "boss4":    dict(speed=135, pitch=5, fx=["pitch", "-200", "tremolo", "55", "70", "overdrive", "4", "reverb", "25", "50", "60"]),
    "boss5":    dict(speed=120, pitch=55, fx=["pitch", "-180", "chorus", "0.6", "0.9", "55", "0.4", "0.25", "2", "-t",
                                             "reverb", "80", "50", "100"]),
}

# the common sounds 14 to 45: (name, speaker, kana) or (name, "jingle", which)
COMMON = [
    ("v14_title_call", "sotika", "とるべるんくいすと！"),
    ("v15_title_sky", "sotika", "そらへ、いこう！"),
    ("v16_title_ready", "sotika", "じゅんびは、いい？"),
    ("v17_power_up", "sotika", "ぱわー、あっぷ！"),
    ("v18_special", "sotika", "いっけえ！ そてぃか、すとりーむ！"),
    ("v19_launch", "sotika", "そてぃか、いきます！"),
    ("v20_gauge_up", "sotika", "げーじ、あっぷ！"),
    ("v21_alright", "sotika", "よーし！"),
    ("v22_shield", "sotika", "しーるど！"),
    ("v23_hit", "sotika", "きゃあっ！"),
    ("v24_game_over", "sotika", "ごめんね、みんな。"),
    ("v25_not_yet", "sotika", "まだまだ！"),
    ("j26_clear", "jingle", "clear"),
    ("j27_clear_late", "jingle", "late"),
    ("v28_start", "sotika", "げーむ、すたーと！"),
    ("v29_here_i_go", "sotika", "いくよ！"),
    ("v30_bye", "sotika", "またね！"),
    ("v31_bonus", "sotika", "ぼーなす！"),
    ("v32_lucky", "sotika", "らっきー！"),
    ("v33_yay", "sotika", "やったね！"),
    ("v34_city", "narrator", "そらの みやこ、とるべるんくいすと。"),
    ("v35_black_star", "narrator", "あるよる、くろい ほしが のぼった。"),
    ("v36_guardians", "narrator", "まもりびとたちは、やみに そまった。"),
    ("v37_mentor", "mentor", "そてぃか、きみだけが たよりだ。"),
    ("v38_promise", "sotika", "まかせて。かならず、とりもどす！"),
    ("v39_thanks", "mentor", "ありがとう、そてぃか。"),
    ("v40_sky_back", "sotika", "そらが、かえってきた。"),
    ("v41_fly_again", "sotika", "また、いっしょに とぼうね。"),
    ("j42_chime", "jingle", "chime"),
    ("v43_dawn", "narrator", "よあけが、きた。"),
    ("v44_welcome", "mentor", "おかえり、そてぃか。"),
    ("v45_thanks_play", "sotika", "あそんでくれて、ありがとう！"),
]

# twelve per stage: 0 warning, 1 and 2 attack, 3 special, 4 to 6 hurt,
# 7 defeat, 8 and 9 spare, 10 time over, 11 game over
STAGE = [
    ["ハイジョ、スル。", "シンニュウシャ、ハッケン。", "ゼンホウモン、カイホウ！", "ソンショウ。", "ガガッ！", "ケイコク！",
     "キノウ、テイシ。", "ピピッ。", "ウィーン。", "ジカン、ギレ。", "ハイジョ、カンリョウ。"],
    ["もえつきろ！", "あらしよ、こい！", "わが つばさを みよ！", "ぐおっ！", "ぬうっ！", "ちいさき ものめ！",
     "そらが、はれて いく。", "ぐるる。", "があっ！", "おそかったな。", "そらから、おちよ。"],
    ["こおりなさい。", "にがさないわ。", "こおりの ひつぎへ！", "あっ！", "くっ！", "よくも！",
     "とけて、いく。", "ふふっ。", "うふふ。", "じかんぎれよ。", "えいえんに、ねむりなさい。"],
    ["ハグルマ、カイテン！", "ホウゲキ、カイシ！", "ゼンキ、シュツゲキ！", "ギギッ！", "ガシャン！", "ソンショウ、ジンダイ！",
     "トケイガ、トマル。", "カチッ。", "コチコチ。", "タイム、アップ。", "ジカンハ、ワレノ モノ。"],
    ["ひれふしなさい。", "むだよ。", "くろき ほしの ちからを！", "なにっ！", "このわたくしが！", "ゆるさない！",
     "ひかりが、まぶしい。", "ふふふ。", "ほほほ。", "ときは、つきたわ。", "よるは、おわらない。"],
]
# The bosses speak in their stage, over its music, which is mastered
# quieter than the rest; so their lines are too, still as clear over it as
# the other voices are over theirs.  Their game-over line is heard in the
# game-over scene, over its music, and keeps the common level.
STAGE_LUFS = -23.0
assert STAGE_LUFS >= scores.PIECES["boss"][3] + audio.MUSIC_SETTING_DB + audio.CLEAR_LU
STAGE_KEYS = ["attack1", "attack2", "special", "hurt1", "hurt2", "hurt3", "defeat", "spare1", "spare2", "timeover", "gameover"]


def common_path(name):
    return "sound/voice/%s.wav" % name


def stage_path(s, k):
    if k == 0:
        return "sound/stage%d/alarm.wav" % (s + 1)
    return "sound/stage%d/s%02d_%s.wav" % (s + 1, k, STAGE_KEYS[k - 1])


def speak(path, speaker, kana, lufs=None):
    sp = SPEAKERS[speaker]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as d:
        raw = os.path.join(d, "raw.wav")
        audio.espeak(kana, raw, speed=sp["speed"], pitch=sp["pitch"])
        # a little silence behind, for the reverb tail; then trim, 44.1 kHz,
        # and the voices' loudness
        shaped = os.path.join(d, "shaped.wav")
        audio.sox(raw, shaped, "pad", "0", "0.35", *sp["fx"], "silence", "1", "0.01", "0.5%",
                  "reverse", "silence", "1", "0.01", "0.2%", "reverse", "rate", "-v", str(RATE), "norm", "-1.5",
                  "channels", "1")
        write_wav(path, audio.master(read_wav(shaped)[0], "voice", lufs))
    audio.check_band(path, "voice", lufs)


def jingle(path, which):
    if which == "clear":
        s = Song(150)
        br = s.track(0, 61, volume=110, reverb=50)
        st = s.track(1, 48, volume=90, reverb=60)
        tim = s.track(9, 0, volume=100)
        for b, d, p in [(0, 0.5, 72), (0.5, 0.5, 76), (1, 0.5, 79), (1.5, 1.5, 84), (3, 0.5, 81), (3.5, 2.5, 84)]:
            s.note(br, b, d, p, 110)
            s.note(br, b, d, p - 12, 90)
        for p in (60, 64, 67, 72):
            s.note(st, 1.5, 4.5, p, 80)
        for b in (0, 1.5, 3.5):
            s.note(tim, b, 0.5, 49 if b == 3.5 else 38, 110)
        length = 7.0
    elif which == "late":
        s = Song(120)
        br = s.track(0, 60, volume=100, reverb=60)
        for b, d, p in [(0, 0.5, 67), (0.5, 0.5, 65), (1, 0.5, 64), (1.5, 2.5, 60)]:
            s.note(br, b, d, p, 95)
        st = s.track(1, 48, volume=80, reverb=60)
        for p in (53, 57, 60):
            s.note(st, 1.5, 2.5, p, 70)
        length = 5.0
    else:  # chime
        s = Song(100)
        c = s.track(0, 14, volume=110, reverb=80)
        for i, p in enumerate((84, 88, 91, 96)):
            s.note(c, i * 0.25, 2.5, p, 90)
        length = 4.0
    a = render_midi(s, gain=0.6)
    a = a[: int(length * 60 / s.bpm * RATE)]
    # fade the tail, then the jingles' loudness
    f = int(0.3 * RATE)
    a[-f:] *= np.linspace(1, 0, f)[:, None]
    write_wav(path, audio.master(a, "jingle"))
    audio.check_band(path, "jingle")


def build_common(out, names):
    for name, speaker, kana in COMMON:
        if name not in names:
            continue
        p = out + "/" + common_path(name)
        if speaker == "jingle":
            jingle(p, kana)
        else:
            speak(p, speaker, kana)


def build_stage(out, s):
    for k in range(1, 12):
        speak(out + "/" + stage_path(s, k), "boss%d" % (s + 1), STAGE[s][k - 1], None if k == 11 else STAGE_LUFS)


def tasks():
    t = []
    names = [c[0] for c in COMMON]
    for i in range(0, len(names), 8):
        chunk = tuple(names[i:i + 8])
        t.append({"name": "voices_common_%d" % (i // 8), "fn": "build_common", "args": (chunk,),
                  "outputs": [common_path(n) for n in chunk], "deps": ["lib/audio.py"], "cost": 3})
    for s in range(5):
        t.append({"name": "voices_stage%d" % (s + 1), "fn": "build_stage", "args": (s,),
                  "outputs": [stage_path(s, k) for k in range(1, 12)], "deps": ["music/scores.py"], "cost": 3})
    return t
