"""The key test screen: what it shows, how it is left, and that the game and its
clock stand still while it is on."""

import os
import unittest

from quarn_e2e import Script, SimCase
from quarn_e2e import MENU_KEY_TEST

ENTER = ["tap menu", f"menu {MENU_KEY_TEST}"]


def whole(w=600, h=800, mode="bw"):
    return {"event": "update", "mode": mode, "x": 0, "y": 0, "w": w, "h": h}


def updates(seg):
    return [e for e in seg if e["event"] == "update"]


class KeyTest(SimCase):
    def at(self, name):
        return os.path.join(self.root, name)

    def test_enter_stops_the_clock_and_paints_the_screen(self):
        s = Script().start()
        s.open(4, 4)
        s.add("wait 1000", "state", *ENTER, "state", "wait 20000", "state")
        r = self.sim(s)
        seg = r.segments()
        self.assertEqual(r.states[0]["clock_armed"], 1)
        st = r.states[1]
        self.assertEqual((st["key_test"], st["clock_armed"]), (1, 0))
        # The clock is stopped before the screen is painted.
        ev = [e for e in seg[1] if e["event"] in ("timer", "update")]
        self.assertEqual(ev[-2:], [{"event": "timer", "op": "clear", "name": "quarn_tick"},
                                   whole()])
        # No tick while the screen is on.
        self.assertEqual([e for e in seg[2] if e["event"] == "timer"], [])
        self.assertEqual(r.states[2]["board"], st["board"])

    def test_press_and_release_are_shown_not_played(self):
        keys = ["press ok", "release ok", "press 0x01", "release 0x01", "press back",
                "press up", "release up"]
        lines = ["start", *ENTER, "state"]
        for k in keys:
            lines += [k, "state"]
        r = self.sim("\n".join(lines) + "\n")
        first = r.states[0]
        for n, (key, st) in enumerate(zip(keys, r.states[1:]), start=1):
            with self.subTest(key):
                self.assertEqual(st["key_test"], 1)
                self.assertEqual((st["board"], st["cursor"], st["flags"]),
                                 (first["board"], first["cursor"], first["flags"]))
                self.assertEqual(updates(r.segments()[n]), [whole()])
                # The long-press timer is left alone.
                self.assertEqual([e for e in r.segments()[n] if e["event"] == "timer"], [])

    def test_ways_out(self):
        cases = [  # keys after entering, on afterwards
            (["press back"], 1),
            (["press back", "release back"], 0),
            (["press 0x1a", "release 0x1a"], 0),
            (["release 0x08"], 0),
            (["repeat up"], 0),
            (["repeat 0x01"], 0),
            (["press ok", "repeat ok"], 0),
            (["release ok"], 1),
        ]
        for keys, on in cases:
            with self.subTest(keys=keys):
                r = self.sim("\n".join(["start", *ENTER, *keys, "state"]) + "\n",
                             root=self.at("_".join(keys).replace(" ", "")))
                st = r.state
                self.assertEqual(st["key_test"], on)
                self.assertEqual((st["cursor"], st["board"]), ([4, 4], ["." * 9] * 9))
                if not on:
                    self.assertEqual(updates(r.segments()[0])[-1]["mode"], "full")
                self.assertEqual(r.of("close"), [])

    def test_the_hold_that_leaves_does_nothing_more(self):
        # A game in progress, the cursor on a closed cell; then the key test,
        # left by holding a key until it repeats. The rest of that hold (more
        # repeats, a wait past the long press, its release) is not played: no
        # mark, no new game, no move, no opening, no menu.
        for key in ["ok", "menu", "up", "0x01"]:
            with self.subTest(key=key):
                s = Script().start()
                s.open(4, 4)
                b = s.board
                closed = next(i for i in range(9, 81) if b.state[i] == ".")
                s.goto(closed % 9, closed // 9)
                s.add("state", *ENTER, f"press {key}", "wait 600", f"repeat {key}", "state",
                      "wait 150", f"repeat {key}", f"repeat {key}", "wait 600",
                      f"release {key}", "state", f"tap {key}", "state")
                r = self.sim(s, root=self.at("hold_" + key))
                before, left, after, tapped = r.states
                self.assertEqual((left["key_test"], after["key_test"]), (0, 0))
                for field in ("phase", "board", "cursor", "flags", "start_time", "mine_at"):
                    self.assertEqual(after[field], before[field], field)
                seg = r.segments()
                # Nothing drawn, no timer, no message or menu after the leaving repeat.
                self.assertEqual(seg[2], [])
                # Then the key is the game's again.
                if key == "ok":
                    self.assertNotEqual(tapped["board"], before["board"])
                elif key == "up":
                    self.assertEqual(tapped["cursor"], [before["cursor"][0],
                                                        before["cursor"][1] - 1])
                elif key == "menu":
                    self.assertEqual(len([e for e in seg[3] if e["event"] == "menu"]), 1)
                else:
                    self.assertEqual(tapped["board"], before["board"])

    def test_the_menu_held_out_of_the_key_test_keeps_the_game(self):
        # As a player found it: the game being played was thrown away.
        r = self.sim("\n".join(["start", "tap down", "tap ok", "state", *ENTER, "press menu",
                                 "wait 600", "repeat menu", "wait 150", "repeat menu",
                                 "release menu", "state"]) + "\n")
        before, after = r.states
        self.assertEqual(before["phase"], 1)
        self.assertEqual((after["phase"], after["board"], after["mine_at"]),
                         (before["phase"], before["board"], before["mine_at"]))
        self.assertEqual(len(r.of("menu")), 1)

    def test_show_and_orientation_while_on(self):
        r = self.sim("start\n" + "\n".join(ENTER) +
                     "\nshow\nstate\norientation 1\nstate\npress ok\nstate\n"
                     "release back\nstate\n")
        seg = r.segments()
        self.assertEqual(updates(seg[0])[-1], whole())
        self.assertEqual(r.states[0]["key_test"], 1)
        # The board replaces the screen, the mode stays on.
        self.assertEqual(updates(seg[1]), [whole(800, 600, "full")])
        self.assertEqual(r.states[1]["key_test"], 1)
        self.assertEqual(r.states[1]["layout"]["screen_w"], 800)
        self.assertEqual(updates(seg[2]), [whole(800, 600)])
        self.assertEqual(r.states[3]["key_test"], 0)
        self.assertEqual(updates(seg[3])[-1], whole(800, 600, "full"))

    def test_clock_not_restarted_until_the_next_opening(self):
        s = Script().start()
        s.open(4, 4)
        s.add("wait 2000", *ENTER, "release back", "state", "wait 12000", "state")
        b = s.board
        safe = next(i for i in range(81) if b.state[i] == "." and not b.mine[i])
        s.open(safe % 9, safe // 9)
        s.add("state", "wait 5000", "state")
        r = self.sim(s)
        seg = r.segments()
        self.assertEqual((r.states[0]["key_test"], r.states[0]["clock_armed"]), (0, 0))
        self.assertEqual([e for e in seg[1] if e["event"] == "timer"], [])
        self.assertEqual(r.states[1]["clock_armed"], 0)
        self.assertIn({"event": "timer", "op": "set", "name": "quarn_tick", "ms": 5000},
                      seg[2])
        self.assertEqual(r.states[2]["clock_armed"], 1)
        h = r.states[0]["layout"]["header_h"]
        self.assertIn({"event": "update", "mode": "bw", "x": 0, "y": 0, "w": 600, "h": h},
                      seg[3])


if __name__ == "__main__":
    unittest.main()
