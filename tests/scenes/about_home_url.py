#!/usr/bin/env python3
"""The About scene of the table on a quarn-sim built with the project's
address and on one built without: on every named screen and in both
languages, the address is the message's third body line, whole, and every
other line is the same; the picture shows it, and only the message box
changed (the board and header beside it are the same pixels).

    about_home_url.py --sim HOME_SIM --reference DEFAULT_SIM --url URL
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import scenes  # noqa: E402
from grey_png import read_grey_file  # noqa: E402

# The message's text: the title line, then the About body, whose third line
# is the project's home.
HOME_LINE = 3


def about(sim, screen, lang, folder):
    """(exit status, [message texts], PNG path) of the About scene."""
    os.makedirs(os.path.join(folder, "root"))
    text = dict(scenes.table())["about"]
    png = os.path.join(folder, "about.png")
    script = f"language {lang}\n" + scenes.played(text, png)
    p = subprocess.run([sim, "--screen", screen, "--root", os.path.join(folder, "root"), "-"],
                       input=script.encode(), capture_output=True, timeout=300)
    texts = []
    for line in p.stdout.decode("utf-8").splitlines():
        event = json.loads(line)
        if event.get("event") == "message":
            texts.append(event["text"])
    return p.returncode, texts, png


def faults_of(label, home, reference, url):
    faults = []
    (rc_h, texts_h, png_h), (rc_r, texts_r, png_r) = home, reference
    if rc_h != 0 or rc_r != 0:
        return [f"{label}: quarn-sim exited {rc_h} (with the address), {rc_r} (without)"]
    if len(texts_h) != 1 or len(texts_r) != 1:
        return [f"{label}: {len(texts_h)} and {len(texts_r)} messages, not one each"]
    lines_h, lines_r = texts_h[0].split("\n"), texts_r[0].split("\n")
    if len(lines_h) != len(lines_r) or len(lines_h) <= HOME_LINE:
        return [f"{label}: {len(lines_h)} lines with the address, {len(lines_r)} without"]
    if lines_h[HOME_LINE] != url:
        faults.append(f"{label}: the home line is {lines_h[HOME_LINE]!r}, not the address")
    if lines_r[HOME_LINE] == url:
        faults.append(f"{label}: the build without an address shows it")
    other = [i for i in range(len(lines_h)) if i != HOME_LINE and lines_h[i] != lines_r[i]]
    if other:
        faults.append(f"{label}: lines {other} differ as well")
    (w, h, px_h), (w_r, h_r, px_r) = read_grey_file(png_h), read_grey_file(png_r)
    if (w, h) != (w_r, h_r):
        return faults + [f"{label}: pictures of {w}x{h} and {w_r}x{h_r}"]
    changed = [i for i in range(len(px_h)) if px_h[i] != px_r[i]]
    if not changed:
        faults.append(f"{label}: the picture does not show the address")
    # The message box is at most five sixths of the screen wide, centred.
    outside = [i for i in changed if not w // 12 <= i % w < w - w // 12]
    if outside:
        x, y = outside[0] % w, outside[0] // w
        faults.append(f"{label}: {len(outside)} pixels beside the message box changed,"
                      f" the first at ({x}, {y})")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sim", required=True, help="quarn-sim built with the address")
    ap.add_argument("--reference", required=True, help="quarn-sim built without one")
    ap.add_argument("--url", required=True, help="the address the first was given")
    args = ap.parse_args()
    faults, checked = [], 0
    with tempfile.TemporaryDirectory() as work:
        for screen in scenes.SCREENS:
            for lang in scenes.LANGUAGES:
                label = f"about-{screen}-{lang}"
                home = about(args.sim, screen, lang, os.path.join(work, label, "home"))
                reference = about(args.reference, screen, lang, os.path.join(work, label, "ref"))
                faults += faults_of(label, home, reference, args.url)
                checked += 1
    for f in faults:
        print("FAIL:", f)
    if not faults:
        print(f"About shows the address on {checked} screens and languages, the rest unchanged")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
