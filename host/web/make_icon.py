#!/usr/bin/python3
"""usage: make_icon.py PANEL.png X Y SIZE OUT.png PIXELS
  Cuts the page's icon out of a picture of the panel that quarn-sim wrote:
  takes the SIZE x SIZE square at (X, Y) of PANEL.png (an 8-bit grey PNG as
  the stand-in writes them), enlarges it to PIXELS x PIXELS, each panel pixel
  a block of whole pixels where it can, and writes it as an RGB PNG.
"""
import struct
import sys
import zlib


def fail(text):
    sys.stderr.write(f"make_icon: {text}\n")
    sys.exit(2)


def read_grey(path):
    try:
        data = open(path, "rb").read()
    except OSError as e:
        fail(f"{path}: {e.strerror}")
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    p, idat, w, h = 8, b"", 0, 0
    while p < len(data):
        n, kind = struct.unpack(">I4s", data[p:p + 8])
        body = data[p + 8:p + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 0 or interlace != 0:
                fail(f"{path} is not an 8-bit grey PNG")
        elif kind == b"IDAT":
            idat += body
        p += 12 + n
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        fail(f"{path}: its picture data is damaged")
    if w == 0 or len(raw) < h * (w + 1):
        fail(f"{path}: its picture data is short")
    rows, prev = [], bytearray(w)
    for y in range(h):
        f, line = raw[y * (w + 1)], bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif f != 0:
                fail(f"{path}: PNG filter {f}")
        rows.append(line)
        prev = line
    return w, h, rows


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
