"""The settings and records file: what survives a restart, and files that are
hostile, empty or cannot be written."""

import os
import shutil
import unittest

from quarn_e2e import (NO_RECORDS, SETTINGS_KEYS, SETTINGS_REL, TEXTS, Live, Script, SimCase,
                       read_settings, records, statistics_text, write_settings)
from quarn_e2e import MENU_CLOCK, MENU_DIFFICULTY, MENU_LANGUAGE, MENU_QUESTION, MENU_STATISTICS

DEFAULTS = {"difficulty": 0, "question": 1, "timer": 1, "best": NO_RECORDS, "played": NO_RECORDS,
            "won": NO_RECORDS}
INT_MAX = 2147483647
INT_MIN = -2147483648


def saved(values):
    return {k: str(v) for k, v in values.items()}


class Settings(SimCase):
    def at(self, name):
        return os.path.join(self.root, name)

    def check_fields(self, st, want):
        for k, v in want.items():
            self.assertEqual(st[k], v, k)

    def test_first_start_writes_all_keys_in_order(self):
        r = self.sim("start\nexit\n")
        self.assertEqual(r.settings_keys(), SETTINGS_KEYS)
        want = {k: "0" for k in SETTINGS_KEYS}
        want.update(question="1", timer="1", language="1")
        self.assertEqual(r.settings(), want)

    def test_start_play_exit_start(self):
        s = Script().start()
        seconds = s.win(wait_ms=12000)
        s.add("dismiss", "tap menu", f"menu {MENU_QUESTION}", "tap menu", f"menu {MENU_CLOCK}",
              "tap menu",
              f"menu {MENU_DIFFICULTY + 3}", "tap menu", f"menu {MENU_LANGUAGE}", "exit")
        r = self.sim(s)
        want = {"difficulty": "3", "question": "0", "timer": "0", "language": "0",
                "best0": str(seconds), "played0": "1", "won0": "1"}
        got = r.settings()
        for k, v in want.items():
            self.assertEqual(got[k], v, k)
        # The same root again, in a new process and within one script.
        for how, script, root in (("new run", "start\nstate\n", self.root),
                                  ("same run", s.text() + "start\nstate\n", self.at("same"))):
            with self.subTest(how):
                r = self.sim(script, root=root)
                st = r.state
                self.check_fields(st, {"difficulty": 3, "cols": 24, "rows": 32, "question": 0,
                                       "timer": 0, "language": 0})
                self.assertEqual(st["best"][0], seconds)
                self.assertEqual((st["played"][0], st["won"][0]), (1, 1))

    def test_hostile_values(self):
        cases = [  # name, file, reader language, fields expected
            ("difficulty 7", {"difficulty": 7}, None, {"difficulty": 0, "cols": 9}),
            ("difficulty -1", {"difficulty": -1}, None, {"difficulty": 0, "cols": 9}),
            ("difficulty 3", {"difficulty": 3}, None, {"difficulty": 3, "cols": 24}),
            ("difficulty huge", {"difficulty": 4294967296}, None, {"difficulty": 0}),
            ("language 5", {"language": 5}, "ru", {"language": 0}),
            ("language -1", {"language": -1}, "ru", {"language": 0}),
            ("language 1 on Russian reader", {"language": 1}, "ru", {"language": 1}),
            ("language 0 on English reader", {"language": 0}, "en", {"language": 0}),
            ("question 5", {"question": 5}, None, {"question": 5}),
            ("timer -3", {"timer": -3}, None, {"timer": -3}),
            ("huge records", {"best0": INT_MAX, "played0": INT_MAX, "won0": INT_MAX,
                              "best1": INT_MIN, "played1": INT_MIN, "won2": -1},
             None, {"best": records(INT_MAX), "played": records(INT_MAX),
                    "won": records(INT_MAX)}),
            # No best time below 1 s, no count below 0, no more wins than games.
            ("records out of range", {"best0": -5, "played0": -100, "won0": INT_MAX,
                                      "best1": 0, "played1": 7, "won1": 9,
                                      "best2": 1, "played2": 3, "won2": -4,
                                      "best3": 12, "played3": 5, "won3": 5},
             None, {"best": records(0, 0, 1, 12), "played": records(0, 7, 3, 5),
                    "won": records(0, 7, 0, 5)}),
            ("not int32", {"best0": 2147483648, "played0": -2147483649, "won0": 1e3},
             None, {"best": NO_RECORDS, "played": NO_RECORDS, "won": NO_RECORDS}),
        ]
        for name, content, lang, want in cases:
            with self.subTest(name):
                root = self.at(name.replace(" ", "_"))
                write_settings(root, content)
                pre = f"language {lang}\n" if lang else ""
                r = self.sim(pre + f"start\nstate\ntap menu\nmenu {MENU_STATISTICS}\n", root=root)
                self.check_fields(r.state, want)
                self.assertEqual(r.of("dialog"), [])
                self.assertEqual(len(r.of("message")), 1)

    def test_hostile_values_shown_and_kept(self):
        write_settings(self.root, {"question": 5, "best0": INT_MAX, "played0": INT_MAX,
                                   "won0": INT_MAX, "best1": -7, "played1": INT_MIN})
        r = self.sim(f"start\ntap menu\nmenu {MENU_STATISTICS}\ndismiss\n"
                     f"tap menu\nmenu {MENU_QUESTION}\nstate\n"
                     "tap menu\nexit\n")
        menus = r.of("menu")
        # 5 counts as on; switching it gives 0.
        self.assertEqual(menus[0]["items"][3]["text"], "\"?\" mark: on")
        self.assertEqual(r.state["question"], 0)
        self.assertEqual(menus[2]["items"][3]["text"], "\"?\" mark: off")
        self.assertEqual(r.of("message")[0]["text"], statistics_text(
            "en", records(INT_MAX), records(INT_MAX), records(INT_MAX)))
        got = r.settings()
        self.assertEqual((got["best0"], got["played0"], got["won0"]),
                         (str(INT_MAX), str(INT_MAX), str(INT_MAX)))
        self.assertEqual((got["best1"], got["played1"]), ("0", "0"))

    def test_records_out_of_range_do_not_stick(self):
        # A negative best time would beat every win; negative counts and more
        # wins than games would be shown and saved as they stand.
        write_settings(self.root, {"best0": -5, "played0": -100, "won0": INT_MAX})
        s = Script().start()
        s.add("tap menu", f"menu {MENU_STATISTICS}", "dismiss")
        first = s.win(wait_ms=3000)
        s.add("dismiss", "hold menu 600")
        s.new_board()
        s.win(wait_ms=3000)
        s.add("dismiss", "tap menu", f"menu {MENU_STATISTICS}", "state", "exit")
        r = self.sim(s)
        stats = [m["text"] for m in r.of("message") if m["title"] == TEXTS["en"]["stats_title"]]
        self.assertEqual(stats[0], statistics_text("en", NO_RECORDS, NO_RECORDS, NO_RECORDS))
        wins = [m["text"] for m in r.of("message") if m["title"] != TEXTS["en"]["stats_title"]]
        self.assertEqual(wins[0], TEXTS["en"]["win_record"].format(first))
        st = r.state
        self.assertGreater(st["best"][0], 0)
        self.assertEqual((st["played"][0], st["won"][0]), (2, 2))
        got = r.settings()
        self.assertEqual((got["best0"], got["played0"], got["won0"]), (str(st["best"][0]), "2", "2"))

    def test_win_with_records_at_the_limit(self):
        write_settings(self.root, {"played0": INT_MAX, "won0": INT_MAX, "best0": 1})
        s = Script().start()
        seconds = s.win(wait_ms=5000)
        s.add("state", "exit")
        r = self.sim(s)
        st = r.state
        self.assertEqual((st["played"][0], st["won"][0], st["best"][0]), (INT_MAX, INT_MAX, 1))
        self.assertEqual(r.of("message")[0]["text"],
                         TEXTS["en"]["win_best"].format(seconds, 1))
        self.assertEqual(r.settings()["played0"], str(INT_MAX))

    def test_garbage_and_empty_files(self):
        garbage = (b"garbage\n=\n==5\ndifficulty\nbest0=12abc\n\x00\xff\xfe\x01\n"
                   b"timer=0\n" + b"x" * 100000 + b"\nwon2=4\n  \n#comment=1\nplayed3=8")
        cases = [
            # won2=4 with no games played counts as 0.
            ("garbage", garbage, {"timer": 0, "difficulty": 0, "best": NO_RECORDS,
                                  "won": NO_RECORDS, "played": records(0, 0, 0, 8)}),
            ("empty", b"", DEFAULTS),
            ("binary", bytes(range(256)) * 64, DEFAULTS),
        ]
        for name, content, want in cases:
            with self.subTest(name):
                root = self.at(name)
                write_settings(root, content)
                r = self.sim("start\nstate\nexit\n", root=root)
                self.check_fields(r.state, want)
                self.assertEqual(r.of("message"), [])
                got = r.settings()
                for k in SETTINGS_KEYS:
                    self.assertIn(k, got)

    def test_kill_keeps_the_old_file_and_language_switch_saves_a_win(self):
        write_settings(self.root, {"best0": 99})
        before = open(os.path.join(self.root, SETTINGS_REL), "rb").read()
        s = Script().start()
        seconds = s.win(wait_ms=3000)
        r = self.sim(s.text() + "kill\n")
        self.assertEqual(open(r.settings_path(), "rb").read(), before)
        r = self.sim(s.text() + f"dismiss\ntap menu\nmenu {MENU_LANGUAGE}\nkill\n")
        self.assertEqual(r.settings()["best0"], str(seconds))
        self.assertEqual(r.settings()["language"], "0")

    def blocked(self, root):
        """Puts a file where the settings folder should be; gives its path."""
        cfg_dir = os.path.join(root, "system", "config")
        os.makedirs(os.path.dirname(cfg_dir), exist_ok=True)
        with open(cfg_dir, "w") as f:
            f.write("not a folder\n")
        return cfg_dir

    def test_folder_that_cannot_be_written(self):
        blocker = self.blocked(self.root)
        s = Script().start()
        s.add("tap menu", f"menu {MENU_LANGUAGE}", "state")
        s.win(wait_ms=2000)
        s.add("dismiss", "exit")
        r = self.sim(s)
        # Nothing reported, nothing lost, the game went on in memory.
        self.assertEqual([m["icon"] for m in r.of("message")], [1])
        self.assertEqual(r.of("dialog"), [])
        self.assertEqual(r.states[0]["language"], 0)
        self.assertTrue(os.path.isfile(blocker))
        self.assertEqual(open(blocker).read(), "not a folder\n")

    def test_failed_save_is_tried_again_at_the_next(self):
        blocker = self.blocked(self.root)
        live = Live(self.root)
        try:
            live.send("start")
            s = Script().start()
            s.lines = []
            seconds = s.win(wait_ms=2000)
            live.send(*s.lines, "dismiss", "tap menu", f"menu {MENU_LANGUAGE}")
            st = live.state()
            self.assertEqual(st["language"], 0)
            self.assertTrue(os.path.isfile(blocker))
            os.remove(blocker)
            live.send("exit")
        finally:
            rc, err = live.finish()
        self.assertEqual(rc, 0, err)
        got = read_settings(os.path.join(self.root, SETTINGS_REL))
        self.assertEqual((got["language"], got["best0"], got["played0"], got["won0"]),
                         ("0", str(seconds), "1", "1"))

    def test_settings_file_is_a_folder(self):
        path = os.path.join(self.root, SETTINGS_REL)
        os.makedirs(os.path.join(path, "inside"))
        r = self.sim(f"start\nstate\ntap menu\nmenu {MENU_LANGUAGE}\nexit\n")
        self.check_fields(r.state, DEFAULTS)
        self.assertTrue(os.path.isdir(os.path.join(path, "inside")))
        self.assertEqual(r.of("message"), [])


if __name__ == "__main__":
    unittest.main()
