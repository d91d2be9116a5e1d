"""Random scripts played by quarn-sim and by the model of the app: every state
line, message, dialog, menu, timer operation, panel update and close must
agree, and so must the settings file left behind."""

import os
import random
import unittest

from app_model import Model, comparable
from quarn_e2e import SETTINGS_REL, SimCase, read_settings, write_settings
from quarn_e2e import (MENU_ABOUT, MENU_CLOCK, MENU_CLOSE, MENU_DIFFICULTY, MENU_KEY_TEST,
                       MENU_LANGUAGE, MENU_NEW_GAME, MENU_QUESTION, MENU_QUIT, MENU_ROTATE,
                       MENU_STATISTICS)

# A fixed set of scripts by default; more, or others, on demand.
SEEDS = int(os.environ.get("QUARN_RANDOM_SCRIPTS", "8"))
FIRST_SEED = int(os.environ.get("QUARN_RANDOM_FIRST_SEED", "0"))
STEPS = int(os.environ.get("QUARN_RANDOM_STEPS", "150"))

HOSTILE = [
    None, None, {},
    {"difficulty": 3}, {"difficulty": 7}, {"difficulty": -1}, {"difficulty": 1},
    {"language": 5}, {"language": 0}, {"language": 1},
    {"question": 5, "timer": 0}, {"timer": 5},
    {"best0": 2147483647, "played0": 2147483647, "won0": 2147483647},
    {"best0": -5, "played1": -2147483648, "best1": 2147483648},
]

ARROWS = ["up", "down", "left", "right", "0x18", "0x19", "0x1c", "0x1d", "0x15", "0x16"]


