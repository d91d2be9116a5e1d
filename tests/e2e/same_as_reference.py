"""The sim under test (QUARN_SIM, e.g. the reader's binary on the drop-in
stand-in) against quarn-sim itself (QUARN_REFERENCE_SIM), both with fonts:
for the same scripts they must print the same lines, in the same order, end
with the same status and leave the same settings file.

    run.py --sim CANDIDATE [--wrap=...] --reference QUARN_SIM same_as_reference
"""

import os
import subprocess
import unittest

from quarn_e2e import CHECK_PANEL, SETTINGS_REL, SLOW, Script, SimCase, sim_args, write_settings
from quarn_e2e import MENU_ABOUT, MENU_CLOCK, MENU_KEY_TEST, MENU_QUIT, MENU_STATISTICS
from test_random import STEPS, Generator

REFERENCE = os.environ.get("QUARN_REFERENCE_SIM", "")
# Options the candidate needs to match, comma-separated.
CANDIDATE_EXTRA = [w for w in os.environ.get("QUARN_CANDIDATE_EXTRA", "").split(",") if w]
SEEDS = int(os.environ.get("QUARN_RANDOM_SCRIPTS", "8"))


def moves():
    s = Script().start()
    s.add("tap right", "tap right", "tap down", "state", "repeat left", "tap up")
    s.open(*s.cursor)
    s.add("state", "hold ok 700", "state", "wait 1500", "tap up", "tap up", "state", "exit")
    return s.text()


def a_win():
    s = Script().start()
    s.win(wait_ms=2500)
    s.add("state", "wait 3000", "state", "tap ok", "state", "exit")
    return s.text()


def the_menu():
    s = Script().start()
    # 111 a difficulty, 130 "?" marks, 131 the clock, 132 the language, 133 turn,
    # 137 close, 101 new game.
    for ids in (["111"], ["130"], ["131"], ["132"], ["132"], ["133"], ["cancel"], ["137"],
                ["101"]):
        s.add("tap menu", *[f"menu {i}" for i in ids], "state")
    s.add("tap menu", f"menu {MENU_STATISTICS}", "state", "dismiss")  # statistics
    s.add("tap menu", f"menu {MENU_ABOUT}", "state", "dismiss", "wait 6000")  # about
    s.add("tap menu", f"menu {MENU_KEY_TEST}", "tap ok", "tap left", "state", "hold back 3000",
          "state",
          "kill")  # the key test
    return s.text()


def exits():
    return "\n".join([
        "start", "tap ok", "tap back", "dialog 2", "state", "tap back", "dialog cancel",
        "tap back", "dialog 1", "start", "state", "tap menu", f"menu {MENU_QUIT}",
        "clock 1700000000", "start", "wait 4000", "state", "exit"]) + "\n"


def restarts():
    """Starts in one process: what a program load resets must reset."""
    s = Script().start()
    s.open(*s.cursor)
    s.add("tap menu", f"menu {MENU_KEY_TEST}", "state", "kill", "language ru", "start", "state",
          "tap menu", f"menu {MENU_CLOCK}", "state", "exit", "screen 758 1024", "start", "state",
          "exit")
    return s.text()


def bad_script():
    return "start\ntap ok\nstate\nwait 900\nfly away\n"


FIXED = {"moves": moves, "a_win": a_win, "the_menu": the_menu, "exits": exits,
         "restarts": restarts, "bad_script": bad_script}


def play(argv, script, root):
    p = subprocess.run(argv + ["-"], input=script.encode(), capture_output=True,
                       timeout=120 * SLOW)
    settings = os.path.join(root, SETTINGS_REL)
    saved = open(settings, "rb").read() if os.path.exists(settings) else None
    err = p.stderr.decode("utf-8", "replace").replace(root, "ROOT")
    return p.returncode, p.stdout.decode("utf-8", "replace").splitlines(), err, saved


@unittest.skipUnless(REFERENCE, "QUARN_REFERENCE_SIM names no quarn-sim to compare with")
class SameAsReference(SimCase):
    def compare(self, name, script, settings=None):
        roots = [os.path.join(self.root, name, side) for side in ("ref", "got")]
        for root in roots:
            os.makedirs(root)
            if settings is not None:
                write_settings(root, settings)
        panel = ["--check-panel"] if CHECK_PANEL else []
        ref = play([REFERENCE] + panel + ["--root", roots[0]], script, roots[0])
        got = play(sim_args(roots[1], CANDIDATE_EXTRA), script, roots[1])
        self.assertTrue(ref[1], f"{name}: the reference printed nothing: {ref[2]}")
        for n, (a, b) in enumerate(zip(ref[1], got[1])):
            self.assertEqual(b, a, f"{name}: line {n + 1} differs")
        self.assertEqual(len(got[1]), len(ref[1]), f"{name}: a different number of lines")
        # tools/reader-sim.sh gives its messages under its own name.
        got_err = got[2]
        if "reader-sim" in " ".join(sim_args(roots[1], CANDIDATE_EXTRA)):
            lines = got_err.splitlines(keepends=True)
            self.assertTrue(all(l.startswith("reader-sim: ") for l in lines),
                            f"{name}: a message not under reader-sim's name: {got_err}")
            got_err = "".join("quarn-sim: " + l[len("reader-sim: "):] for l in lines)
        self.assertEqual(got_err, ref[2], f"{name}: standard error differs")
        self.assertEqual(got[0], ref[0], f"{name}: exit status differs")
        self.assertEqual(got[3], ref[3], f"{name}: settings file differs")
        return ref[0], ref[2]

    def test_fixed_scripts(self):
        for name, make in FIXED.items():
            with self.subTest(script=name):
                rc, err = self.compare(name, make())
                # Each plays to its end, but the one made to fail.
                self.assertEqual(rc, 2 if name == "bad_script" else 0, f"{name}: {err}")

    def test_random_scripts(self):
        for seed in range(SEEDS):
            with self.subTest(seed=seed):
                gen = Generator(seed)
                for _ in range(STEPS):
                    gen.step()
                self.compare(f"random{seed}", "\n".join(gen.lines) + "\n", gen.settings)


if __name__ == "__main__":
    unittest.main()
