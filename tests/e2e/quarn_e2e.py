"""Runs quarn-sim scripts against the real app and models what they should show.

The board model here is written from the game's rules, not from its code, so
that a script can predict every mine, every opened cell and every message.
"""

import json
import os
import select
import shutil
import subprocess
import tempfile
import time
import unittest

SIM = os.environ.get("QUARN_SIM", "quarn-sim")
# Words before the sim: an emulator for a cross build (","-separated).
SIM_WRAP = [w for w in os.environ.get("QUARN_SIM_WRAP", "").split(",") if w]
# Limits are for a native sim; an emulator on a busy machine is many times slower.
SLOW = 10 if SIM_WRAP else 1
# Every script also runs with the panel check unless told otherwise.
CHECK_PANEL = os.environ.get("QUARN_CHECK_PANEL", "1") != "0"

CLOCK_START = 1000000000
SETTINGS_REL = os.path.join("system", "config", "quarn.cfg")


# The difficulties the game offers: Russian and English names, columns, rows,
# mines. Written here from what the game promises, apart from its table, so
# that a change of the table fails these tests instead of moving them along.
DIFFICULTY_ROWS = [
    ("Новичок", "Beginner", 9, 9, 10),
    ("Любитель", "Intermediate", 16, 16, 40),
    ("Профи", "Expert", 30, 16, 99),
    ("Огромное", "Huge", 24, 32, 160),
]
DIFFICULTY_COUNT = len(DIFFICULTY_ROWS)
DIFFICULTIES = [(c, r, m) for _, _, c, r, m in DIFFICULTY_ROWS]


def records(*first):
    """Per-difficulty values: the first difficulties' as given, 0 for the rest."""
    return list(first) + [0] * (DIFFICULTY_COUNT - len(first))


NO_RECORDS = records()

SETTINGS_KEYS = ["difficulty", "question", "timer", "language"] + [
    f"{stem}{d}" for d in range(DIFFICULTY_COUNT) for stem in ("best", "played", "won")
]

KEY_CODES = {"up": 0x11, "down": 0x12, "left": 0x13, "right": 0x14,
             "ok": 0x0A, "menu": 0x17, "back": 0x1B}


# ---- texts the player must see, in both languages -------------------------

# The project's version, as its CMake gives it: the About message names it.
VERSION = subprocess.run(
    ["cmake", "-P", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake",
                                 "version.cmake")],
    capture_output=True, text=True, check=True).stdout.strip()

# Who wrote quarn and where it lives, as the About message names them.
AUTHOR = {"en": "the quarn developers", "ru": "разработчики quarn"}
HOME = "quarn (see README)"


def about_body(lang):
    if lang == "en":
        lines = ["Classic minesweeper for PocketBook.",
                 "Author: " + AUTHOR["en"], HOME, "",
                 "Arrows - cursor", "OK - open a cell", "OK (hold) - flag",
                 "OK on a number - open neighbours", "Up from the top row - button bar",
                 "On the bar: menu, new game, exit"]
    else:
        lines = ["Классический сапёр для PocketBook.",
                 "Автор: " + AUTHOR["ru"], HOME, "",
                 "Стрелки - курсор", "OK - открыть клетку", "OK (удерживать) - флаг",
                 "OK на цифре - открыть соседей", "Вверх с первой строки - панель кнопок",
                 "На панели: меню, новая игра, выход"]
    return "\n".join(lines)


# InkView's menu item types.
ITEM_TITLE, ITEM_COMMAND, ITEM_SUBMENU, ITEM_SEPARATOR = 1, 2, 5, 6
# The main menu's ids; difficulty d is MENU_DIFFICULTY + d.
MENU_NEW_GAME = 101
MENU_DIFFICULTY = 110
(MENU_QUESTION, MENU_CLOCK, MENU_LANGUAGE, MENU_ROTATE, MENU_STATISTICS, MENU_KEY_TEST,
 MENU_ABOUT, MENU_CLOSE, MENU_QUIT) = range(130, 139)

