"""The play clock: a 5-second tick only while a game is played, painting the
header only when the clock is shown."""

import os
import unittest

from quarn_e2e import Script, SimCase, write_settings
from quarn_e2e import MENU_CLOCK

TICK = {"event": "timer", "op": "set", "name": "quarn_tick", "ms": 5000}


def header(h):
    return {"event": "update", "mode": "bw", "x": 0, "y": 0, "w": 600, "h": h}


class PlayClock(SimCase):
    def test_no_tick_before_the_first_opening(self):
        r = self.sim("start\nhold ok 600\nwait 30000\nstate\n")
        self.assertNotIn(("set", "quarn_tick"), r.timers())
        self.assertEqual(r.state["clock_armed"], 0)

    def test_ticks_every_five_seconds_while_playing(self):
        s = Script().start()
        s.open(4, 4)
        s.add("state", "wait 4999", "state", "wait 1", "state", "wait 15000", "state")
        b = s.board
        # Further openings do not arm it again while it runs.
        safe = next(i for i in range(81) if b.state[i] == "." and not b.mine[i])
        s.open(safe % 9, safe // 9)
        s.add("state")
        r = self.sim(s)
        seg = r.segments()
        h = r.state["layout"]["header_h"]
        # Armed by the opening itself, before its cells are painted.
        opening = seg[0][seg[0].index({"event": "timer", "op": "clear", "name": "quarn_long"}):]
        self.assertEqual(opening[1], TICK)
        self.assertEqual({e["event"] for e in opening[2:]}, {"update"})
        self.assertEqual(seg[1], [])
        self.assertEqual(seg[2], [header(h), TICK])
        self.assertEqual(seg[3], [header(h), TICK] * 3)
        self.assertNotIn(TICK, seg[4])
        self.assertEqual([st["clock_armed"] for st in r.states], [1, 1, 1, 1, 1])
        self.assertEqual(r.states[3]["elapsed"], 20)

    def test_option_off_keeps_ticking_without_painting(self):
        s = Script().start()
        s.open(4, 4)
        s.add("tap menu", f"menu {MENU_CLOCK}", "state", "wait 15000", "state", "tap menu",
              f"menu {MENU_CLOCK}",
              "state", "wait 5000", "state")
        r = self.sim(s)
        seg = r.segments()
        h = r.state["layout"]["header_h"]
        self.assertEqual(seg[1], [TICK] * 3)
        self.assertEqual(seg[3], [header(h), TICK])

    def test_any_non_zero_option_keeps_the_shown_clock_current(self):
        # The header shows the clock for any non-zero option, so the tick must
        # repaint it too, or the time shown would stand still.
        write_settings(self.root, {"timer": 5})
        s = Script().start()
        s.open(4, 4)
        s.add("state", "wait 5000", "state", "tap menu", f"menu {MENU_CLOCK}", "state")
        r = self.sim(s)
        h = r.state["layout"]["header_h"]
        self.assertEqual(r.states[0]["timer"], 5)
        self.assertEqual(r.segments()[1], [header(h), TICK])
        self.assertEqual(r.state["timer"], 0)

    def test_stops_at_the_end_of_the_game(self):
        for end in ("won", "lost", "new game"):
            with self.subTest(end):
                s = Script().start()
                s.open(4, 4)
                s.add("wait 6000")
                if end == "won":
                    s.finish()
                    s.add("dismiss")
                elif end == "lost":
                    m = s.board.mine_at()[0]
                    s.open(m % 9, m // 9)
                    s.add("dismiss")
                else:
                    s.add("hold menu 600")
                s.add("state", "wait 30000", "state")
                r = self.sim(s, root=os.path.join(self.root, end.replace(" ", "_")))
                self.assertEqual(r.states[0]["clock_armed"], 0)
                self.assertEqual(r.segments()[1], [])
                self.assertEqual(r.timers().count(("clear", "quarn_tick")), 1)

    def test_stops_when_the_shown_time_reaches_its_cap(self):
        # Past 9999 s the header shows nothing new: pushing it on would only
        # wear the battery. The next opening arms the clock again, and its
        # first tick stops it again.
        s = Script().start()
        s.open(4, 4)
        s.add("wait 9990000", "state", "wait 20000", "state",
              "wait 1125899906842624", "state")
        b = s.board
        safe = next(i for i in range(81) if b.state[i] == "." and not b.mine[i])
        s.open(safe % 9, safe // 9)
        s.add("state", "wait 5000", "state", "wait 60000", "state")
        r = self.sim(s)
        h = r.state["layout"]["header_h"]
        st = r.states
        self.assertEqual((st[0]["elapsed"], st[0]["clock_armed"]), (9990, 1))
        self.assertEqual((st[1]["elapsed"], st[1]["clock_armed"]), (9999, 0))
        seg = r.segments()
        # The tick at 9995 s arms again; the one at 10000 s paints 9999 and stops.
        self.assertEqual(seg[1], [header(h), TICK, header(h)])
        self.assertEqual(seg[2], [])
        self.assertEqual(st[2]["clock_armed"], 0)
        self.assertIn(TICK, seg[3])
        self.assertEqual(st[3]["clock_armed"], 1)
        self.assertEqual(seg[4], [header(h)])
        self.assertEqual((st[4]["elapsed"], st[4]["clock_armed"]), (9999, 0))
        self.assertEqual(seg[5], [])

    def test_at_most_27_partial_updates_between_full_refreshes(self):
        s = Script().start()
        s.open(4, 4)
        s.add("wait 200000", "state")
        r = self.sim(s)
        ups = [e["mode"] for e in r.of("update")]
        run = 0
        fulls_after_27 = 0
        for mode in ups:
            if mode == "full":
                fulls_after_27 += run == 27
                run = 0
            else:
                run += 1
                self.assertLessEqual(run, 27)
        self.assertGreaterEqual(fulls_after_27, 1)


if __name__ == "__main__":
    unittest.main()
