#!/usr/bin/python3
"""usage: make_icon.py PANEL.png X Y SIZE OUT.png PIXELS
  Cuts the page's icon out of a picture of the panel that quarn-sim wrote:
  takes the SIZE x SIZE square at (X, Y) of PANEL.png (an 8-bit grey PNG as
  the stand-in writes them), enlarges it to PIXELS x PIXELS, each panel pixel
  a block of whole pixels where it can, and writes it as an RGB PNG.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import grey_png  # noqa: E402


def fail(text):
    sys.stderr.write(f"make_icon: {text}\n")
    sys.exit(2)


def read_grey(path):
    try:
        w, h, px = grey_png.read_grey_file(path)
    except ValueError as e:
        fail(str(e))
    return w, h, [px[y * w:(y + 1) * w] for y in range(h)]


def write_rgb(path, size, pixel):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            raw += bytes(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) != 7:
        fail("needs PANEL.png X Y SIZE OUT.png PIXELS (--help)")
    try:
        x0, y0, side, pixels = int(argv[2]), int(argv[3]), int(argv[4]), int(argv[6])
    except ValueError:
        fail("X, Y, SIZE and PIXELS are whole numbers")
    w, h, rows = read_grey(argv[1])
    if side < 1 or x0 < 0 or y0 < 0 or x0 + side > w or y0 + side > h or not 16 <= pixels <= 1024:
        fail(f"the square {x0},{y0} {side} is not inside the {w}x{h} panel, or PIXELS not 16-1024")
    # Whole blocks, centred; what is left over around them is the panel's white.
    block = max(1, pixels // side)
    off = (pixels - block * side) // 2

    def pixel(x, y):
        sx, sy = (x - off) // block, (y - off) // block
        if x < off or y < off or sx >= side or sy >= side:
            return (255, 255, 255)
        v = rows[y0 + sy][x0 + sx]
        return (v, v, v)

    write_rgb(argv[5], pixels, pixel)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
