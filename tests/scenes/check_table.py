#!/usr/bin/env python3
"""Checks the table of scenes on quarn-sim: each scene is a script of the
agreed form, shows the screen its name promises when its picture is taken,
writes that picture both ways up, and leaves no settings behind, so that
scenes can follow one another in one process.

    check_table.py --sim QUARN_SIM
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenes  # noqa: E402

MESSAGE, DIALOG, MENU = "message", "dialog", "menu"
# The project's version, as its CMake gives it: the About message names it.
VERSION = subprocess.run(
    ["cmake", "-P", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake",
                                 "version.cmake")],
    capture_output=True, text=True, check=True).stdout.strip()
# What each scene shows in English: the phase, the key test flag, the header
# button with the focus (None: the board has it) and the last overlay that
# opened, by kind and the start of its text (a menu by its first command).
SHOWS = {
    "about": (0, 0, None, (MESSAGE, f"Minesweeper {VERSION}\n")),
    "bar-exit": (0, 0, 2, None),
    "bar-menu": (0, 0, 0, None),
    "bar-new-game": (0, 0, 1, None),
    "dialog-quit": (1, 0, None, (DIALOG, "Quit the game?")),
    "game-lost": (3, 0, None, (MESSAGE, "Boom!")),
    "game-playing": (1, 0, None, None),
    "game-ready": (0, 0, None, None),
    "game-won": (2, 0, None, (MESSAGE, "Field cleared in 5 s.\nNew record!")),
    "key-test-fresh": (0, 1, None, (MENU, "New game")),
    "key-test-press": (0, 1, None, (MENU, "New game")),
    "key-test-release": (0, 1, None, (MENU, "New game")),
    "key-test-unknown": (0, 1, None, (MENU, "New game")),
    "menu-difficulty": (0, 0, None, (MENU, "New game")),
    "menu-main": (0, 0, None, (MENU, "New game")),
    "message-loss": (3, 0, None, (MESSAGE, "Boom! Game over.")),
    "message-record": (2, 0, None, (MESSAGE, "Field cleared in 5 s.\nNew record!")),
    "message-win": (2, 0, None, (MESSAGE, "Field cleared in 9 s.\nBest time: 5 s.")),
    "statistics": (2, 0, None, (MESSAGE, "Beginner: games 2, won 2, record 5 s\n")),
}


def form_faults(name, text):
    words = [ln.split("#", 1)[0].split() for ln in text.splitlines()]
    words = [w for w in words if w]
    faults = []
    if [w for w in words if w[0] == "start"] != [["start"]]:
        faults.append("starts more or less than once")
    if [w for w in words if w[0] in ("png", "png-image")] != [["png", "@PNG@"]]:
        faults.append("takes more or another picture than png @PNG@")
    if words[-1:] != [["kill"]] or any(w[0] == "exit" for w in words):
        faults.append("does not end with kill alone")
    if not words or words[0][0] != "clock":
        faults.append("does not set its clock first")
    return [f"{name}: {f}" for f in faults]


def shown(events):
    """What the run showed when its picture was taken, as SHOWS has it."""
    st = [e for e in events if e["event"] == "state"][-1]
    overlay = None
    for e in events:
        if e["event"] in (MESSAGE, DIALOG):
            overlay = e["event"], e["text"]
        elif e["event"] == MENU:
            first = next(i["text"] for i in e["items"] if i["type"] == 2)
            overlay = MENU, first
    return st, overlay


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sim", required=True, help="quarn-sim")
    args = ap.parse_args()
    table = scenes.table()
    faults = []
    names = [n for n, _ in table]
    if sorted(names) != sorted(SHOWS):
        faults.append(f"scenes {sorted(set(names) ^ set(SHOWS))} are in one of the table"
                      " and this check only")
    for name, text in table:
        faults += form_faults(name, text)
        if name not in SHOWS:
            continue
        with tempfile.TemporaryDirectory() as work:
            root = os.path.join(work, "root")
            os.makedirs(root)
            script = "language en\n"
            for way, orientation in scenes.WAYS_UP.items():
                script += scenes.played(text.replace("png @PNG@", "state\npng @PNG@"),
                                        os.path.join(work, f"{way}.png"), orientation)
            p = subprocess.run([args.sim, "--check-panel", "--root", root, "-"],
                               input=script.encode(), capture_output=True, timeout=300)
            if p.returncode != 0:
                faults.append(f"{name}: exit {p.returncode}: {p.stderr.decode().strip()}")
                continue
            runs, events = [], []
            for line in p.stdout.decode().splitlines():
                events.append(json.loads(line))
                if events[-1]["event"] == "state":
                    runs.append(events)
                    events = []
            for way, run in zip(scenes.WAYS_UP, runs):
                st, overlay = shown(run)
                want = SHOWS[name]
                got = (st["phase"], st["key_test"], st["bar_selection"] if st["bar_focus"]
                       else None, overlay and (overlay[0], overlay[1][:len(want[3][1])])
                       if want[3] else overlay)
                if got != want:
                    faults.append(f"{name} {way}: shows {got} instead of {want}")
                turned = st["layout"]["screen_w"] > st["layout"]["screen_h"]
                if turned != (way == "turned"):
                    faults.append(f"{name} {way}: the screen is {st['layout']['screen_w']}x"
                                  f"{st['layout']['screen_h']}")
                if not os.path.exists(os.path.join(work, f"{way}.png")):
                    faults.append(f"{name} {way}: no picture")
            if len(runs) != len(scenes.WAYS_UP):
                faults.append(f"{name}: {len(runs)} pictures instead of {len(scenes.WAYS_UP)}")
            left = [os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs]
            if left:
                faults.append(f"{name}: leaves {left} behind")
    for f in faults:
        print("check_table: " + f, file=sys.stderr)
    if faults:
        return 1
    print(f"check_table: {len(table)} scenes, each as its name says, both ways up")
    return 0


if __name__ == "__main__":
    sys.exit(main())
