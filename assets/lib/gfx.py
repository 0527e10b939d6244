"""Pictures: SVG rasterising, colour-key flattening, sheet packing, BMP and
sprite definition writing.  Everything here is deterministic: same input,
same bytes."""
import ctypes
import ctypes.util
import os
import struct
import subprocess

import numpy as np

KEY = (255, 0, 255)


def run(cmd, data=None):
    try:
        p = subprocess.run(cmd, input=data, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, check=False)
    except FileNotFoundError:
        raise RuntimeError("tool not found: %s" % cmd[0])
    if p.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(cmd[:3]), p.returncode,
                                                    p.stderr.decode("utf-8", "replace")[:800]))
    return p.stdout


def svg_doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d" '
            'viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>' % (w, h, w, h, defs, body))


class _PngImage(ctypes.Structure):
    # libpng's simplified reading interface (png_image, version 1)
    _fields_ = [("opaque", ctypes.c_void_p), ("version", ctypes.c_uint32),
                ("width", ctypes.c_uint32), ("height", ctypes.c_uint32),
                ("format", ctypes.c_uint32), ("flags", ctypes.c_uint32),
                ("colormap_entries", ctypes.c_uint32), ("warning_or_error", ctypes.c_uint32),
                ("message", ctypes.c_char * 64)]


_libpng = None


def png_rgba(png):
    """PNG bytes -> straight (not premultiplied) 8-bit RGBA bytes.  libpng is
    there wherever rsvg-convert is (cairo writes its PNGs with it), so the
    pictures need no converter program of their own."""
    global _libpng
    if _libpng is None:
        lib = ctypes.CDLL(ctypes.util.find_library("png16") or "libpng16.so.16")
        lib.png_image_begin_read_from_memory.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_void_p, ctypes.c_size_t]
        lib.png_image_finish_read.argtypes = [ctypes.POINTER(_PngImage), ctypes.c_void_p, ctypes.c_void_p,
                                              ctypes.c_int32, ctypes.c_void_p]
        lib.png_image_free.argtypes = [ctypes.POINTER(_PngImage)]
        _libpng = lib
    image = _PngImage(version=1)
    if not _libpng.png_image_begin_read_from_memory(ctypes.byref(image), png, len(png)):
        raise RuntimeError("PNG not readable: %s" % image.message.decode("ascii", "replace"))
    image.format = 3  # RGBA, one byte a channel
    out = ctypes.create_string_buffer(image.width * image.height * 4)
    if not _libpng.png_image_finish_read(ctypes.byref(image), None, out, 0, None):
        _libpng.png_image_free(ctypes.byref(image))
        raise RuntimeError("PNG not readable: %s" % image.message.decode("ascii", "replace"))
    return out.raw


def render_svg(svg, w, h):
    """SVG text -> RGBA uint8 array of shape (h, w, 4)."""
    png = run(["rsvg-convert", "-f", "png"], svg.encode("utf-8"))
    a = np.frombuffer(png_rgba(png), dtype=np.uint8)
    if a.size != w * h * 4:
        raise RuntimeError("rendered picture has the wrong size (%d bytes for %dx%d)" % (a.size, w, h))
    return a.reshape(h, w, 4).copy()


def render(w, h, body, defs=""):
    return render_svg(svg_doc(w, h, body, defs), w, h)


def near_key(rgb):
    """Colours that a 16-bit screen (5-6-5) cannot tell from the key."""
    return (rgb[..., 0] >= 248) & (rgb[..., 1] < 4) & (rgb[..., 2] >= 248)


def flatten_key(rgba, under=(16, 18, 24), threshold=128):
    """RGBA -> RGB with the colour key where alpha is low.  Edge pixels are
    composited on a dark neutral so no key-coloured fringe survives, and any
    opaque pixel a 16-bit screen would take for the key is nudged off it."""
    a = rgba[..., 3:4].astype(np.float32) / 255.0
    rgb = rgba[..., :3].astype(np.float32)
    u = np.array(under, dtype=np.float32)
    out = np.clip(rgb * a + u * (1 - a) + 0.5, 0, 255).astype(np.uint8)
    out[near_key(out)] = (240, 16, 240)
    out[rgba[..., 3] < threshold] = KEY
    return out


