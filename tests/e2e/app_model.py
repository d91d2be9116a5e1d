"""A model of the whole app on quarn-sim, written from the game's rules: keys,
long presses, actions, the play clock, the menu, dialogs, messages, the key
test screen and the settings file. It predicts the lines quarn-sim prints
for any script it is fed command by command, panel updates included: which
cells each change leaves to repaint, the rectangles and modes that reach the
panel and every 28th update turned into a full refresh."""

from quarn_e2e import VERSION, CLOCK_START, DIFFICULTIES, DIFFICULTY_COUNT, MENU_ABOUT, MENU_CLOCK, \
    MENU_DIFFICULTY, MENU_KEY_TEST, MENU_LANGUAGE, MENU_NEW_GAME, MENU_QUESTION, MENU_QUIT, \
    MENU_ROTATE, MENU_STATISTICS, NO_RECORDS, SETTINGS_KEYS, TEXTS, Board, about_body, \
    menu_items, plain_menu, statistics_text

INT_MAX = 2**31 - 1
INT_MIN = -2**31

LKEY = {0x11: 1, 0x12: 2, 0x13: 3, 0x14: 4, 0x0A: 5, 0x17: 6, 0x1B: 7, 0x18: 3, 0x19: 4,
        0x1C: 1, 0x1D: 2, 0x15: 1, 0x16: 2, 0x1A: 7, 0x08: 7}
KEY_NAMES = {"up": 0x11, "down": 0x12, "left": 0x13, "right": 0x14, "ok": 0x0A,
             "menu": 0x17, "back": 0x1B}
UP, DOWN, LEFT, RIGHT, OK, MENU, BACK = range(1, 8)
A_UP, A_DOWN, A_LEFT, A_RIGHT, A_OPEN, A_MARK, A_MENU, A_NEW, A_QUIT = range(1, 10)
KEY_ACTION = [A_UP, A_DOWN, A_LEFT, A_RIGHT, A_OPEN, A_MENU, A_QUIT]
PRESS, RELEASE, REPEAT = 25, 26, 28
# A held key repeats after this long, then at this interval.
REPEAT_DELAY, REPEAT_INTERVAL = 600, 150

# The panel policy: every 28th partial update becomes a full refresh, and a
# change of more than 2/5 of the board repaints it whole.
MAX_PARTIAL_UPDATES = 27
FULL_REPAINT_SHARE = (2, 5)


def sat_inc(v):
    return v + 1 if v < INT_MAX else v


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def lang_of(code):
    return "en" if code == 1 else "ru"


class Closed(Exception):
    pass


