#!/usr/bin/env python3
"""The window played with the mouse alone on a virtual X display: a Beginner
game from the first click to the win, mines flagged by long presses and
right clicks in turn, the win
message and the Exit button clicked; then the window says over the panel
that the game has closed, a click starts a new one, and Back closes that
again on the smallest screen turned, with the notice over it.

    window_pointer.py --quarn QUARN [--keep DIR]

The window runs at a scale of 1.5, so every click is in window pixels and
the window must undo the scale. Its --trace prints the game's state line
after each mouse button, which gives the layout and, once the first cell
is open, the mines. Each step waits for what the window prints, never for
a guessed time. Exit status 77 when there is no Xvfb or xdotool.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
from window_scenes import Display, Fault, Skip, until  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from grey_png import read_grey_file  # noqa: E402

SCALE = 1.5


class Window:
    def __init__(self, display, quarn, run, *args):
        self.display, self.run = display, run
        os.makedirs(run)
        self.out_path, self.err_path = os.path.join(run, "out.log"), os.path.join(run, "err.log")
        self.out, self.err = open(self.out_path, "w"), open(self.err_path, "w")
        self.p = subprocess.Popen(
            [quarn, "--root", os.path.join(run, "root"), "--lang", "en", "--trace", *args],
            cwd=run, env=dict(display.env, XDG_PICTURES_DIR=os.path.join(run, "pictures")),
            stdout=self.out, stderr=self.err)
        self.wid = until("window", lambda: display.xdotool(
            "search", "--onlyvisible", "--pid", str(self.p.pid)).stdout.split()[:1])[0]
        display.xdotool("windowfocus", "--sync", self.wid)
        self.shots = 0

    def lines(self):
        with open(self.out_path) as f:
            return [json.loads(ln) for ln in f if ln.startswith("{")]

    def states(self):
        return [e for e in self.lines() if e["event"] == "state"]

    def said(self, start):
        with open(self.err_path) as f:
            return [ln for ln in f if ln.startswith(start)]

    def click_only(self, x, y, button, scale):
        """A click at panel pixel (x, y)."""
        self.display.xdotool("mousemove", "--window", self.wid, str(int((x + 0.5) * scale)),
                             str(int((y + 0.5) * scale)))
        self.display.xdotool("click", str(button))

    def click(self, x, y, button, scale):
        """A click at panel pixel (x, y); gives the state line after it."""
        n = len(self.states())
        self.click_only(x, y, button, scale)
        # One state line at the press, one at the release.
        return until("state line after a click", lambda: self.states()[n + 1:])[0]

    def long_press(self, x, y, scale):
        """The left button held on panel pixel (x, y) until the window marks
        the cell, then let go: the state line after it, and how long after
        the press the mark was drawn (stand-in ms)."""
        n = len(self.states())
        self.display.xdotool("mousemove", "--window", self.wid, str(int((x + 0.5) * scale)),
                             str(int((y + 0.5) * scale)))
        self.display.xdotool("mousedown", "1")
        pressed = until("state line at the press", lambda: self.states()[n:])[0]["at"]
        # The cell's own update: the play clock's header may come between.
        marked = until("update of the long press", lambda: [
            e["at"] for e in self.lines() if e["event"] == "update" and e["at"] > pressed and
            e["x"] <= x < e["x"] + e["w"] and e["y"] <= y < e["y"] + e["h"]])[0]
        self.display.xdotool("mouseup", "1")
        return until("state line at the release", lambda: self.states()[n + 1:])[0], \
            marked - pressed

    def key(self, name):
        self.display.xdotool("key", name)

    def shot(self):
        self.shots += 1
        n = self.shots
        self.key("F12")
        path = until("screenshot", lambda: self.said("quarn: screenshot ")[n - 1:])[0]
        return read_grey_file(path.split(" ", 2)[2].strip())

    def close(self):
        if self.p.poll() is None:
            self.p.terminate()
        try:
            self.p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()
        self.out.close()
        self.err.close()


def cell_point(state, cx, cy):
    lay = state["layout"]
    c = lay["cell_size"]
    return lay["board_x"] + cx * c + c // 2, lay["board_y"] + cy * c + c // 2


def button_point(state, b):
    lay = state["layout"]
    return lay["button_x"][b] + lay["button_w"] // 2, lay["button_y"] + lay["button_h"] // 2


def notice_over(before, after):
    """Why `after` shows no box over the middle of `before`; "" when it does."""
    w, h, a = before
    w2, h2, b = after
    if (w, h) != (w2, h2):
        return f"the panel went from {w}x{h} to {w2}x{h2}"
    xs, ys = [], []
    for y in range(h):
        row_a, row_b = a[y * w:(y + 1) * w], b[y * w:(y + 1) * w]
        if row_a == row_b:
            continue
        ys.append(y)
        xs += [x for x in range(w) if row_a[x] != row_b[x]]
    if not xs:
        return "nothing came over the panel"
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    if abs((left + right) - (w - 1)) > 4 or abs((top + bottom) - (h - 1)) > 4:
        return f"what changed ({left},{top})-({right},{bottom}) is not centred on {w}x{h}"
    if right - left < w // 2:
        return f"what changed is {right - left + 1} pixels wide, under half of {w}"
    return ""


def play(display, quarn, work):
    faults = []
    win = Window(display, quarn, os.path.join(work, "game"), "--screen", "600x800",
                 "--scale", str(SCALE))
    try:
        start = until("state line at the start", win.states)[0]
        if start["cols"] != 9 or start["phase"] != 0:
            raise Fault(f"not a fresh Beginner board: {start}")
        state = win.click(*cell_point(start, 4, 4), 1, SCALE)
        if state["board"][4][4] in ".F?" or state["phase"] != 1:
            raise Fault(f"the first click opened nothing: {state['board']}")
        cols = state["cols"]
        mines = [(i % cols, i // cols) for i in state["mine_at"]]
        for k, (x, y) in enumerate(mines):
            # A long press and a right click in turn.
            if k % 2 == 0:
                state, after = win.long_press(*cell_point(state, x, y), SCALE)
                if after != 550:
                    faults.append(f"the long press on ({x}, {y}) marked after {after} ms, not 550")
            else:
                state = win.click(*cell_point(state, x, y), 3, SCALE)
            if state["board"][y][x] != "F":
                faults.append(f"({x}, {y}) is not flagged: {state['board'][y]}")
        if state["flags"] != len(mines):
            faults.append(f"{state['flags']} flags for {len(mines)} mines")
        for y in range(state["rows"]):
            for x in range(cols):
                if state["phase"] == 1 and state["board"][y][x] == ".":
                    state = win.click(*cell_point(state, x, y), 1, SCALE)
        if state["phase"] != 2:
            raise Fault(f"the game is not won: phase {state['phase']}, {state['board']}")
        if not [e for e in win.lines() if e["event"] == "message"]:
            faults.append("no win message")
        win.click(*cell_point(state, 0, 0), 1, SCALE)  # the message goes
        board = win.shot()
        win.click_only(*button_point(state, 2), 1, SCALE)  # Exit
        until("word that the game closed", lambda: win.said("quarn: the game has closed: "))
        why = notice_over(board, win.shot())
        if why:
            faults.append(f"after Exit: {why}")
        # A click starts a new game in the same window.
        n = len(win.states())
        win.display.xdotool("click", "1")
        again = until("state line of a new game", lambda: win.states()[n:])[0]
        if again["phase"] != 0 or any(r != "." * cols for r in again["board"]):
            faults.append(f"the click after the close gave no fresh board: {again}")
        win.key("Escape")  # Back on the fresh board closes it again
        until("second word that the game closed",
              lambda: win.said("quarn: the game has closed: ")[1:])
        win.key("Escape")  # and Escape leaves
        rc = win.p.wait(timeout=30)
        if rc != 0:
            faults.append(f"the window left with status {rc}")
    finally:
        win.close()

    # The notice on the smallest whole screen, turned.
    small = Window(display, quarn, os.path.join(work, "small"), "--screen", "394x526",
                   "--scale", "1")
    try:
        until("state line at the start", small.states)
        small.key("F5")
        turned = until("turned panel", lambda: (lambda s: s if s[0] == 526 else None)(small.shot()))
        small.key("Escape")
        until("word that the game closed", lambda: small.said("quarn: the game has closed: "))
        why = notice_over(turned, small.shot())
        if why:
            faults.append(f"394x526 turned: {why}")
        small.key("Escape")
        small.p.wait(timeout=30)
    finally:
        small.close()
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--quarn", required=True, help="the window, quarn")
    ap.add_argument("--keep", help="a folder to keep the runs' logs and pictures in")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="quarn-window-pointer-")
    try:
        try:
            display = Display(work)
        except Skip as e:
            print(f"SKIP: {e}")
            return 77
        try:
            faults = play(display, os.path.abspath(args.quarn), work)
        except Fault as e:
            faults = [str(e)]
        finally:
            display.close()
        if args.keep:
            shutil.copytree(work, args.keep, dirs_exist_ok=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in faults:
        print("window_pointer: " + f, file=sys.stderr)
    if faults:
        return 1
    print("window_pointer: a Beginner game won by mouse clicks at scale 1.5, flags by long"
          " presses and right clicks, the closed game"
          " said over the panel, a click starting another, the notice at 394x526 turned")
    return 0


if __name__ == "__main__":
    sys.exit(main())
