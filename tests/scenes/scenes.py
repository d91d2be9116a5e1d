"""The table of scenes: every kind of screen the game shows, for tests that
compare one front end's pixels with another's.

A scene is a plain quarn-sim script, one file NAME.sim in this folder: from
its `clock` and `start` to the moment it shows, then `png @PNG@` (the panel
at that moment) and `kill`, which ends the run without the exit event, so
that a scene leaves no settings behind and the next one starts as from a
fresh reader. A front end plays each scene on each named screen, in each
language (`language en` or `ru` before it) and each way up: turned, the line
`orientation 3` follows the scene's `start`. Many scenes can run one after
the other in one process, as `runs` and `batch_script` put them.
"""
import glob
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The reader screens quarn-sim and the window know by name.
SCREENS = ["small", "medium", "hd", "large"]
LANGUAGES = ["en", "ru"]
# Upright, and turned as the menu's rotation turns it.
WAYS_UP = {"upright": None, "turned": 3}


def table(folder=HERE):
    """[(name, script text)] of every scene, by name."""
    out = []
    for path in sorted(glob.glob(os.path.join(folder, "*.sim"))):
        with open(path, encoding="utf-8") as f:
            out.append((os.path.basename(path)[:-4], f.read()))
    return out


def played(text, png, orientation=None):
    """One scene's lines with its picture's path in place and, turned, the
    orientation command after its start."""
    lines = []
    for line in text.replace("@PNG@", png).splitlines():
        lines.append(line)
        if orientation is not None and line.split("#", 1)[0].split() == ["start"]:
            lines.append(f"orientation {orientation}")
    return "\n".join(lines) + "\n"


def batch_script(scenes, language, folder):
    """The script that plays every scene both ways up in one language (the
    screen is the program's --screen), and the names of the PNGs it writes
    into folder: NAME-upright.png and NAME-turned.png."""
    parts, pngs = [f"language {language}\n"], []
    for name, text in scenes:
        for way_up, orientation in WAYS_UP.items():
            png = f"{name}-{way_up}.png"
            pngs.append(png)
            parts.append(played(text, os.path.join(folder, png), orientation))
    return "".join(parts), pngs
