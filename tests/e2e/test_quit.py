"""Leaving the game: Back in each phase, the quit dialog answered each way, and
OK on each of the header's buttons."""

import os
import unittest

from quarn_e2e import TEXTS, Script, SimCase

TO_BAR = ["tap up"] * 5


def phase_script(phase):
    """A script that leaves the game in the given phase, cursor on the board."""
    s = Script().start()
    if phase == "playing":
        s.open(4, 4)
    elif phase == "won":
        s.win(wait_ms=1000)
        s.add("dismiss")
    elif phase == "lost":
        s.open(4, 4)
        m = s.board.mine_at()[0]
        s.open(m % 9, m // 9)
        s.add("dismiss")
    return s


class Quit(SimCase):
    def test_back_closes_at_once_outside_a_running_game(self):
        for phase in ("ready", "won", "lost"):
            with self.subTest(phase=phase):
                s = phase_script(phase)
                s.add("tap back")
                r = self.sim(s, root=os.path.join(self.root, phase))
                self.assertEqual(r.of("dialog"), [])
                self.assertEqual(r.kinds().count("close"), 1)
                # The exit event followed: the settings were written.
                self.assertTrue(os.path.exists(r.settings_path()))

    def test_back_while_playing_asks(self):
        for lang in ("en", "ru"):
            with self.subTest(lang=lang):
                s = Script()
                if lang == "ru":
                    s.add("language ru")
                s.start()
                s.open(4, 4)
                s.add("tap back")
                r = self.sim(s, root=os.path.join(self.root, lang))
                t = TEXTS[lang]
                self.assertEqual(r.of("dialog"), [{
                    "event": "dialog", "icon": 2, "title": t["title"], "text": t["quit"],
                    "buttons": [t["yes"], t["no"]]}])
                self.assertEqual(r.of("close"), [])

    def test_quit_dialog_answers(self):
        for answer, closes in (("dialog 1", True), ("dialog 2", False),
                               ("dialog cancel", False)):
            with self.subTest(answer=answer):
                s = phase_script("playing")
                s.add("wait 1000", "tap back", answer)
                if not closes:
                    # The game goes on, and so does its clock.
                    s.add("state", "wait 4000", "state")
                r = self.sim(s, root=os.path.join(self.root, answer.replace(" ", "_")))
                self.assertEqual(len(r.of("close")), 1 if closes else 0)
                if closes:
                    self.assertTrue(os.path.exists(r.settings_path()))
                    continue
                st = r.states[0]
                self.assertEqual((st["phase"], st["clock_armed"]), (1, 1))
                self.assertBoard(st, s.board)
                tick = r.segments()[1]
                self.assertIn({"event": "timer", "op": "set", "name": "quarn_tick",
                               "ms": 5000}, tick)

    def test_ok_on_the_header_buttons(self):
        # Menu button: the main menu, as Menu would open it.
        r = self.sim("start\n" + "\n".join(TO_BAR) + "\nstate\ntap ok\n",
                     root=os.path.join(self.root, "menu"))
        self.assertEqual((r.state["bar_focus"], r.state["bar_selection"]), (1, 0))
        self.assertEqual(len(r.of("menu")), 1)

        # New-game button during a game: clock stopped, fresh board, focus back on it.
        s = phase_script("playing")
        s.add("wait 1000", *TO_BAR, "tap right", "tap ok", "state")
        r = self.sim(s, root=os.path.join(self.root, "new"))
        st = r.state
        self.assertEqual((st["phase"], st["bar_focus"], st["bar_selection"]), (0, 0, 1))
        self.assertEqual(st["board"], ["." * 9] * 9)
        self.assertEqual((st["cursor"], st["clock_armed"]), ([4, 4], 0))
        self.assertIn(("clear", "quarn_tick"), r.timers())
        self.assertEqual(r.of("message"), [])

        # Exit button: the quit rule, as Back follows it.
        for phase, asks in (("ready", False), ("playing", True)):
            with self.subTest(exit_in=phase):
                s = phase_script(phase)
                s.add(*TO_BAR, "tap right", "tap right", "tap ok")
                r = self.sim(s, root=os.path.join(self.root, "exit_" + phase))
                self.assertEqual(len(r.of("dialog")), 1 if asks else 0)
                self.assertEqual(len(r.of("close")), 0 if asks else 1)


if __name__ == "__main__":
    unittest.main()
