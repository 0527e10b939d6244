"""The four numbered list files of data/interface/.  Entry numbers are what
the game plays, so every entry carries a comment with its number; blank and
comment lines are not counted."""
import os

from music import scores
from sound import effects, voices


def _write(out, name, header, entries):
    lines = ["// " + h for h in header]
    for i, (path, note) in enumerate(entries):
        lines.append("%-44s // %d: %s" % ("data/" + path, i, note))
    p = os.path.join(out, "interface", name)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


FACES = [("images/faces/face%d.bmp" % k, ["lost in stage 1", "lost in stage 2", "lost in stage 3",
                                          "lost in stage 4", "reached the last stage"][k]) for k in range(5)]

SPRITES = [
    ("images/sprites/chara.ini", "the character: craft, carrier, shots, shield"),
    ("images/sprites/special.ini", "the character's special attack"),
    ("images/sprites/fix1.ini", "SPRITE_FIX1: head-up display, items, effects"),
    ("images/sprites/fix2.ini", "SPRITE_FIX2: warning banner, captions"),
    ("images/sprites/particle.ini", "particles"),
] + [("images/sprites/boss%d.ini" % k, "boss %d" % k) for k in range(1, 6)]

BGM = [(scores.path(n), d) for n, d in [
    ("title", "title, ranking view, name entry"), ("boss", "every stage, the boss fight"),
    ("gameover", "game over"), ("result", "result tally"), ("opening", "opening demo"), ("ending", "ending demo")]]

COMMON_NOTES = {
    14: "title voice", 15: "title voice", 16: "title voice", 17: "item: shot power", 18: "special attack",
    19: "player start", 20: "item: gauge", 22: "shield raised", 23: "player hit", 24: "game over, second voice",
    26: "stage end, time bonus left", 27: "stage end, no time bonus", 28: "title: start chosen",
    30: "title: quit chosen", 31: "item: bonus", 32: "item: bonus", 33: "item: bonus",
}
STAGE_NOTES = ["boss warning", "boss attack", "boss attack", "boss special attack", "boss hurt", "boss hurt",
               "boss hurt", "boss defeated", "(spare)", "(spare)", "time over", "game over"]


def sounds():
    e = [(effects.se_path(n), "SE " + d) for n, _, _, d in effects.EFFECTS]
    for i, (name, speaker, _) in enumerate(voices.COMMON):
        n = 14 + i
        e.append((voices.common_path(name), COMMON_NOTES.get(n, "demo scenes" if n >= 34 else "spare") +
                  " (%s)" % ("jingle" if speaker == "jingle" else speaker)))
    for s in range(5):
        for k in range(12):
            e.append((voices.stage_path(s, k), "stage %d: %s" % (s + 1, STAGE_NOTES[k])))
    return e


def build(out):
    _write(out, "face_define.txt", ["face pictures, one per stage reached (ranking rows)"], FACES)
    _write(out, "sprite_define.txt", ["sprite sets"], SPRITES)
    _write(out, "bgm_define.txt", ["music: OGG Vorbis, looping"], BGM)
    ents = sounds()
    assert len(ents) == 106, len(ents)
    _write(out, "sound_define.txt", ["sounds: 0 to 13 effects, 14 to 45 common voices and jingles,",
                                     "46 + 12 * stage + k the stage's twelve"], ents)


def tasks():
    return [{"name": "interface", "fn": "build", "deps": ["music/scores.py", "sound/effects.py", "sound/voices.py"],
             "outputs": ["interface/%s.txt" % n for n in ("face_define", "sprite_define", "bgm_define", "sound_define")]}]