def flatten_add(rgba):
    """RGBA -> RGB for additive drawing: premultiplied on black.  Black adds
    nothing, so the empty parts stay black rather than the key colour: an
    additive blit then needs no key test to leave them out."""
    a = rgba[..., 3:4].astype(np.float32) / 255.0
    out = np.clip(rgba[..., :3].astype(np.float32) * a + 0.5, 0, 255).astype(np.uint8)
    out[near_key(out)] = (240, 16, 240)
    return out


def flatten_opaque(rgba, under=(0, 0, 0)):
    a = rgba[..., 3:4].astype(np.float32) / 255.0
    u = np.array(under, dtype=np.float32)
    return np.clip(rgba[..., :3].astype(np.float32) * a + u * (1 - a) + 0.5, 0, 255).astype(np.uint8)


def bmp_bytes(rgb):
    """Uncompressed 24-bit BI_RGB bottom-up BMP."""
    h, w, _ = rgb.shape
    row = w * 3
    pad = (4 - row % 4) % 4
    bgr = rgb[::-1, :, ::-1]
    if pad:
        bgr = np.concatenate([bgr.reshape(h, row), np.zeros((h, pad), np.uint8)], axis=1)
    data = np.ascontiguousarray(bgr).tobytes()
    size = 54 + len(data)
    head = struct.pack("<2sIHHI", b"BM", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return head + info + data


def write_bmp(path, rgb):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(bmp_bytes(rgb))


def write_png(path, rgb):
    """PNG for contact sheets (zlib at a fixed level, so it is deterministic)."""
    import zlib
    h, w, _ = rgb.shape
    raw = b"".join(b"\x00" + rgb[y].tobytes() for y in range(h))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Frame:
    """One frame of a pose: its pixels (RGB, key where transparent), offset,
    blit kind and repeat count."""
    def __init__(self, rgb, ox=0, oy=0, kind=0, repeat=1):
        self.rgb, self.ox, self.oy, self.kind, self.repeat = rgb, ox, oy, kind, repeat
        self.rect = None


def pack(frames, max_width=2048):
    """Shelf packing, largest first, 1 pixel of key between frames.  Identical
    frames share one rectangle."""
    uniq = {}
    order = []
    for fr in frames:
        k = (fr.rgb.shape, fr.rgb.tobytes())
        if k not in uniq:
            uniq[k] = fr
            order.append(fr)
        else:
            fr.rect = uniq[k]  # resolved below
    items = sorted(order, key=lambda f: (-f.rgb.shape[0], -f.rgb.shape[1]))
    x = y = shelf = 0
    width = max(max_width, max(f.rgb.shape[1] for f in items) + 2)
    for f in items:
        h, w, _ = f.rgb.shape
        if x + w + 1 > width:
            x, y, shelf = 0, y + shelf + 1, 0
        f.rect = (x, y, w, h)
        x += w + 1
        shelf = max(shelf, h)
    total_h = y + shelf
    used_w = max(f.rect[0] + f.rect[2] for f in items)
    sheet = np.zeros((total_h, used_w, 3), np.uint8)
    sheet[:] = KEY
    for f in items:
        x0, y0, w, h = f.rect
        sheet[y0:y0 + h, x0:x0 + w] = f.rgb
    for fr in frames:
        if not isinstance(fr.rect, tuple):
            fr.rect = fr.rect.rect
    return sheet


def write_sprite_set(out_dir, rel_ini, rel_bmp, poses, title, notes=None):
    """poses: list of (name, [Frame, ...]).  Writes the sheet BMP and the
    sprite definition, and returns the sheet for contact sheets."""
    frames = [f for _, fs in poses for f in fs]
    sheet = pack(frames)
    write_bmp(os.path.join(out_dir, rel_bmp), sheet)
    lines = ["; %s" % title]
    for n in (notes or []):
        lines.append("; " + n)
    # picture paths in a definition are relative to the game's folder
    lines.append('image 0 "data/%s"' % rel_bmp.replace(os.sep, "/"))
    for i, (name, fs) in enumerate(poses):
        lines.append("")
        lines.append("; %d: %s" % (i, name))
        lines.append("sprite %d" % i)
        for f in fs:
            x, y, w, h = f.rect
            lines.append("frame 0 %d %d %d %d %d %d %d %d" % (x, y, w, h, f.ox, f.oy, f.kind, f.repeat))
    path = os.path.join(out_dir, rel_ini)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")
    return sheet


def png_bytes(rgb):
    import zlib
    h, w, _ = rgb.shape
    raw = b"".join(b"\x00" + rgb[y].tobytes() for y in range(h))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def contact_sheet(path, title, poses, scale=1.0, cols=8, max_cell=None):
    """One overview picture of a sprite set: every pose's frames (up to 4),
    its number and name, the key colour shown as a dark checker."""
    import base64
    cells = []
    for i, (name, fs) in enumerate(poses):
        imgs = []
        for f in fs[::max(1, (len(fs) + 3) // 4)][:4]:
            rgb = f.rgb.copy()
            h, w, _ = rgb.shape
            key = (rgb[..., 0] == 255) & (rgb[..., 1] == 0) & (rgb[..., 2] == 255)
            yy, xx = np.mgrid[0:h, 0:w]
            chk = ((yy // 8 + xx // 8) % 2).astype(np.uint8)
            rgb[key] = np.stack([40 + 12 * chk, 40 + 12 * chk, 52 + 12 * chk], axis=-1)[key]
            imgs.append((w, h, base64.b64encode(png_bytes(rgb)).decode()))
        cells.append((i, name, imgs, len(fs)))
    s = scale
    # flow layout: each cell as wide as its frames, rows wrapped at 1600
    placed = []
    x = y = 8
    row_h = 0
    for c in cells:
        w = max(120, sum(int(fw * s) for fw, _, _ in c[2]) + 4 * (len(c[2]) - 1) + 12)
        h = max(int(fh * s) for _, fh, _ in c[2]) + 34
        if x + w > 1600 and x > 8:
            x, y, row_h = 8, y + row_h + 6, 0
        placed.append((x, y + 40, w, h, c))
        x += w + 6
        row_h = max(row_h, h)
    W, H = 1616, y + row_h + 52
    body = ['<rect width="%d" height="%d" fill="#202028"/>' % (W, H),
            '<text x="12" y="30" font-family="IPAGothic" font-size="22" fill="#fff">%s</text>' % title]
    for x0, y0, cw, ch, (i, name, imgs, n) in placed:
        body.append('<rect x="%g" y="%g" width="%g" height="%g" fill="#2c2c36" stroke="#555"/>' % (x0, y0, cw, ch))
        body.append('<text x="%g" y="%g" font-family="IPAGothic" font-size="13" fill="#ffd060">%d %s (%d)</text>'
                    % (x0 + 4, y0 + 15, i, name[:24], n))
        xx = x0 + 6
        for w, h, b64 in imgs:
            body.append('<image x="%g" y="%g" width="%g" height="%g" xlink:href="data:image/png;base64,%s"/>'
                        % (xx, y0 + 24, int(w * s), int(h * s), b64))
            xx += int(w * s) + 4
    svg = svg_doc(W, H, "".join(body))
    png = run(["rsvg-convert", "-f", "png"], svg.encode())
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def sprite(w, h, build, mode="key", ox=0, oy=0, kind=None, repeat=1):
    """Renders one frame.  build(defs) returns the SVG body."""
    from lib.shapes import Defs
    d = Defs()
    body = build(d)
    rgba = render(w, h, body, str(d))
    if mode == "key":
        rgb = flatten_key(rgba)
        k = 0 if kind is None else kind
    elif mode == "add":
        rgb = flatten_add(rgba)
        k = 3 if kind is None else kind
    else:
        rgb = flatten_opaque(rgba)
        k = 0 if kind is None else kind
    return Frame(rgb, ox, oy, k, repeat)


def blank(w=4, h=4):
    rgb = np.zeros((h, w, 3), np.uint8)
    rgb[:] = KEY
    return Frame(rgb)


def picture(w, h, build, under=(0, 0, 0)):
    from lib.shapes import Defs
    d = Defs()
    body = build(d)
    return flatten_opaque(render(w, h, body, str(d)), under)
