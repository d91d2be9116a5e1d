"""The main menu: its items in both languages and every command behind them."""

import os
import unittest

from quarn_e2e import VERSION, DIFFICULTIES, NO_RECORDS, SETTINGS_KEYS, TEXTS, Script, SimCase, \
    about_body, menu_items, plain_menu as plain, records, statistics_text
from quarn_e2e import (MENU_ABOUT, MENU_CLOCK, MENU_CLOSE, MENU_DIFFICULTY, MENU_LANGUAGE,
                       MENU_NEW_GAME, MENU_QUESTION, MENU_QUIT, MENU_ROTATE, MENU_STATISTICS)


class MainMenu(SimCase):
    def at(self, name):
        return os.path.join(self.root, name)

    def test_items_in_both_languages(self):
        for lang in ("en", "ru"):
            with self.subTest(lang=lang):
                pre = "language ru\n" if lang == "ru" else ""
                r = self.sim(pre + "start\ntap menu\n", root=self.at(lang))
                m = r.of("menu")
                self.assertEqual(len(m), 1)
                self.assertEqual((m[0]["x"], m[0]["y"], m[0]["initial"]), (180, 60, 101))
                self.assertEqual(plain(m[0]["items"]), menu_items(lang))

    def test_labels_follow_the_options_and_the_screen(self):
        r = self.sim(f"start\ntap menu\nmenu {MENU_QUESTION}\ntap menu\nmenu {MENU_CLOCK}\n"
                     f"tap menu\nmenu {MENU_ROTATE}\n"
                     "tap menu\n", root=self.at("labels"))
        menus = r.of("menu")
        self.assertEqual(plain(menus[1]["items"]), menu_items("en", question="off"))
        self.assertEqual(plain(menus[2]["items"]), menu_items("en", "off", "off"))
        # Rotated to 800 x 600, the menu opens at 800 / 2 - 120.
        self.assertEqual((menus[3]["x"], menus[3]["y"]), (280, 60))

    def test_difficulty_submenu(self):
        for d, (cols, rows, mines) in enumerate(DIFFICULTIES):
            with self.subTest(d=d):
                s = Script().start()
                s.open(4, 4)
                s.add("wait 1000", "tap menu", f"menu {MENU_DIFFICULTY + d}", "state", "tap ok",
                      "state")
                r = self.sim(s, root=self.at(f"d{d}"))
                st = r.states[0]
                self.assertEqual((st["difficulty"], st["cols"], st["rows"], st["mines"]),
                                 (d, cols, rows, mines))
                self.assertEqual((st["phase"], st["cursor"]), (0, [cols // 2, rows // 2]))
                self.assertEqual(st["board"], ["." * cols] * rows)
                # The abandoned game counts nowhere; its clock was stopped.
                self.assertEqual((st["played"], st["won"]), (NO_RECORDS, NO_RECORDS))
                self.assertEqual(st["clock_armed"], 0)
                self.assertIn(("clear", "quarn_tick"), r.timers())
                layout = st["layout"]
                self.assertEqual(layout["board_w"], cols * layout["cell_size"])
                s.new_board(d)
                s.board.open_at(cols // 2, rows // 2)
                self.assertBoard(r.states[1], s.board)

    def test_new_game_command(self):
        s = Script().start()
        s.open(4, 4)
        s.add("wait 2000", "tap menu", f"menu {MENU_NEW_GAME}", "state")
        r = self.sim(s)
        st = r.state
        self.assertEqual((st["phase"], st["board"], st["clock_armed"]), (0, ["." * 9] * 9, 0))
        self.assertEqual(r.timers()[-1], ("clear", "quarn_tick"))
        self.assertEqual(r.segments()[0][-1]["mode"], "full")

    def test_question_marks_option(self):
        # On: closed, flag, "?", closed. Off: closed, flag, closed; a "?" already
        # on the board stays until its next mark.
        s = ["start", "hold ok 600", "hold ok 600", "state", "tap menu", f"menu {MENU_QUESTION}",
             "state",
             "hold ok 600", "state", "tap right", "hold ok 600", "state", "hold ok 600",
             "state", "tap menu", f"menu {MENU_QUESTION}", "state"]
        r = self.sim("\n".join(s) + "\n")
        rows = [st["board"][4] for st in r.states]
        self.assertEqual(rows, ["....?....", "....?....", ".........", ".....F...",
                                ".........", "........."])
        self.assertEqual([st["question"] for st in r.states], [1, 0, 0, 0, 0, 1])
        # The option itself repaints nothing.
        self.assertEqual([e for e in r.segments()[1] if e["event"] == "update"], [])

    def test_clock_option_repaints_the_header(self):
        r = self.sim(f"start\nstate\ntap menu\nmenu {MENU_CLOCK}\nstate\n"
                     f"tap menu\nmenu {MENU_CLOCK}\nstate\n")
        h = r.states[0]["layout"]["header_h"]
        self.assertEqual([st["timer"] for st in r.states], [1, 0, 1])
        for seg in r.segments()[1:3]:
            ups = [e for e in seg if e["event"] == "update"]
            self.assertEqual(ups[-1], {"event": "update", "mode": "bw", "x": 0, "y": 0,
                                       "w": 600, "h": h})

    def test_language_is_saved_at_once(self):
        # kill: no exit event, so only the switch itself can have written the file.
        r = self.sim(f"start\ntap menu\nmenu {MENU_LANGUAGE}\nstate\nkill\n", root=self.at("ru"))
        self.assertEqual(r.state["language"], 0)
        self.assertEqual(r.settings()["language"], "0")
        self.assertEqual(len(r.settings()), len(SETTINGS_KEYS))
        self.assertEqual(r.segments()[0][-1], {"event": "update", "mode": "full", "x": 0,
                                               "y": 0, "w": 600, "h": 800})
        r = self.sim(f"start\ntap menu\nmenu {MENU_LANGUAGE}\ntap menu\nmenu {MENU_LANGUAGE}\n"
                     "state\ntap menu\nkill\n",
                     root=self.at("back"))
        self.assertEqual(r.settings()["language"], "1")
        self.assertEqual(plain(r.of("menu")[1]["items"]), menu_items("ru"))
        self.assertEqual(plain(r.of("menu")[2]["items"]), menu_items("en"))

    def test_rotate(self):
        r = self.sim(f"start\ntap menu\nmenu {MENU_ROTATE}\nstate\n"
                     f"tap menu\nmenu {MENU_ROTATE}\nstate\n"
                     f"orientation 1\ntap menu\nmenu {MENU_ROTATE}\nstate\n")
        sizes = [(st["layout"]["screen_w"], st["layout"]["screen_h"]) for st in r.states]
        self.assertEqual(sizes, [(800, 600), (600, 800), (600, 800)])
        full = r.segments()[0][-1]
        self.assertEqual((full["mode"], full["w"], full["h"]), ("full", 800, 600))
        # The board follows the screen: it fits inside it.
        lay = r.states[0]["layout"]
        self.assertLessEqual(lay["board_x"] + lay["board_w"], 800)
        self.assertLessEqual(lay["board_y"] + lay["board_h"], 600)

    def test_statistics(self):
        for lang in ("en", "ru"):
            with self.subTest(lang=lang):
                s = Script()
                if lang == "ru":
                    s.add("language ru")
                s.start()
                s.add("tap menu", f"menu {MENU_STATISTICS}", "dismiss")
                seconds = s.win(wait_ms=41000)
                s.add("dismiss", "tap menu", f"menu {MENU_DIFFICULTY + 1}")
                s.new_board(1)
                s.open(8, 8)
                m = s.board.mine_at()[0]
                s.open(m % 16, m // 16)
                s.add("dismiss", "tap menu", f"menu {MENU_STATISTICS}")
                r = self.sim(s, root=self.at(lang))
                msgs = r.of("message")
                t = TEXTS[lang]
                self.assertEqual(msgs[0], {"event": "message", "icon": 1,
                                           "title": t["stats_title"],
                                           "text": statistics_text(lang, NO_RECORDS, NO_RECORDS,
                                                                   NO_RECORDS),
                                           "timeout": 12000})
                self.assertEqual(msgs[-1]["text"], statistics_text(
                    lang, records(seconds), records(1, 1), records(1)))

    def test_about(self):
        for lang in ("en", "ru"):
            with self.subTest(lang=lang):
                pre = "language ru\n" if lang == "ru" else ""
                r = self.sim(pre + f"start\ntap menu\nmenu {MENU_ABOUT}\n", root=self.at(lang))
                t = TEXTS[lang]
                self.assertEqual(r.of("message"), [{
                    "event": "message", "icon": 1, "title": t["title"],
                    "text": f"{t['title']} {VERSION}\n{about_body(lang)}", "timeout": 15000}])

    def test_close_and_cancel_change_nothing(self):
        for how in (f"menu {MENU_CLOSE}", "menu cancel"):
            with self.subTest(how):
                s = Script().start()
                s.open(4, 4)
                s.add("state", "tap menu", how, "state")
                r = self.sim(s, root=self.at(how.replace(" ", "_")))
                before, after = r.states
                self.assertEqual(before, after)
                after_menu = r.segments()[1]
                self.assertEqual([e for e in after_menu if e["event"] == "timer"],
                                 [{"event": "timer", "op": "set", "name": "quarn_long",
                                   "ms": 550},
                                  {"event": "timer", "op": "clear", "name": "quarn_long"},
                                  {"event": "timer", "op": "clear", "name": "quarn_long"}])

    def test_quit_command_closes_even_during_a_game(self):
        s = Script().start()
        s.open(4, 4)
        s.add("wait 3000", "tap menu", f"menu {MENU_QUIT}")
        r = self.sim(s)
        self.assertEqual(r.of("dialog"), [])
        self.assertEqual(len(r.of("close")), 1)
        saved = r.settings()
        self.assertEqual(saved["played0"], "0")
        # The exit event stopped the clock before the settings were written.
        self.assertEqual(r.timers()[-2:], [("clear", "quarn_tick"), ("clear", "quarn_long")])

    def test_clock_runs_while_the_menu_is_open(self):
        s = Script().start()
        s.open(4, 4)
        s.add("tap menu", "wait 5000", "state")
        r = self.sim(s)
        self.assertEqual(r.timers()[-1], ("set", "quarn_tick"))
        self.assertEqual(r.state["clock_armed"], 1)


if __name__ == "__main__":
    unittest.main()