# The main menu from top to bottom: type, id and the label's key in
# TEXTS[lang]["menu"]. A new item is one row here and its two labels.
MENU = [
    (ITEM_TITLE, 0, "title"),
    (ITEM_COMMAND, MENU_NEW_GAME, "new_game"),
    (ITEM_SUBMENU, MENU_DIFFICULTY, "difficulty"),
    (ITEM_COMMAND, MENU_QUESTION, "question"),
    (ITEM_COMMAND, MENU_CLOCK, "timer"),
    (ITEM_COMMAND, MENU_LANGUAGE, "language"),
    (ITEM_COMMAND, MENU_ROTATE, "rotate"),
    (ITEM_COMMAND, MENU_STATISTICS, "statistics"),
    (ITEM_COMMAND, MENU_KEY_TEST, "key_test"),
    (ITEM_COMMAND, MENU_ABOUT, "about"),
    (ITEM_SEPARATOR, 0, None),
    (ITEM_COMMAND, MENU_CLOSE, "close"),
    (ITEM_COMMAND, MENU_QUIT, "quit"),
]


def menu_items(lang, question="on", timer="on"):
    """The main menu as quarn-sim prints it; question and timer are "on" or "off"."""
    t = TEXTS[lang]
    options = {"question": t[question], "timer": t[timer]}
    items = []
    for ty, i, key in MENU:
        text = t["menu"][key].format(options[key]) if key in options else t["menu"].get(key)
        item = {"type": ty, "id": i, "text": text}
        if ty == ITEM_SUBMENU:
            item["submenu"] = [{"type": ITEM_COMMAND, "id": MENU_DIFFICULTY + d,
                                "text": t["names"][d]} for d in range(DIFFICULTY_COUNT)]
        items.append(item)
    return items


def plain_menu(items):
    """Menu items as the sim prints them, without fields the checks leave out."""
    out = []
    for it in items:
        p = {"type": it["type"], "id": it["id"], "text": it.get("text")}
        if it.get("submenu"):
            p["submenu"] = plain_menu(it["submenu"])
        out.append(p)
    return out


TEXTS = {
    "en": {
        "title": "Minesweeper",
        "win_record": "Field cleared in {} s.\nNew record!",
        "win_best": "Field cleared in {} s.\nBest time: {} s.",
        "win": "Field cleared in {} s.",
        "loss": "Boom! Game over.\nMenu (long press) - new game.",
        "stats_title": "Statistics",
        "stats_line": "{}: games {}, won {}, record {}\n",
        "best": "{} s",
        "names": [en for _, en, _, _, _ in DIFFICULTY_ROWS],
        "quit": "Quit the game?", "yes": "Yes", "no": "No",
        "menu": {"title": "Minesweeper", "new_game": "New game", "difficulty": "Difficulty",
                 "question": "\"?\" mark: {}", "timer": "Timer: {}",
                 "language": "Язык: Русский", "rotate": "Rotate screen",
                 "statistics": "Statistics", "key_test": "Key test", "about": "About",
                 "close": "Close menu", "quit": "Quit game"},
        "on": "on", "off": "off",
    },
    "ru": {
        "title": "Сапёр",
        "win_record": "Поле разминировано за {} с.\nНовый рекорд!",
        "win_best": "Поле разминировано за {} с.\nЛучшее время: {} с.",
        "win": "Поле разминировано за {} с.",
        "loss": "Взрыв! Игра окончена.\nMenu (долгое нажатие) - новая игра.",
        "stats_title": "Статистика",
        "stats_line": "{}: игр {}, побед {}, рекорд {}\n",
        "best": "{} с",
        "names": [ru for ru, _, _, _, _ in DIFFICULTY_ROWS],
        "quit": "Выйти из игры?", "yes": "Да", "no": "Нет",
        "menu": {"title": "Сапёр", "new_game": "Новая игра", "difficulty": "Сложность",
                 "question": "Знак \"?\": {}", "timer": "Таймер: {}",
                 "language": "Language: English", "rotate": "Повернуть экран",
                 "statistics": "Статистика", "key_test": "Тест клавиш", "about": "О программе",
                 "close": "Закрыть меню", "quit": "Выход из игры"},
        "on": "вкл", "off": "выкл",
    },
}


def statistics_text(lang, best, played, won):
    t = TEXTS[lang]
    out = ""
    for d in range(DIFFICULTY_COUNT):
        b = "-" if best[d] <= 0 else t["best"].format(best[d])
        out += t["stats_line"].format(t["names"][d], played[d], won[d], b)
    return out


# ---- the board, from the rules ----------------------------------------------

M32 = 0xFFFFFFFF


def xorshift32(s):
    s ^= (s << 13) & M32
    s ^= s >> 17
    s ^= (s << 5) & M32
    return s & M32


