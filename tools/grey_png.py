#!/usr/bin/python3
"""usage: grey_png.py FILE|-
  Reads an 8-bit grey PNG, as the stand-in writes them, and prints its width
  and height on one line, then its pixels, one byte each, row by row. The
  one PNG reader of the scripts and tests; from Python, import it and call
  read_grey(data) or read_grey_file(path).
"""
import struct
import sys
import zlib


def read_grey(data):
    """(width, height, pixels) of an 8-bit grey, non-interlaced PNG's bytes;
    ValueError says why it is not one."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, head = 8, [], None
    while pos + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR" and len(body) == 13:
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
    if not head or head[2:5] != (8, 0, 0) or head[6] != 0:
        raise ValueError("not an 8-bit grey PNG")
    w, h = head[0], head[1]
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error:
        raise ValueError("its picture data is damaged") from None
    if w == 0 or h == 0 or len(raw) < h * (w + 1):
        raise ValueError("its picture data is short")
    out, prev = bytearray(), bytearray(w)
    for y in range(h):
        kind = raw[y * (w + 1)]
        line = bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        if kind == 2:
            line = bytearray((v + p) & 255 for v, p in zip(line, prev))
        elif kind in (1, 3, 4):
            for x in range(w):
                a = line[x - 1] if x else 0
                b = prev[x]
                c = prev[x - 1] if x else 0
                if kind == 1:
                    line[x] = (line[x] + a) & 255
                elif kind == 3:
                    line[x] = (line[x] + ((a + b) >> 1)) & 255
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError(f"PNG filter {kind}")
        out += line
        prev = line
    return w, h, bytes(out)


def read_grey_file(path):
    """read_grey of a file; ValueError names the file."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise ValueError(f"{path}: {e.strerror}") from None
    try:
        return read_grey(data)
    except ValueError as e:
        raise ValueError(f"{path}: {e}") from None


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) != 2:
        sys.stderr.write("grey_png: needs one FILE, or - for the standard input (--help)\n")
        return 2
    try:
        w, h, px = read_grey(sys.stdin.buffer.read()) if argv[1] == "-" else read_grey_file(argv[1])
    except ValueError as e:
        sys.stderr.write(f"grey_png: {e}\n")
        return 2
    sys.stdout.buffer.write(f"{w} {h}\n".encode() + px)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
