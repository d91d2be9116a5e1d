#!/usr/bin/env python3
"""The window on the table of scenes (tests/scenes): every scene the window
can show is typed into quarn's window on a virtual X display on each of the
four named screens, and its panel (quarn's own F12 picture) must be
quarn-sim's for the same scene, byte for byte. Each window starts afresh, so
a scene takes one language and one way up on each screen, in turn: over its
four screens a scene meets both languages both ways up, and so does each
screen over the scenes.

    window_scenes.py --quarn QUARN --sim QUARN_SIM

The window runs on real time and its mines follow the real clock, so it
shows only the scenes that need neither: no waiting or holding, no cell
opened, no key the PC keyboard lacks (WINDOW_SCENES). Exit status 77 when
there is no Xvfb or xdotool to test with.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
import scenes  # noqa: E402

# The scenes the window can show, by name.
WINDOW_SCENES = ["game-ready", "bar-menu", "bar-new-game", "bar-exit", "menu-main",
                 "menu-difficulty", "about", "key-test-fresh", "key-test-release"]
# The reader's keys on the PC keyboard (quarn --help).
KEYS = {"up": "Up", "down": "Down", "left": "Left", "right": "Right", "ok": "Return",
        "menu": "m", "back": "Escape"}
# Polls of the window's output, 0.05 s apart: a bound, not a measure.
POLLS = 400


class Skip(Exception):
    pass


class Fault(Exception):
    pass


def commands(text):
    """The scene's commands, each as its words, comments left out."""
    out = []
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if words:
            out.append(words)
    return out


def until(what, test):
    for _ in range(POLLS):
        got = test()
        if got:
            return got
        time.sleep(0.05)
    raise Fault(f"no {what}")


