"""Keys through the whole path: the key map, short against long presses of OK and
Menu, repeats, and presses that overlap."""

import os
import unittest

from quarn_e2e import Board, Script, SimCase

CLOSED = ["." * 9] * 9
LONG_SET = ("set", "quarn_long")
LONG_CLEAR = ("clear", "quarn_long")
TICK_SET = ("set", "quarn_tick")


class PressAndHold(SimCase):
    def run_keys(self, name, *lines):
        return self.sim("start\n" + "\n".join(lines) + "\nstate\n",
                        root=os.path.join(self.root, name))

    def test_ok_short_against_long(self):
        board = Board(0, 1000000000)
        board.open_at(4, 4)
        opened = board.rows_text()
        flagged = list(CLOSED)
        flagged[4] = "....F...."
        cases = [  # hold in ms, board afterwards, timer operations
            (200, opened, [LONG_SET, LONG_CLEAR, TICK_SET]),
            (549, opened, [LONG_SET, LONG_CLEAR, TICK_SET]),
            (551, flagged, [LONG_SET, LONG_CLEAR]),
            (600, flagged, [LONG_SET, LONG_CLEAR]),
        ]
        for ms, want, timers in cases:
            with self.subTest(ms=ms):
                r = self.run_keys(f"ok{ms}", f"hold ok {ms}")
                self.assertEqual(r.state["board"], want)
                self.assertEqual(r.timers(), timers)
                self.assertEqual(r.state["phase"], 1 if want is opened else 0)
                self.assertEqual(r.state["clock_armed"], 1 if want is opened else 0)

    def test_held_arrow_moves_once_and_then_with_each_repeat(self):
        # Repeats 600 ms after the press, then every 150 ms, as on a reader
        # and in the window and the page; the board's edge stops the cursor.
        cases = [  # key, hold in ms, cursor afterwards (from the centre, (4, 4))
            ("right", 100, [5, 4]),
            ("right", 599, [5, 4]),
            ("right", 600, [6, 4]),
            ("right", 1000, [8, 4]),
            ("left", 749, [2, 4]),
            ("down", 750, [4, 7]),
            ("up", 3000, [4, 0]),
        ]
        for key, ms, cursor in cases:
            with self.subTest(key=key, ms=ms):
                r = self.run_keys(f"{key}{ms}", f"hold {key} {ms}")
                self.assertEqual(r.state["cursor"], cursor)
                self.assertEqual(r.state["board"], CLOSED)

    def test_repeats_and_timer_give_one_mark_per_hold(self):
        # With "?" marks on a second mark would show as "?".
        cases = {
            "repeat before timer": ["press ok", "wait 100", "repeat ok", "wait 100",
                                    "repeat ok", "wait 600", "release ok"],
            "timer before repeat": ["press ok", "wait 600", "repeat ok", "repeat ok",
                                    "release ok"],
            "repeat without timer": ["press ok", "repeat ok", "release ok"],
        }
        for name, lines in cases.items():
            with self.subTest(name):
                r = self.run_keys(name.replace(" ", "_"), *lines)
                self.assertEqual(r.state["board"][4], "....F....")
                self.assertEqual(r.state["flags"], 1)
                self.assertEqual(r.state["phase"], 0)

    def test_menu_short_opens_the_menu_long_starts_a_new_game(self):
        r = self.run_keys("short", "hold menu 300")
        self.assertEqual(len(r.of("menu")), 1)
        # The menu opening cancels the long-press timer once more.
        self.assertEqual(r.timers(), [LONG_SET, LONG_CLEAR, LONG_CLEAR])

        s = Script().start()
        s.open(4, 4)
        s.add("wait 2000", "press menu", "wait 600", "release menu", "state")
        # The new board is made when the timer fires, 550 ms after the press.
        board = Board(0, s.clock + (s.ms - 600 + 550) // 1000)
        r = self.sim(s, root=os.path.join(self.root, "long"))
        self.assertEqual(r.of("menu"), [])
        self.assertEqual(r.state["phase"], 0)
        self.assertEqual(r.state["board"], CLOSED)
        self.assertEqual(r.state["clock_armed"], 0)
        self.assertEqual(r.timers(), [LONG_SET, LONG_CLEAR, TICK_SET, LONG_SET,
                                      ("clear", "quarn_tick"), LONG_CLEAR])
        # Same mines as the model's board for that second.
        r2 = self.sim(s.text().replace("state\n", "tap ok\nstate\n"),
                      root=os.path.join(self.root, "long2"))
        board.open_at(4, 4)
        self.assertBoard(r2.state, board)

    def test_held_menu_gives_one_new_game(self):
        r = self.run_keys("held", "tap ok", "press menu", "repeat menu", "state", "wait 600",
                          "repeat menu", "release menu")
        first, later = r.segments()[0:2]
        self.assertEqual([e["mode"] for e in first if e["event"] == "update"][-1], "full")
        self.assertEqual(r.states[0]["phase"], 0)
        # Neither the timer nor the next repeat starts another board.
        self.assertEqual([e for e in later if e["event"] != "timer"], [])
        self.assertEqual([(e["op"], e["name"]) for e in later], [LONG_CLEAR])
        self.assertEqual(r.of("menu"), [])

    def test_overlapping_presses(self):
        cases = {
            # OK, then Up pressed and released, then OK released: Up moves only.
            "up inside ok": ["press ok", "tap up", "release ok"],
            # The timer fires while Up is held and finds Up, not OK.
            "timer while up": ["press ok", "press up", "wait 600", "release up",
                               "release ok"],
            "ok released after timer": ["press ok", "tap up", "wait 600", "release ok"],
        }
        for name, lines in cases.items():
            with self.subTest(name):
                r = self.run_keys(name.replace(" ", "_"), *lines)
                st = r.state
                self.assertEqual(st["cursor"], [4, 3])
                self.assertEqual(st["board"], CLOSED)
                self.assertEqual(st["phase"], 0)
                self.assertEqual(r.of("menu"), [])

    def test_arrows_move_on_press_and_repeat(self):
        r = self.run_keys("arrows", "press right", "repeat right", "repeat right",
                          "release right", "state", "press down", "wait 1000",
                          "release down")
        self.assertEqual(r.states[0]["cursor"], [7, 4])
        self.assertEqual(r.states[1]["cursor"], [7, 5])
        # Arrows never arm the long-press timer, but each release clears it
        # (a timer never armed has no name yet).
        self.assertEqual(r.timers(), [("clear", ""), ("clear", "")])

    def test_key_map(self):
        cases = [  # code, cursor afterwards or None when the app closes
            (0x11, [4, 3]), (0x12, [4, 5]), (0x13, [3, 4]), (0x14, [5, 4]),
            (0x18, [3, 4]), (0x19, [5, 4]), (0x1C, [4, 3]), (0x1D, [4, 5]),
            (0x15, [4, 3]), (0x16, [4, 5]), (0x1A, None), (0x08, None), (0x1B, None),
        ]
        for code, cursor in cases:
            with self.subTest(code=hex(code)):
                lines = ["start", f"tap {code:#x}"]
                if cursor is not None:
                    lines.append("state")
                r = self.sim("\n".join(lines) + "\n", root=os.path.join(self.root, str(code)))
                if cursor is None:
                    self.assertEqual(len(r.of("close")), 1)
                else:
                    self.assertEqual(r.state["cursor"], cursor)
                    self.assertEqual(r.of("close"), [])

    def test_back_acts_on_release_only(self):
        r = self.run_keys("back", "tap ok", "press back", "repeat back", "wait 1000",
                          "repeat back")
        self.assertEqual(r.of("dialog"), [])
        r = self.sim("start\ntap ok\npress back\nwait 2000\nrepeat back\nrelease back\n",
                     root=os.path.join(self.root, "back2"))
        self.assertEqual(len(r.of("dialog")), 1)

    def test_unmapped_key_leaves_a_hold_alone(self):
        r = self.run_keys("unmapped", "press ok", "tap 1", "press 0x30", "wait 600",
                          "release 0x30", "release ok")
        self.assertEqual(r.state["board"][4], "....F....")
        self.assertEqual(r.timers(), [LONG_SET, LONG_CLEAR])


if __name__ == "__main__":
    unittest.main()
