#!/usr/bin/env python3
"""tools/grey_png.py, the scripts' and tests' PNG reader: every row filter
a writer may choose gives back the pixels it was made from, as the module
and as the command, and what is not an 8-bit grey PNG is refused with a
reason."""
import os
import struct
import subprocess
import sys
import unittest
import zlib

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "grey_png.py")
sys.path.insert(0, os.path.dirname(TOOL))
import grey_png  # noqa: E402

W, H = 7, 5
# Steps, a ramp and values that wrap past 255 when predicted, so each
# filter's sum overflows somewhere; at (1, 1) Paeth's tie between above and
# upper left, which above wins.
_grid = bytearray((x * 37 + y * 91 + (x * y) % 5 * 60) % 256 for y in range(H) for x in range(W))
_grid[0], _grid[1], _grid[W] = 100, 80, 110
PIXELS = bytes(_grid)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def encode(rows, depth=8, colour=0, interlace=0, w=W, h=H, idat=None):
    head = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace)
    data = zlib.compress(rows) if idat is None else idat
    # The picture data split over two chunks, as a writer may.
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", data[:3]) +
            chunk(b"IDAT", data[3:]) + chunk(b"IEND", b""))


def filtered(kinds):
    """The rows of PIXELS, row y with filter kinds[y % len(kinds)]."""
    out = bytearray()
    for y in range(H):
        kind = kinds[y % len(kinds)]
        out.append(kind)
        for x in range(W):
            a = PIXELS[y * W + x - 1] if x else 0
            b = PIXELS[(y - 1) * W + x] if y else 0
            c = PIXELS[(y - 1) * W + x - 1] if x and y else 0
            p = a + b - c
            paeth = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else \
                b if abs(p - b) <= abs(p - c) else c
            pred = [0, a, b, (a + b) // 2, paeth][kind]
            out.append((PIXELS[y * W + x] - pred) % 256)
    return bytes(out)


class GreyPng(unittest.TestCase):
    def test_every_filter_gives_the_pixels(self):
        for kinds in ([0], [1], [2], [3], [4], [4, 3, 2, 1, 0]):
            with self.subTest(filters=kinds):
                self.assertEqual(grey_png.read_grey(encode(filtered(kinds))), (W, H, PIXELS))

    def test_the_command_prints_size_then_pixels(self):
        png = encode(filtered([4, 1]))
        r = subprocess.run([sys.executable, TOOL, "-"], input=png, capture_output=True)
        self.assertEqual((r.returncode, r.stdout), (0, f"{W} {H}\n".encode() + PIXELS))

    def test_what_is_not_a_grey_png_is_refused(self):
        rows = filtered([0])
        cases = [
            ("not a PNG", b"GIF89a" + rows),
            ("not an 8-bit grey PNG", encode(rows, colour=2)),
            ("not an 8-bit grey PNG", encode(rows, depth=16)),
            ("not an 8-bit grey PNG", encode(rows, interlace=1)),
            ("damaged", encode(rows, idat=b"\x78\x9c\xff\xff\xff\xff")),
            ("short", encode(rows[:-1])),
            ("short", encode(b"", w=0)),
            ("PNG filter 5", encode(b"\x05" + rows[1:])),
        ]
        for reason, data in cases:
            with self.subTest(reason=reason):
                with self.assertRaisesRegex(ValueError, reason):
                    grey_png.read_grey(data)
                r = subprocess.run([sys.executable, TOOL, "-"], input=data, capture_output=True)
                self.assertEqual(r.returncode, 2)
                self.assertIn(reason, r.stderr.decode())
                self.assertEqual(r.stdout, b"")

    def test_a_missing_file_is_named(self):
        with self.assertRaisesRegex(ValueError, "^/nonexistent/x.png: "):
            grey_png.read_grey_file("/nonexistent/x.png")


if __name__ == "__main__":
    unittest.main()
