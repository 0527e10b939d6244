"""The two demo scripts: UTF-8 sources here, written out in code page 932
with CR LF line ends.  A line the game could not read (254 bytes at most)
or a character code page 932 lacks stops the build."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = ["opening.txt", "ending.txt"]


def convert(out, name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    enc = []
    for i, line in enumerate(lines, 1):
        try:
            b = line.rstrip("\r").encode("cp932")
        except UnicodeEncodeError as e:
            raise RuntimeError("%s:%d: not in code page 932: %r" % (name, i, line[e.start:e.end]))
        if len(b) > 254:
            raise RuntimeError("%s:%d: %d bytes, more than the 254 a script line may hold" % (name, i, len(b)))
        enc.append(b)
    path = os.path.join(out, "demo", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\r\n".join(enc) + b"\r\n")


def tasks():
    return [{"name": "demo_" + n[:-4], "fn": "convert", "args": (n,), "outputs": ["demo/" + n], "deps": ["demo/" + n]}
            for n in SCRIPTS]
