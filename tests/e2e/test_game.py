"""Whole games: opened, flagged by a long press, chorded, won and lost, with the
end-of-game messages in both languages."""

import os
import unittest

from quarn_e2e import TEXTS, Script, SimCase, write_settings
from quarn_e2e import MENU_NEW_GAME


def script(lang):
    s = Script()
    if lang == "ru":
        s.add("language ru")
    return s.start()


class WinAndLoss(SimCase):
    def test_win_new_record_then_best_time_both_languages(self):
        for lang in ("en", "ru"):
            with self.subTest(lang=lang):
                t = TEXTS[lang]
                s = script(lang)
                b = s.board
                boards = [b.rows_text()]
                s.add("state")
                s.open(*s.cursor)
                s.add("state")
                boards.append(b.rows_text())
                s.add("wait 7000")
                self.assertIsNotNone(s._flag_and_chord())
                s.add("state")
                boards.append(b.rows_text())
                first = s.finish()
                s.add("state")
                boards.append(b.rows_text())
                # A second, slower game on a new board keeps the first time.
                s.add("dismiss", "tap menu", f"menu {MENU_NEW_GAME}")
                s.new_board()
                second = s.win(wait_ms=9000, with_chord=False)
                s.add("state")
                r = self.sim(s, root=os.path.join(self.root, lang))

                st = r.states
                self.assertEqual([x["board"] for x in st[:4]], boards)
                self.assertEqual(st[0]["mine_at"], [])
                self.assertEqual(st[1]["mine_at"], b.mine_at())
                self.assertEqual(st[1]["phase"], 1)
                self.assertEqual(st[2]["flags"], 1)
                won = st[3]
                self.assertEqual((won["phase"], won["flags"], won["safe_left"]), (2, 10, 0))
                self.assertEqual(won["clock_armed"], 0)
                self.assertEqual(won["new_record"], 1)
                self.assertEqual(won["best"][0], first)
                self.assertEqual((won["played"][0], won["won"][0]), (1, 1))

                msgs = r.of("message")
                self.assertEqual(len(msgs), 2)
                self.assertEqual(msgs[0], {"event": "message", "icon": 1, "title": t["title"],
                                           "text": t["win_record"].format(first),
                                           "timeout": 6000})
                self.assertGreater(second, first)
                self.assertEqual(msgs[1]["text"], t["win_best"].format(second, first))
                last = r.state
                self.assertBoard(last, s.board)
                self.assertEqual((last["new_record"], last["best"][0]), (0, first))
                self.assertEqual((last["played"][0], last["won"][0]), (2, 2))

    def test_win_is_painted_and_clock_stopped_before_the_message(self):
        s = Script().start()
        s.win(wait_ms=3000)
        s.add("state")
        r = self.sim(s)
        m = r.kinds().index("message")
        # Board and header painted, then the clock stopped, then the message.
        before = r.events[:m]
        self.assertEqual(before[-1], {"event": "timer", "op": "clear", "name": "quarn_tick"})
        self.assertEqual([e["event"] for e in before[-3:-1]], ["update", "update"])
        self.assertEqual(before[-2]["h"], r.state["layout"]["header_h"])
        self.assertEqual([e["event"] for e in r.events[m + 1:]], ["state"])

    def test_stored_best_below_one_second_is_no_record(self):
        # The game never stores such a best time; taken as it stands it would
        # beat every win, and no record could be set again.
        for lang in ("en", "ru"):
            with self.subTest(lang=lang):
                root = os.path.join(self.root, lang)
                write_settings(root, {"best0": -5})
                s = script(lang)
                seconds = s.win(wait_ms=4000)
                s.add("state")
                r = self.sim(s, root=root)
                self.assertEqual(r.of("message"), [{
                    "event": "message", "icon": 1, "title": TEXTS[lang]["title"],
                    "text": TEXTS[lang]["win_record"].format(seconds), "timeout": 6000}])
                self.assertEqual((r.state["best"][0], r.state["new_record"]), (seconds, 1))

    def test_marks_on_the_smallest_cells_reach_the_panel(self):
        # A mark is pushed as its cell's square: nothing of it may lie outside.
        for w, h, cell in ((100, 100, 8), (140, 140, 9)):
            with self.subTest(cell=cell):
                r = self.sim(f"screen {w} {h}\nstart\nhold ok 551\nstate\nhold ok 551\n"
                             "hold ok 551\nstate\n", root=os.path.join(self.root, str(cell)))
                self.assertEqual(r.states[0]["layout"]["cell_size"], cell)
                self.assertEqual(r.states[0]["board"][4][4], "F")

    def test_loss_both_languages(self):
        for lang in ("en", "ru"):
            with self.subTest(lang=lang):
                s = script(lang)
                b = s.board
                s.open(*s.cursor)
                # A wrong flag on a safe cell shows as such on the loss board.
                safe = next(i for i in range(81) if b.state[i] == "." and not b.mine[i])
                s.flag(safe % 9, safe // 9)
                mine = b.mine_at()[0]
                s.add("wait 2000")
                self.assertEqual(s.open(mine % 9, mine // 9), 2)
                s.add("state", "dismiss", "tap ok", "state")
                r = self.sim(s, root=os.path.join(self.root, lang))
                st = r.states[0]
                self.assertEqual(st["phase"], 3)
                self.assertBoard(st, b)
                self.assertIn("X", "".join(st["board"]))
                self.assertIn("W", "".join(st["board"]))
                self.assertEqual((st["played"][0], st["won"][0]), (1, 0))
                self.assertEqual(st["clock_armed"], 0)
                t = TEXTS[lang]
                self.assertEqual(r.of("message"), [{"event": "message", "icon": 3,
                                                    "title": t["title"], "text": t["loss"],
                                                    "timeout": 5000}])
                # OK after the end changes nothing and announces nothing again.
                self.assertEqual(r.states[1]["board"], st["board"])

    def test_first_key_after_the_message_is_swallowed_until_its_time_out(self):
        for wait_ms, reaches_game in ((5999, False), (6000, True)):
            with self.subTest(wait_ms=wait_ms):
                s = Script().start()
                s.win(wait_ms=1000)
                key = "tap up" if s.cursor[1] > 0 else "tap down"
                s.add("state", f"wait {wait_ms}", key, "state")
                r = self.sim(s, root=os.path.join(self.root, str(wait_ms)))
                before, after = r.states
                self.assertEqual(after["cursor"] != before["cursor"] or
                                 after["bar_focus"] != before["bar_focus"], reaches_game)


if __name__ == "__main__":
    unittest.main()