class Board:
    """One board of the game: mines placed at the first reveal, flood fill,
    chords, marks and the end-of-game boards."""

    def __init__(self, difficulty, seed):
        self.cols, self.rows, self.mines = DIFFICULTIES[difficulty]
        self.seed = (seed & M32) or 0x1234567
        n = self.cols * self.rows
        self.mine = [0] * n
        self.adj = [0] * n
        self.state = ["."] * n  # ".", "F", "?", "o" (open)
        self.loss = [0] * n     # 1 exploded, 2 wrong flag
        self.placed = False
        self.safe_left = n - self.mines
        self.over = None        # None, "won", "lost"

    def idx(self, x, y):
        return y * self.cols + x

    def inside(self, x, y):
        return 0 <= x < self.cols and 0 <= y < self.rows

    def neighbours(self, x, y):
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if (dx or dy) and self.inside(x + dx, y + dy):
                    yield x + dx, y + dy

    def place(self, fx, fy):
        n = self.cols * self.rows
        near = self.mines < n - 8
        cand = [i for i in range(n)
                if not ((abs(i % self.cols - fx) <= 1 and abs(i // self.cols - fy) <= 1)
                        if near else (i % self.cols == fx and i // self.cols == fy))]
        s = self.seed
        k = 0
        while k < self.mines and k < len(cand):
            s = xorshift32(s)
            j = k + s % (len(cand) - k)
            cand[k], cand[j] = cand[j], cand[k]
            self.mine[cand[k]] = 1
            k += 1
        for y in range(self.rows):
            for x in range(self.cols):
                i = self.idx(x, y)
                self.adj[i] = 0 if self.mine[i] else sum(
                    self.mine[self.idx(a, b)] for a, b in self.neighbours(x, y))
        self.placed = True

    def mine_at(self):
        return [i for i, m in enumerate(self.mine) if m]

    def _open(self, i):
        self.state[i] = "o"
        if not self.mine[i]:
            self.safe_left -= 1

    def reveal(self, x, y):
        if not self.inside(x, y):
            return 0
        if not self.placed:
            self.place(x, y)
        i = self.idx(x, y)
        if self.state[i] in ("o", "F"):
            return 0
        if self.mine[i]:
            for j in range(len(self.mine)):
                if self.mine[j] and self.state[j] != "F":
                    self.state[j] = "o"
                elif not self.mine[j] and self.state[j] == "F":
                    self.state[j] = "o"
                    self.loss[j] = 2
            self.state[i] = "o"
            self.loss[i] = 1
            self.over = "lost"
            return 2
        self._open(i)
        if self.adj[i] == 0:
            stack = [i]
            while stack:
                c = stack.pop()
                for a, b in self.neighbours(c % self.cols, c // self.cols):
                    j = self.idx(a, b)
                    if self.state[j] in (".", "?"):
                        self._open(j)
                        if self.adj[j] == 0:
                            stack.append(j)
        if self.safe_left == 0:
            for j in range(len(self.mine)):
                if self.mine[j]:
                    self.state[j] = "F"
            self.over = "won"
            return 3
        return 1

    def flags_around(self, x, y):
        return sum(self.state[self.idx(a, b)] == "F" for a, b in self.neighbours(x, y))

    def chord(self, x, y):
        i = self.idx(x, y)
        if (not self.placed or self.state[i] != "o" or self.adj[i] == 0
                or self.flags_around(x, y) != self.adj[i]):
            return 0
        opened = 0
        for a, b in self.neighbours(x, y):
            if self.state[self.idx(a, b)] not in ("o", "F"):
                r = self.reveal(a, b)
                if r in (2, 3):
                    return r
                opened |= r == 1
        return 1 if opened else 0

    def open_at(self, x, y):
        if self.over:
            return 0
        i = self.idx(x, y)
        if self.state[i] == "o":
            return self.chord(x, y) if self.adj[i] else 0
        if self.state[i] == "F":
            return 0
        return self.reveal(x, y)

    def mark(self, x, y, question=True):
        if self.over:
            return
        i = self.idx(x, y)
        s = self.state[i]
        self.state[i] = {".": "F", "F": "?" if question else ".", "?": "."}.get(s, s)

    def rows_text(self):
        out = []
        for y in range(self.rows):
            row = ""
            for x in range(self.cols):
                i = self.idx(x, y)
                s = self.state[i]
                if s != "o":
                    row += s
                elif self.loss[i] == 1:
                    row += "X"
                elif self.loss[i] == 2:
                    row += "W"
                elif self.mine[i]:
                    row += "*"
                else:
                    row += str(self.adj[i])
            out.append(row)
        return out


# ---- scripts -----------------------------------------------------------------

class Script:
    """Builds a script line by line while keeping the virtual time and the
    cursor, so that boards and play times can be predicted."""

    def __init__(self, clock=CLOCK_START, difficulty=0):
        self.lines = []
        self.clock = clock
        self.ms = 0
        self.difficulty = difficulty
        cols, rows, _ = DIFFICULTIES[difficulty]
        self.cursor = (cols // 2, rows // 2)
        self.board = None

    def now(self):
        return self.clock + self.ms // 1000

    def add(self, *lines):
        for line in lines:
            self.lines.append(line)
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "wait":
                self.ms += int(parts[1])
            elif parts[0] == "hold":
                self.ms += int(parts[2])
            elif parts[0] == "clock":
                self.clock = int(parts[1])
        return self

    def start(self):
        self.add("start")
        self.new_board()
        return self

    def new_board(self, difficulty=None):
        if difficulty is not None:
            self.difficulty = difficulty
        cols, rows, _ = DIFFICULTIES[self.difficulty]
        self.cursor = (cols // 2, rows // 2)
        self.board = Board(self.difficulty, self.now())
        return self.board

    def goto(self, x, y):
        cx, cy = self.cursor
        while cx < x:
            self.add("tap right"); cx += 1
        while cx > x:
            self.add("tap left"); cx -= 1
        while cy < y:
            self.add("tap down"); cy += 1
        while cy > y:
            self.add("tap up"); cy -= 1
        self.cursor = (x, y)
        return self

    def open(self, x, y):
        """Short OK on (x, y); returns the model's reveal result."""
        self.goto(x, y)
        self.add("tap ok")
        if not self.board.placed and self.board.state[self.board.idx(x, y)] != "F":
            self.start_time = self.now()
        r = self.board.open_at(x, y)
        if r in (2, 3):
            self.end_time = self.now()
        return r

    def seconds(self):
        """Play time of the board that just ended, as the game counts it."""
        return max(0, min(9999, self.end_time - self.start_time))

    def finish(self):
        """Opens every remaining safe closed cell, in index order, to the win."""
        b = self.board
        for i in range(b.cols * b.rows):
            if b.over:
                break
            if not b.mine[i] and b.state[i] in (".", "?"):
                self.open(i % b.cols, i // b.cols)
        assert b.over == "won", "the model did not reach the win"
        return self.seconds()

    def flag(self, x, y, hold_ms=600):
        self.goto(x, y)
        self.add(f"hold ok {hold_ms}")
        self.board.mark(x, y)

    def win(self, first=None, wait_ms=0, with_chord=True):
        """Opens a board to the win: the first cell, a wait, optionally a flag by
        long press and a chord, then every remaining safe cell. Gives the play
        time in seconds."""
        fx, fy = first if first else self.cursor
        self.open(fx, fy)
        if wait_ms:
            self.add(f"wait {wait_ms}")
        if with_chord:
            assert self._flag_and_chord() is not None, "no chord on this board"
        return self.finish()

    def _flag_and_chord(self):
        """Flags a mine next to a number 1 whose chord opens something."""
        b = self.board
        for i in range(b.cols * b.rows):
            x, y = i % b.cols, i // b.cols
            if b.state[i] != "o" or b.adj[i] != 1:
                continue
            around = list(b.neighbours(x, y))
            closed_safe = [(a, c) for a, c in around
                           if b.state[b.idx(a, c)] == "." and not b.mine[b.idx(a, c)]]
            mines = [(a, c) for a, c in around if b.mine[b.idx(a, c)]]
            if closed_safe and mines and b.state[b.idx(*mines[0])] == ".":
                self.flag(*mines[0])
                before = b.safe_left
                self.open(x, y)
                assert b.safe_left < before
                return (mines[0], (x, y))
        return None

    def text(self):
        return "\n".join(self.lines) + "\n"


# ---- running quarn-sim ---------------------------------------------------------

class Run:
    def __init__(self, rc, out, err, root):
        self.rc = rc
        self.err = err
        self.root = root
        self.events = []
        for line in out.splitlines():
            if line.strip():
                self.events.append(json.loads(line))

    def of(self, kind, **match):
        return [e for e in self.events if e.get("event") == kind
                and all(e.get(k) == v for k, v in match.items())]

    @property
    def states(self):
        return self.of("state")

    @property
    def state(self):
        return self.states[-1]

    def segments(self):
        """Events cut at the state lines: segment n holds what happened
        between state line n - 1 and state line n; the last one what followed."""
        out = [[]]
        for e in self.events:
            if e.get("event") == "state":
                out.append([])
            else:
                out[-1].append(e)
        return out

    def kinds(self):
        return [e["event"] for e in self.events]

    def timers(self):
        """Timer operations in order as (op, name)."""
        return [(e["op"], e["name"]) for e in self.of("timer")]

    def settings_path(self):
        return os.path.join(self.root, SETTINGS_REL)

    def settings(self):
        return read_settings(self.settings_path())

    def settings_keys(self):
        with open(self.settings_path(), encoding="utf-8", errors="replace") as f:
            return [ln.split("=", 1)[0] for ln in f.read().splitlines() if "=" in ln]


def read_settings(path):
    out = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for ln in f.read().splitlines():
            if "=" in ln:
                k, v = ln.split("=", 1)
                out[k.strip()] = v.strip()
    return out


def write_settings(root, content):
    """Writes the settings file under a root; str or bytes, or a dict of values."""
    path = os.path.join(root, SETTINGS_REL)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(content, dict):
        content = "".join(f"{k}={v}\n" for k, v in content.items())
    if isinstance(content, str):
        content = content.encode()
    with open(path, "wb") as f:
        f.write(content)
    return path


def sim_args(root, extra=()):
    args = SIM_WRAP + [SIM]
    if CHECK_PANEL:
        args.append("--check-panel")
    return args + ["--root", root] + list(extra)


def run(script, root=None, extra=(), timeout=60):
    """Runs a script (text or Script) on a root (a fresh one when None)."""
    if isinstance(script, Script):
        script = script.text()
    if root is None:
        root = tempfile.mkdtemp(prefix="quarn-e2e-")
    os.makedirs(root, exist_ok=True)
    p = subprocess.run(sim_args(root, extra) + ["-"], input=script.encode(),
                       capture_output=True, timeout=timeout * SLOW)
    return Run(p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8", "replace"),
               root)


class Live:
    """quarn-sim reading its script from a pipe, so a test can change the
    files under the root between two commands."""

    def __init__(self, root):
        self.root = root
        self.p = subprocess.Popen(sim_args(root) + ["-"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.events = []
        self._buf = b""

    def send(self, *lines):
        for line in lines:
            self.p.stdin.write((line + "\n").encode())
        self.p.stdin.flush()

    def state(self, timeout=10.0):
        """Asks for a state line and waits until it has arrived."""
        self.send("state")
        end = time.monotonic() + timeout * SLOW
        fd = self.p.stdout.fileno()
        while time.monotonic() < end:
            r, _, _ = select.select([fd], [], [], 0.1)
            if r:
                chunk = os.read(fd, 65536)
                if not chunk:
                    break
                self._buf += chunk
                while b"\n" in self._buf:
                    line, self._buf = self._buf.split(b"\n", 1)
                    if line.strip():
                        e = json.loads(line)
                        self.events.append(e)
                        if e.get("event") == "state":
                            return e
        raise AssertionError("quarn-sim gave no state line while reading a pipe "
                             "(standard output not flushed per command?)")

    def finish(self, timeout=30):
        out, err = self.p.communicate(timeout=timeout * SLOW)
        self._buf += out
        for line in self._buf.splitlines():
            if line.strip():
                self.events.append(json.loads(line))
        return self.p.returncode, err.decode("utf-8", "replace")


class SimCase(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quarn-e2e-")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def sim(self, script, root=None, ok=True, extra=()):
        r = run(script, root=root or self.root, extra=extra)
        if ok:
            self.assertEqual(r.rc, 0, f"quarn-sim failed ({r.rc}): {r.err}")
        return r

    def assertBoard(self, state, board):
        self.assertEqual(state["board"], board.rows_text())
        if board.placed:
            self.assertEqual(state["mine_at"], board.mine_at())
        else:
            self.assertEqual(state["mine_at"], [])