def weighted(rng, table):
    total = sum(w for w, _ in table)
    x = rng.uniform(0, total)
    for w, v in table:
        x -= w
        if x <= 0:
            return v
    return table[-1][1]


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        rng = self.rng
        self.settings = rng.choice(HOSTILE)
        self.reader = rng.choice([None, None, "ru", "en", "RU_ru"])
        self.model = Model(self.settings, reader_language=self.reader)
        self.lines = []
        if self.reader:
            self.lines.append(f"language {self.reader}")
        # Other readers' screens move the board, the hint line and the header.
        screen = rng.choice([None, None, None, (758, 1024), (1072, 1448), (480, 640), (1404, 1872)])
        if screen:
            self.do(f"screen {screen[0]} {screen[1]}")

    def do(self, line):
        self.lines.append(line)
        self.model.command(line)

    def step(self):
        m = self.model
        rng = self.rng
        if not m.running:
            # Now and then a reader whose clock is far off, up to the end of
            # a 32-bit time.
            if rng.random() < 0.3:
                self.do("clock " + str(rng.choice(
                    [0, -100, 86399, 1700000000, 2147483600, 2147483647])))
            self.do("start")
        elif m.overlay and m.overlay["kind"] == "menu":
            self.do("menu " + str(weighted(rng, [
                (3, MENU_NEW_GAME), (2, MENU_DIFFICULTY), (2, MENU_DIFFICULTY + 1),
                (1, MENU_DIFFICULTY + 2), (1, MENU_DIFFICULTY + 3), (2, MENU_QUESTION),
                (2, MENU_CLOCK), (1, MENU_LANGUAGE), (1, MENU_ROTATE), (2, MENU_STATISTICS),
                (2, MENU_KEY_TEST), (1, MENU_ABOUT), (2, MENU_CLOSE), (0.3, MENU_QUIT),
                (2, "cancel")])))
        elif m.overlay and m.overlay["kind"] == "dialog":
            self.do("dialog " + rng.choice(["1", "2", "2", "cancel", "cancel"]))
        elif m.overlay:
            kind = weighted(rng, [(4, "dismiss"), (3, "wait"), (3, "key")])
            if kind == "dismiss":
                self.do("dismiss")
            elif kind == "wait":
                self.do(f"wait {rng.choice([500, 3000, 5999, 6000, 12000])}")
            else:
                self.key()
        else:
            kind = weighted(rng, [(10, "key"), (3, "wait"), (4, "safe"), (0.4, "mine"),
                                  (0.6, "finish"), (0.5, "show"), (0.4, "orientation"),
                                  (0.3, "exit"), (0.2, "kill")])
            if kind == "key":
                self.key()
            elif kind == "wait":
                self.do(f"wait {weighted(rng, [(5, rng.randint(0, 1200)), (2, 5000), (2, rng.randint(1000, 7000)), (0.5, 15000)])}")
            elif kind in ("safe", "mine"):
                self.open_cell(kind == "mine")
            elif kind == "finish":
                # Every safe cell but a few, so that some games are won.
                for _ in range(self.rng.randint(5, 80)):
                    if not m.running or m.overlay or m.over():
                        break
                    self.open_cell(False)
            elif kind == "orientation":
                self.do(f"orientation {rng.randint(0, 3)}")
            else:
                self.do(kind)
        if m.running:
            self.do("state")

    def key(self):
        rng = self.rng
        key = weighted(rng, [(6, rng.choice(ARROWS)), (5, "ok"), (1.5, "menu"),
                             (0.3, "back"), (0.4, rng.choice(["0x1a", "0x08"])),
                             (0.6, rng.choice(["0x01", "0x30", "0x09"]))])
        how = weighted(rng, [(6, "tap"), (2, "press"), (2, "release"), (1.5, "repeat"),
                             (2, "hold")])
        if how == "hold":
            self.do(f"hold {key} {rng.choice([100, 300, 549, 550, 551, 600, 1200])}")
        else:
            self.do(f"{how} {key}")

    def open_cell(self, mine):
        """Walks the cursor to a closed cell (a mine or not) and opens it."""
        m = self.model
        if m.key_test:
            self.do("release back")
            return
        b = m.board
        cells = [i for i in range(b.cols * b.rows) if b.state[i] in (".", "?")
                 and (not b.placed or bool(b.mine[i]) == mine)]
        if not cells or m.over():
            self.do("tap ok")
            return
        i = self.rng.choice(cells)
        x, y = i % b.cols, i // b.cols
        if m.g["bar_focus"]:
            self.do("tap down")
        while m.running and not m.overlay and m.g["cursor"] != [x, y]:
            cx, cy = m.g["cursor"]
            self.do("tap " + ("right" if cx < x else "left" if cx > x else
                              "down" if cy < y else "up"))
        if m.running and not m.overlay:
            self.do("tap ok")


class RandomScripts(SimCase):
    def test_random_scripts_agree_with_the_model(self):
        for seed in range(FIRST_SEED, FIRST_SEED + SEEDS):
            with self.subTest(seed=seed):
                gen = Generator(seed)
                root = os.path.join(self.root, str(seed))
                if gen.settings is not None:
                    write_settings(root, gen.settings)
                for _ in range(STEPS):
                    gen.step()
                r = self.sim("\n".join(gen.lines) + "\n", root=root)
                got = [c for c in map(comparable, r.events) if c is not None]
                want = gen.model.out
                if got != want:
                    n = next((k for k, (a, b) in enumerate(zip(got, want)) if a != b),
                             min(len(got), len(want)))
                    self.fail(f"seed {seed}: line {n} differs\n got: {got[n:n + 1]}\n"
                              f"want: {want[n:n + 1]}\nbefore: {want[max(0, n - 3):n]}\n"
                              f"script:\n" + "\n".join(gen.lines))
                path = os.path.join(root, SETTINGS_REL)
                if gen.model.file is None:
                    self.assertFalse(os.path.exists(path))
                else:
                    saved = {k: int(v) for k, v in read_settings(path).items()}
                    self.assertEqual(saved, gen.model.file)


if __name__ == "__main__":
    unittest.main()