class Display:
    def __init__(self, work):
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            raise Skip("Xvfb or xdotool is not installed (Debian packages xvfb, xdotool)")
        self.auth = os.path.join(work, "Xauthority")
        with open(os.open(self.auth, os.O_WRONLY | os.O_CREAT, 0o600), "wb") as f:
            f.write(b"\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020" +
                    os.urandom(16))
        r, w = os.pipe()
        # Room for the largest screen either way up at scale 1.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-auth", self.auth, "-screen", "0", "1920x1920x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            number = f.readline().strip()
        if not number:
            raise Fault("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode(), XAUTHORITY=self.auth)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("SDL_VIDEODRIVER", None)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=30)

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait()


def play_in_window(display, quarn, run, text, screen, lang, turned):
    """Types one scene into a fresh window; gives the path of its picture."""
    os.makedirs(run)
    out, err = open(os.path.join(run, "out.log"), "w"), open(os.path.join(run, "err.log"), "w")
    p = subprocess.Popen([quarn, "--root", os.path.join(run, "root"), "--lang", lang,
                          "--screen", screen, "--scale", "1", "--trace"], cwd=run,
                         env=dict(display.env, XDG_PICTURES_DIR=os.path.join(run, "pictures")),
                         stdout=out, stderr=err)
    try:
        wid = until("window", lambda: display.xdotool(
            "search", "--onlyvisible", "--pid", str(p.pid)).stdout.split()[:1])[0]
        display.xdotool("windowfocus", "--sync", wid)

        def traced():
            with open(os.path.join(run, "out.log")) as f:
                return [json.loads(ln) for ln in f if ln.startswith("{")]

        if turned:
            display.xdotool("key", "F5")
        pressed = None
        for words in commands(text):
            if pressed is not None and words != ["release", pressed]:
                raise Fault(f"the window cannot hold {pressed}: it runs on real time")
            if words[0] in ("clock", "start", "kill", "png"):
                continue  # the window's clock is its own; it starts, shot below
            if words[0] == "tap":
                display.xdotool("key", KEYS[words[1]])
            elif words[0] == "press":
                pressed = words[1]  # typed with its release, as one tap
            elif words[0] == "release":
                display.xdotool("key", KEYS[words[1]])
                pressed = None
            elif words[0] == "menu":
                # Down from the first command to the one chosen, then OK.
                menu = until("menu", lambda: [e for e in traced() if e["event"] == "menu"])[-1]
                ids = [i["id"] for i in menu["items"] if i["type"] in (2, 5)]
                steps = ids.index(int(words[1])) - ids.index(menu["initial"])
                display.xdotool("key", "--delay", "20", *(["Down"] * steps), "Return")
            else:
                raise Fault(f"the window cannot play '{' '.join(words)}'")
        display.xdotool("key", "F12")

        def shot():
            with open(os.path.join(run, "err.log")) as f:
                return [ln.split(" ", 2)[2].strip() for ln in f
                        if ln.startswith("quarn: screenshot ")]
        return until("screenshot", shot)[0]
    finally:
        p.terminate()
        p.wait()
        out.close()
        err.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--quarn", required=True, help="the window, quarn")
    ap.add_argument("--sim", required=True, help="quarn-sim")
    args = ap.parse_args()
    args.quarn, args.sim = os.path.abspath(args.quarn), os.path.abspath(args.sim)
    table = [(n, t) for n, t in scenes.table() if n in WINDOW_SCENES]
    if sorted(n for n, _ in table) != sorted(WINDOW_SCENES):
        print("window_scenes: the table lacks some of " + ", ".join(WINDOW_SCENES),
              file=sys.stderr)
        return 1
    faults, compared = [], 0
    combos = [(lang, way) for lang in scenes.LANGUAGES for way in scenes.WAYS_UP]
    with tempfile.TemporaryDirectory() as work:
        try:
            display = Display(work)
        except Skip as e:
            print(f"SKIP: {e}")
            return 77
        try:
            for screen in scenes.SCREENS:
                for lang in scenes.LANGUAGES:
                    # The scenes this screen shows in this language, and quarn-sim's
                    # pictures of them, in one run.
                    runs = [(name, text, way) for k, (name, text) in enumerate(table)
                            for way in scenes.WAYS_UP
                            if combos[(k + scenes.SCREENS.index(screen)) % len(combos)] ==
                            (lang, way)]
                    if not runs:
                        continue
                    ref = os.path.join(work, f"sim-{screen}-{lang}")
                    os.makedirs(os.path.join(ref, "root"))
                    script = f"language {lang}\n" + "".join(
                        scenes.played(text, os.path.join(ref, f"{name}-{way}.png"),
                                      scenes.WAYS_UP[way]) for name, text, way in runs)
                    p = subprocess.run([args.sim, "--screen", screen, "--root",
                                        os.path.join(ref, "root"), "-"], input=script.encode(),
                                       capture_output=True, timeout=300)
                    if p.returncode != 0:
                        faults.append(f"quarn-sim {screen} {lang}: {p.stderr.decode().strip()}")
                        continue
                    for name, text, way in runs:
                        label = f"{name}-{screen}-{lang}-{way}"
                        try:
                            got = play_in_window(display, args.quarn, os.path.join(work, label),
                                                 text, screen, lang, way == "turned")
                        except Fault as e:
                            faults.append(f"{label}: {e}")
                            continue
                        with open(got, "rb") as a, \
                                open(os.path.join(ref, f"{name}-{way}.png"), "rb") as b:
                            if a.read() != b.read():
                                faults.append(f"{label}: the window's panel is not quarn-sim's")
                        compared += 1
        finally:
            display.close()
    for f in faults:
        print("window_scenes: " + f, file=sys.stderr)
    if faults:
        return 1
    print(f"window_scenes: {compared} scenes of the table ({len(table)} scenes on"
          f" {len(scenes.SCREENS)} screens, each language and way up in turn), the window's"
          " panel quarn-sim's in each")
    return 0


if __name__ == "__main__":
    sys.exit(main())
