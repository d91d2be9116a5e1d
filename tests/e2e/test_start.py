"""Start-up and exit: the first start without a settings file, the reader's
language, the order of the exit sequence."""

import os
import unittest

from quarn_e2e import NO_RECORDS, SETTINGS_KEYS, SimCase


class StartAndExit(SimCase):
    def test_first_start_without_settings(self):
        r = self.sim("start\nstate\n")
        st = r.state
        want = {"phase": 0, "difficulty": 0, "cols": 9, "rows": 9, "mines": 10,
                "mines_placed": 0, "flags": 0, "safe_left": 71, "cursor": [4, 4],
                "prev": [4, 4], "bar_focus": 0, "bar_selection": 0, "question": 1,
                "timer": 1, "start_time": 0, "end_time": 0, "new_record": 0,
                "best": NO_RECORDS, "played": NO_RECORDS, "won": NO_RECORDS, "language": 1,
                "key_test": 0, "clock_armed": 0, "elapsed": 0, "mine_at": []}
        for k, v in want.items():
            self.assertEqual(st[k], v, k)
        self.assertEqual(st["board"], ["." * 9] * 9)
        lay = st["layout"]
        self.assertEqual((lay["screen_w"], lay["screen_h"]), (600, 800))
        # All 81 cells inside the screen, the hint line below the board.
        self.assertEqual((lay["board_w"], lay["board_h"]), (9 * lay["cell_size"],
                                                            9 * lay["cell_size"]))
        self.assertLessEqual(lay["board_x"] + lay["board_w"], 600)
        self.assertGreater(lay["hint_y"], lay["board_y"] + lay["board_h"])
        self.assertLess(lay["hint_y"], 800)
        # Nothing is drawn before the show event, which paints it all at once.
        self.assertEqual(r.events[:-1], [{"event": "update", "mode": "full", "x": 0, "y": 0,
                                          "w": 600, "h": 800}])
        self.assertFalse(os.path.exists(r.settings_path()))

    def test_reader_language(self):
        cases = [("ru", 0), ("RU", 0), ("rU", 0), ("ru_RU", 0), ("russian", 0), ("r", 1),
                 ("en", 1), ("uk", 1), ("ur", 1), (None, 1)]
        for text, lang in cases:
            with self.subTest(text=text):
                pre = f"language {text}\n" if text is not None else ""
                r = self.sim(pre + "start\nstate\n", root=os.path.join(self.root, str(text)))
                self.assertEqual(r.state["language"], lang)

    def test_exit_sequence(self):
        cases = [  # keys before exit, timer operations of the exit
            ([], [("clear", "")]),
            (["hold ok 600"], [("clear", "quarn_long")]),
            (["tap ok", "wait 1000"], [("clear", "quarn_tick"), ("clear", "quarn_long")]),
        ]
        for keys, timers in cases:
            with self.subTest(keys=keys):
                root = os.path.join(self.root, str(len(keys)))
                r = self.sim("\n".join(["start", *keys, "state", "exit"]) + "\n", root=root)
                after = r.segments()[-1]
                self.assertEqual([(e["op"], e["name"]) for e in after], timers)
                self.assertEqual(r.settings_keys(), SETTINGS_KEYS)
                # Exit is not a quit: no close of the app's own.
                self.assertEqual(r.of("close"), [])

    def test_second_start_after_quit(self):
        r = self.sim("start\ntap back\nstart\nstate\ntap back\n")
        self.assertEqual(r.kinds().count("close"), 2)
        self.assertEqual(r.states[0]["phase"], 0)


if __name__ == "__main__":
    unittest.main()