class Model:
    def __init__(self, settings=None, clock=CLOCK_START, reader_language=None):
        # settings: dict of key -> int (what ReadInt would give) or None: no file.
        self.file = dict(settings) if settings is not None else None
        self.clock_start = clock
        self.reader_language = reader_language
        self.ms = 0
        self.started = False
        self.running = False
        self.out = []
        self.language = 1
        self.key_test = 0
        self.leaving_hold = None
        self.clock_armed = 0
        self.screen_at_start = (600, 800)
        self.clock_given = False

    # ---- stand-in -------------------------------------------------------------

    def now(self):
        return clamp(self.clock_start + self.ms // 1000, INT_MIN, INT_MAX)

    def emit(self, e):
        self.out.append(e)

    def set_timer(self, which, name, ms):
        self.seq += 1
        self.timers[which] = {"name": name, "due": self.ms + ms, "seq": self.seq, "pending": True}
        self.emit({"event": "timer", "op": "set", "name": name, "ms": ms})

    def clear_timer(self, which):
        t = self.timers.get(which)
        name = ""
        if t:
            t["pending"] = False
            name = t["name"]
        self.emit({"event": "timer", "op": "clear", "name": name})

    def push(self, overlay):
        self.seq += 1
        overlay["seq"] = self.seq
        self.overlay = overlay

    def close_app(self):
        if not self.running or self.close_pending:
            return
        self.close_pending = True
        self.emit({"event": "close"})

    def call(self, fn, *args):
        """An app procedure run by the stand-in; a close it asked for follows."""
        fn(*args)
        if self.close_pending:
            self.finish_close()

    def finish_close(self):
        self.close_pending = False
        self.handler(22)
        self.end_app()

    def end_app(self):
        self.running = False
        self.close_pending = False
        self.timers = {}
        self.overlay = None
        self.swallow = None

    def start(self):
        if self.started and not self.clock_given:
            # The clock goes on to the millisecond.
            self.clock_start += self.ms // 1000
            self.ms %= 1000
        else:
            self.ms = 0
        self.clock_given = False
        self.started = True
        self.seq = 0
        self.timers = {}
        self.overlay = None
        self.swallow = None
        self.close_pending = False
        self.orientation = 0
        self.screen = self.screen_at_start
        self.key_test = 0
        self.leaving_hold = None
        self.clock_armed = 0
        self.language = 1
        self.running = True
        self.call(self.handler, 21)
        if self.running:
            self.call(self.handler, 23)

    def advance(self, ms):
        target = self.ms + ms
        while True:
            best = None
            for which, t in self.timers.items():
                if t["pending"] and t["due"] <= target:
                    if best is None or (t["due"], t["seq"]) < best[0]:
                        best = ((t["due"], t["seq"]), which)
            o = self.overlay
            if o and o.get("deadline") is not None and o["deadline"] <= target:
                if best is None or (o["deadline"], o["seq"]) < best[0]:
                    best = ((o["deadline"], o["seq"]), "message")
            if best is None:
                break
            self.ms = max(self.ms, best[0][0])
            if best[1] == "message":
                self.overlay = None
            else:
                self.timers[best[1]]["pending"] = False
                self.call(self.play_clock_tick if best[1] == "tick" else self.long_press_timer)
        self.ms = target

    def send_key(self, kind, code):
        if self.swallow == code:
            if kind == RELEASE:
                self.swallow = None
                return
            if kind == REPEAT:
                return
            self.swallow = None
        if self.overlay:
            o = self.overlay
            assert o["kind"] == "message", "keys are sent to message boxes only"
            if kind == PRESS:
                self.swallow = code
                self.overlay = None
            return
        self.call(self.handler, kind, code)

    def hold(self, code, ms):
        """A key held as on a reader: its press, a repeat 600 ms later and
        then every 150 ms (a timer due at the same time runs first), and
        its release once ms have passed."""
        self.send_key(PRESS, code)
        if not self.running:
            return
        end = self.ms + ms
        due = self.ms + REPEAT_DELAY
        while self.running and due <= end:
            self.advance(due - self.ms)
            if not self.running:
                break
            self.send_key(REPEAT, code)
            due += REPEAT_INTERVAL
        self.advance(end - self.ms)
        if self.running:
            self.send_key(RELEASE, code)

    def set_orientation(self, n):
        if (self.orientation & 1) != (n & 1):
            self.screen = (self.screen[1], self.screen[0])
        self.orientation = n

    # ---- script commands ------------------------------------------------------------

    def command(self, line):
        a = line.split()
        c = a[0]
        if c == "start":
            self.start()
        elif c in ("press", "release", "repeat", "tap", "hold"):
            code = KEY_NAMES.get(a[1])
            if code is None:
                code = int(a[1], 0)
            if c == "press":
                self.send_key(PRESS, code)
            elif c == "release":
                self.send_key(RELEASE, code)
            elif c == "repeat":
                self.send_key(REPEAT, code)
            elif c == "tap":
                self.send_key(PRESS, code)
                if self.running:
                    self.send_key(RELEASE, code)
            else:
                self.hold(code, int(a[2]))
        elif c == "clock":
            self.clock_start = int(a[1])
            self.clock_given = True
        elif c == "screen":
            self.screen_at_start = (int(a[1]), int(a[2]))
        elif c == "wait":
            self.advance(int(a[1]))
        elif c == "menu":
            assert self.overlay and self.overlay["kind"] == "menu"
            self.overlay = None
            if a[1] != "cancel":
                self.call(self.menu_handler, int(a[1]))
        elif c == "dialog":
            assert self.overlay and self.overlay["kind"] == "dialog"
            self.overlay = None
            if a[1] != "cancel":
                self.call(self.quit_dialog_handler, int(a[1]))
        elif c == "dismiss":
            assert self.overlay and self.overlay["kind"] == "message"
            self.overlay = None
        elif c == "orientation":
            self.set_orientation(int(a[1]))
            self.call(self.handler, 32)
        elif c == "show":
            self.call(self.handler, 23)
        elif c == "state":
            self.emit(self.state_line())
        elif c == "exit":
            if self.running:
                self.finish_close()
        elif c == "kill":
            self.end_app()
        else:
            raise ValueError(line)

    # ---- the app ------------------------------------------------------------------

    def handler(self, kind, code=0):
        if kind == 21:
            self.start_up()
            self.layout_screen()
        elif kind == 23:
            if self.key_test:
                self.key_test_screen()
            else:
                self.redraw_all()
        elif kind == 32:
            self.layout_screen()
            self.redraw_all()
        elif kind == 22:
            if self.clock_armed:
                self.stop_play_clock()
            self.clear_timer("long")
            self.save_settings()
        elif kind in (PRESS, RELEASE, REPEAT):
            self.route_key(kind, code)

    def start_up(self):
        self.ks = [0, 0, 0]  # key, handled, long_armed
        self.puc = 0  # partial updates since the last full refresh
        self.g = {"difficulty": 0, "question": 1, "timer": 1, "bar_selection": 0,
                  "best": list(NO_RECORDS), "played": list(NO_RECORDS), "won": list(NO_RECORDS)}
        text = self.reader_language
        self.language = 0 if text and len(text) >= 2 and text[:2].upper() == "RU" else 1
        self.load_settings()
        self.new_game()

    def read(self, key, default):
        v = self.file.get(key, default) if self.file is not None else default
        return v if isinstance(v, int) and INT_MIN <= v <= INT_MAX else default

    def load_settings(self):
        g = self.g
        g["difficulty"] = self.read("difficulty", 0)
        g["question"] = self.read("question", 1)
        g["timer"] = self.read("timer", 1)
        lang = self.read("language", -1)
        if lang in (0, 1):
            self.language = lang
        for d in range(DIFFICULTY_COUNT):
            g["best"][d] = self.read(f"best{d}", 0)
            g["played"][d] = self.read(f"played{d}", 0)
            g["won"][d] = self.read(f"won{d}", 0)
            # Records the game could not have written are taken in range.
            g["best"][d] = max(g["best"][d], 0)
            g["played"][d] = max(g["played"][d], 0)
            g["won"][d] = min(max(g["won"][d], 0), g["played"][d])
        if not 0 <= g["difficulty"] < DIFFICULTY_COUNT:
            g["difficulty"] = 0

    def save_settings(self):
        g = self.g
        values = [g["difficulty"], g["question"], g["timer"], self.language]
        for d in range(DIFFICULTY_COUNT):
            values += [g["best"][d], g["played"][d], g["won"][d]]
        self.file = dict(zip(SETTINGS_KEYS, values))

    def new_game(self):
        g = self.g
        self.board = Board(g["difficulty"], self.now())
        g["phase"] = 0
        cols, rows, _ = DIFFICULTIES[g["difficulty"]]
        g["cursor"] = [cols // 2, rows // 2]
        g["prev"] = [cols // 2, rows // 2]
        g["bar_focus"] = 0
        g["start_time"] = 0
        g["end_time"] = 0
        g["new_record"] = 0

    def elapsed(self):
        g = self.g
        if g["phase"] == 0:
            return 0
        end = self.now() if g["phase"] == 1 else g["end_time"]
        return clamp(end - g["start_time"], 0, 9999)

    # keys

    def route_key(self, kind, code):
        if self.key_test:
            self.key_test_key(kind, code)
            return
        if self.leaving_hold is not None and code == self.leaving_hold:
            # The rest of the hold that left the key test does nothing; a
            # press (its release was lost) plays.
            if kind != REPEAT:
                self.leaving_hold = None
            if kind != PRESS:
                return
        lkey = LKEY.get(code, 0)
        if not lkey:
            return
        if kind == PRESS:
            action = self.ks_press(lkey)
            if self.ks[2] == 1:
                self.set_timer("long", "quarn_long", 550)
        elif kind == REPEAT:
            action = self.ks_repeat(lkey)
        else:
            self.clear_timer("long")
            action = self.ks_release(lkey)
        if action:
            self.do_action(action)

    def ks_press(self, lkey):
        self.ks = [lkey, 0, 0]
        if lkey <= RIGHT:
            return KEY_ACTION[lkey - 1]
        if lkey in (OK, MENU):
            self.ks[2] = 1
        return 0

    def ks_repeat(self, lkey):
        if lkey <= RIGHT:
            self.ks[0] = lkey
            return KEY_ACTION[lkey - 1]
        if lkey in (OK, MENU):
            self.ks[0] = lkey
            if self.ks[1] == 1:
                return 0
            self.ks[1] = 1
            return A_MARK if lkey == OK else A_NEW
        return 0

    def ks_release(self, lkey):
        key, handled = self.ks[0], self.ks[1]
        self.ks = [0, 0, 0]
        if lkey != key or handled == 1:
            return 0
        return KEY_ACTION[lkey - 1] if lkey >= OK else 0

    def ks_long(self):
        if self.ks[1] == 1:
            return 0
        if self.ks[0] == OK:
            self.ks[1] = 1
            return A_MARK
        if self.ks[0] == MENU:
            self.ks[1] = 1
            return A_NEW
        return 0

    def long_press_timer(self):
        self.do_action(self.ks_long())

    # actions

    def over(self):
        return self.g["phase"] in (2, 3)

    def do_action(self, action):
        if not 1 <= action <= 9:
            return
        g = self.g
        was_over = self.over()
        flags, dirty = 0, []
        if action <= A_RIGHT:
            dx, dy = {A_UP: (0, -1), A_DOWN: (0, 1), A_LEFT: (-1, 0), A_RIGHT: (1, 0)}[action]
            flags = self.move_cursor(dx, dy)
        elif action == A_OPEN:
            button = g["bar_selection"] if g["bar_focus"] else -1
            if button == 1:
                if self.clock_armed:
                    self.stop_play_clock()
                self.new_game()
                self.request_redraw(8)
                return
            if button == 2:
                self.quit_rule()
                return
            if button == 0:
                self.open_main_menu()
                return
            flags, dirty = self.changes(self.open_at_cursor)
            if g["phase"] == 1 and not self.clock_armed:
                self.clock_armed = 1
                self.set_timer("tick", "quarn_tick", 5000)
        elif action == A_MARK:
            flags, dirty = self.changes(self.mark_at_cursor)
        elif action == A_MENU:
            self.open_main_menu()
            return
        elif action == A_NEW:
            if self.clock_armed:
                self.stop_play_clock()
            self.new_game()
            flags = 8
        elif action == A_QUIT:
            self.quit_rule()
            return
        self.request_redraw(flags, dirty)
        if was_over or not self.over():
            return
        if self.clock_armed:
            self.stop_play_clock()
        t = TEXTS[lang_of(self.language)]
        seconds = self.elapsed()
        if g["phase"] != 2:
            self.message(3, t["title"], t["loss"], 5000)
            return
        best = g["best"][g["difficulty"]]
        if g["new_record"] == 1:
            text = t["win_record"].format(seconds)
        elif best > 0:
            text = t["win_best"].format(seconds, best)
        else:
            text = t["win"].format(seconds)
        self.message(1, t["title"], text, 6000)

    def message(self, icon, title, text, timeout):
        self.emit({"event": "message", "icon": icon, "title": title, "text": text,
                   "timeout": timeout})
        self.push({"kind": "message", "deadline": self.ms + timeout})

    def quit_rule(self):
        if self.g["phase"] == 1:
            t = TEXTS[lang_of(self.language)]
            self.emit({"event": "dialog", "icon": 2, "title": t["title"], "text": t["quit"],
                       "buttons": [t["yes"], t["no"]]})
            self.push({"kind": "dialog"})
        else:
            self.close_app()

    def quit_dialog_handler(self, button):
        if button == 1:
            self.close_app()

    def stop_play_clock(self):
        self.clock_armed = 0
        self.clear_timer("tick")

    def play_clock_tick(self):
        self.clock_armed = 0
        if self.g["phase"] != 1 or self.key_test:
            return
        if self.g["timer"] != 0:
            self.redraw_header()
        # The shown time stops at 9999 s, and so does the clock.
        if self.elapsed() >= 9999:
            return
        self.clock_armed = 1
        self.set_timer("tick", "quarn_tick", 5000)

    # the game's board commands

    def move_cursor(self, dx, dy):
        g = self.g
        b = self.board
        if g["bar_focus"]:
            if dy > 0:
                g["prev"] = list(g["cursor"])
                g["bar_focus"] = 0
                return 5
            if dy == 0 and dx != 0:
                i = clamp(g["bar_selection"] + dx, 0, 2)
                if i != g["bar_selection"]:
                    g["bar_selection"] = i
                    return 4
            return 0
        if dy < 0 and g["cursor"][1] == 0:
            g["prev"] = list(g["cursor"])
            g["bar_focus"] = 1
            return 5
        x = clamp(g["cursor"][0] + dx, 0, b.cols - 1)
        y = clamp(g["cursor"][1] + dy, 0, b.rows - 1)
        if [x, y] != g["cursor"]:
            g["prev"] = list(g["cursor"])
            g["cursor"] = [x, y]
            return 1
        return 0

    def open_at_cursor(self):
        g = self.g
        b = self.board
        if g["bar_focus"] or self.over():
            return 0
        x, y = g["cursor"]
        i = b.idx(x, y)
        s = b.state[i]
        if s == "o":
            if b.adj[i] == 0:
                return 0
            r = b.chord(x, y)
        elif s == "F":
            return 0
        else:
            if g["phase"] == 0:
                g["start_time"] = self.now()
                g["phase"] = 1
            r = b.reveal(x, y)
        d = g["difficulty"]
        if r == 2:
            g["end_time"] = self.now()
            g["played"][d] = sat_inc(g["played"][d])
            g["phase"] = 3
        elif r == 3:
            g["end_time"] = self.now()
            g["played"][d] = sat_inc(g["played"][d])
            g["phase"] = 2
            g["won"][d] = sat_inc(g["won"][d])
            # A win within the first second counts as 1 s: 0 means no record.
            t = max(1, clamp(g["end_time"] - g["start_time"], 0, 9999))
            if g["best"][d] == 0 or t < g["best"][d]:
                g["best"][d] = t
                g["new_record"] = 1
        return r

    def mark_at_cursor(self):
        g = self.g
        if g["bar_focus"] or self.over():
            return 0
        b = self.board
        i = b.idx(*g["cursor"])
        s = b.state[i]
        if s == ".":
            b.state[i] = "F"
        elif s == "F":
            b.state[i] = "?" if g["question"] else "."
        elif s == "?":
            b.state[i] = "."
        return 1 if s != "o" else 0

    # menu

    def open_main_menu(self):
        items = menu_items(lang_of(self.language), "on" if self.g["question"] else "off",
                           "on" if self.g["timer"] else "off")
        self.ks = [0, 0, 0]
        self.clear_timer("long")
        self.emit({"event": "menu", "x": self.screen[0] // 2 - 120, "y": 60,
                   "initial": MENU_NEW_GAME,
                   "items": items})
        self.push({"kind": "menu"})

    def menu_handler(self, mid):
        g = self.g
        t = TEXTS[lang_of(self.language)]
        if mid == MENU_NEW_GAME or MENU_DIFFICULTY <= mid < MENU_DIFFICULTY + DIFFICULTY_COUNT:
            if self.clock_armed:
                self.stop_play_clock()
            if mid != MENU_NEW_GAME:
                g["difficulty"] = mid - MENU_DIFFICULTY
            self.new_game()
            self.request_redraw(8)
        elif mid == MENU_QUESTION:
            g["question"] = 1 if g["question"] == 0 else 0
        elif mid == MENU_CLOCK:
            g["timer"] = 1 if g["timer"] == 0 else 0
            self.redraw_header()
        elif mid == MENU_LANGUAGE:
            self.language = 1 - self.language
            self.save_settings()
            self.request_redraw(8)
        elif mid == MENU_ROTATE:
            self.set_orientation(3 if self.orientation == 0 else 0)
            self.request_redraw(8)
        elif mid == MENU_STATISTICS:
            lang = lang_of(self.language)
            self.message(1, t["stats_title"],
                         statistics_text(lang, g["best"], g["played"], g["won"]), 12000)
        elif mid == MENU_KEY_TEST:
            self.key_test = 1
            self.leaving_hold = None
            if self.clock_armed:
                self.stop_play_clock()
            self.key_test_screen()
        elif mid == MENU_ABOUT:
            self.message(1, t["title"], f"{t['title']} {VERSION}\n{about_body(lang_of(self.language))}",
                         15000)
        elif mid == MENU_QUIT:
            self.close_app()

    # key test screen

    def key_test_key(self, kind, code):
        if kind == RELEASE and LKEY.get(code) == BACK or kind == REPEAT:
            if kind == REPEAT:
                self.leaving_hold = code
            self.key_test = 0
            self.request_redraw(8)
        else:
            self.key_test_screen()

    def key_test_screen(self):
        self.screen_update(0, 0, self.lay["w"], self.lay["h"], 1)

    # ---- what reaches the panel -------------------------------------------------

    def changes(self, op):
        """Runs a board command; gives its redraw flags and the cells it left
        to repaint (the loss board lists them all)."""
        b = self.board
        before = list(zip(b.state, b.loss))
        r = op()
        if not r:
            return 0, []
        if r == 2:
            return 6, list(range(b.cols * b.rows))
        return 6, [i for i, c in enumerate(zip(b.state, b.loss)) if c != before[i]]

    def layout_screen(self):
        w, h = self.screen
        b = self.board
        hh = clamp(tdiv(h, 13), 46, 110)
        cell = min(tdiv(h - hh - 8, b.rows), tdiv(w - 8, b.cols))
        cell = 8 if cell <= 7 else min(cell, 72)
        by = hh + tdiv(h - hh - b.rows * cell, 2)
        if by <= hh + 3:
            by = hh + 4
        self.lay = {"w": w, "h": h, "header_h": hh, "cell": cell,
                    "x": tdiv(w - b.cols * cell, 2), "y": by}

    def emit_update(self, mode, x, y, w, h):
        self.emit({"event": "update", "mode": mode, "x": x, "y": y, "w": w, "h": h})

    def full_update(self):
        self.emit_update("full", 0, 0, self.screen[0], self.screen[1])

    def screen_update(self, x, y, w, h, bw):
        sw, sh = self.lay["w"], self.lay["h"]
        if x < 0:
            w, x = w + x, 0
        if y < 0:
            h, y = h + y, 0
        w = max(0, min(w, sw - x))
        h = max(0, min(h, sh - y))
        if w == 0 or h == 0:
            return
        self.puc += 1
        if self.puc > MAX_PARTIAL_UPDATES:
            self.puc = 0
            self.full_update()
        else:
            self.emit_update("bw" if bw else "partial", x, y, w, h)

    def redraw_all(self):
        self.puc = 0
        self.full_update()

    def cell_box(self, x, y):
        c = self.lay["cell"]
        return self.lay["x"] + x * c, self.lay["y"] + y * c

    def request_redraw(self, flags, dirty=()):
        if flags & 8:
            self.layout_screen()
            self.redraw_all()
            return
        b = self.board
        c = self.lay["cell"]
        if flags & 2 and dirty:
            num, den = FULL_REPAINT_SHARE
            if den * len(dirty) > num * b.cols * b.rows:
                self.puc = 0
                self.full_update()
            else:
                boxes = [self.cell_box(i % b.cols, i // b.cols) for i in dirty]
                left = min(p[0] for p in boxes)
                top = min(p[1] for p in boxes)
                right = max(p[0] for p in boxes) + c
                bottom = max(p[1] for p in boxes) + c
                self.screen_update(left, top, right - left, bottom - top, 0)
        if flags & 1:
            (px, py), (cx, cy) = self.g["prev"], self.g["cursor"]
            p0, p1 = self.cell_box(px, py), self.cell_box(cx, cy)
            if px == cx or py == cy:
                left, top = min(p0[0], p1[0]), min(p0[1], p1[1])
                self.screen_update(left, top, max(p0[0], p1[0]) + c - left,
                                   max(p0[1], p1[1]) + c - top, 1)
            else:
                self.screen_update(p0[0], p0[1], c, c, 1)
                self.screen_update(p1[0], p1[1], c, c, 1)
        if flags & 4:
            self.redraw_header()

    def redraw_header(self):
        self.screen_update(0, 0, self.lay["w"], self.lay["header_h"], 1)

    # the state line, as far as the model knows it

    def state_line(self):
        g = self.g
        b = self.board
        return {
            "event": "state", "phase": g["phase"], "difficulty": g["difficulty"],
            "cols": b.cols, "rows": b.rows, "mines": b.mines, "mines_placed": int(b.placed),
            "flags": b.state.count("F"), "safe_left": b.safe_left, "cursor": g["cursor"],
            "prev": g["prev"], "bar_focus": g["bar_focus"], "bar_selection": g["bar_selection"],
            "question": g["question"], "timer": g["timer"], "start_time": g["start_time"],
            "end_time": g["end_time"], "new_record": g["new_record"], "best": list(g["best"]),
            "played": list(g["played"]), "won": list(g["won"]), "language": self.language,
            "key_test": self.key_test, "clock_armed": self.clock_armed,
            "elapsed": self.elapsed(), "board": b.rows_text(), "mine_at": b.mine_at(),
            "screen": list(self.screen),
        }


def comparable(e):
    """What of a line of quarn-sim the model predicts."""
    kind = e.get("event")
    if kind == "state":
        e = dict(e)
        lay = e.pop("layout")
        e["screen"] = [lay["screen_w"], lay["screen_h"]]
        return e
    if kind == "menu":
        return {"event": "menu", "x": e["x"], "y": e["y"], "initial": e["initial"],
                "items": plain_menu(e["items"])}
    return e
