#!/usr/bin/env python3
"""Plays every kind of screen on two sims, the reference quarn-sim of the PC
and a candidate (the shipped quarn.app under qemu-arm, through
tools/reader-sim.sh), and finds every PNG identical pixel for pixel and every
printed line the same: the table of scenes (tests/scenes: each scene on the
four named screens, in both languages, upright and turned, many scenes to a
process) and the README's scenes (docs/screenshots/*.sim, as
tools/screenshots.sh plays them).

    same_screenshots.py --reference QUARN_SIM --candidate SIM [--wrap=WORDS]
                        [--scenes DIR] [--table DIR] [--screens NAME,...]
"""
import argparse
import concurrent.futures
import glob
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "docs", "screenshots")
TABLE = os.path.join(HERE, "..", "scenes")
sys.path.insert(0, TABLE)
import scenes as scene_table  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import grey_png  # noqa: E402


def runs(scenes):
    """(name, size, language, script text with @PNG@/@IMAGE@ left in)."""
    for scene in sorted(glob.glob(os.path.join(scenes, "*.sim"))):
        name = os.path.basename(scene)[:-4]
        with open(scene, encoding="utf-8") as f:
            text = f.read()
        sizes = langs = None
        for ln in text.splitlines():
            if ln.startswith("# sizes:"):
                sizes = ln.split(":", 1)[1].split()
            if ln.startswith("# languages:"):
                langs = ln.split(":", 1)[1].split()
        for size in sizes or ["600x800", "1072x1448"]:
            for lang in langs or ["en", "ru"]:
                yield name, size, lang, text


def run_in(argv, folder, script, extra=()):
    """Plays a script in folder (its root inside); gives the exit status,
    the output with the folder's path as DIR, the messages and the PNGs
    written there."""
    os.makedirs(os.path.join(folder, "root"))
    p = subprocess.run(argv + ["--check-panel", *extra, "--root", os.path.join(folder, "root"),
                               "-"], input=script.encode(), capture_output=True, timeout=900)
    pngs = sorted(f for f in os.listdir(folder) if f.endswith(".png"))
    return p.returncode, p.stdout.decode("utf-8", "replace").replace(folder, "DIR"), \
        p.stderr.decode("utf-8", "replace"), pngs


def play(argv, work, run):
    """One README scene in a process of its own: they end with the exit
    event, whose settings the next start would read."""
    name, size, lang, text = run
    folder = os.path.join(work, f"{name}-{size}-{lang}")
    w, h = size.split("x")
    script = f"screen {w} {h}\nlanguage {lang}\n" + text.replace(
        "@PNG@", os.path.join(folder, "panel.png")).replace(
        "@IMAGE@", os.path.join(folder, "image.png"))
    return run_in(argv, folder, script)


def play_batch(argv, work, table, screen, lang):
    """Every scene of the table on one screen in one language, in one process."""
    folder = os.path.join(work, f"table-{screen}-{lang}")
    script, _ = scene_table.batch_script(table, lang, folder)
    return run_in(argv, folder, script, ["--screen", screen])


def compare(label, ref_dir, got_dir, ref, got):
    """Faults of one run, as lines; none when the two agree."""
    faults = []
    if ref[0] != 0:
        return [f"{label}: the reference failed ({ref[0]}): {ref[2].strip()}"]
    if got[:3] != ref[:3]:
        faults.append(f"{label}: exit status, output or messages differ"
                      f" ({got[0]}: {got[2].strip()})")
    if not ref[3]:
        faults.append(f"{label}: the scene wrote no PNG")
    if got[3] != ref[3]:
        faults.append(f"{label}: PNGs {got[3]} instead of {ref[3]}")
    for png in ref[3]:
        a, b = os.path.join(ref_dir, png), os.path.join(got_dir, png)
        if not os.path.exists(b):
            continue
        with open(a, "rb") as fa, open(b, "rb") as fb:
            if fa.read() == fb.read():
                continue
        (wa, ha, pa), (wb, hb, pb) = grey_png.read_grey_file(a), grey_png.read_grey_file(b)
        if (wa, ha) != (wb, hb):
            faults.append(f"{label}/{png}: {wb}x{hb} instead of {wa}x{ha}")
        elif pa != pb:
            diff = [i for i in range(len(pa)) if pa[i] != pb[i]]
            x, y = diff[0] % wa, diff[0] // wa
            faults.append(f"{label}/{png}: {len(diff)} pixels differ, the first at ({x}, {y}):"
                          f" {pb[diff[0]]} instead of {pa[diff[0]]}")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--reference", required=True, help="quarn-sim of the PC")
    ap.add_argument("--candidate", required=True, help="the sim to check")
    ap.add_argument("--wrap", default="", help="words before the candidate, comma-separated")
    ap.add_argument("--scenes", default=SCENES, help="the README's scenes")
    ap.add_argument("--table", default=TABLE, help="the table of scenes")
    ap.add_argument("--screens", default=",".join(scene_table.SCREENS),
                    help="the named screens to play the table on, comma-separated")
    args = ap.parse_args()
    screens = [n for n in args.screens.split(",") if n]
    if not screens or any(n not in scene_table.SCREENS for n in screens):
        print(f"same_screenshots: --screens takes names of {', '.join(scene_table.SCREENS)}",
              file=sys.stderr)
        return 2
    wrap = [w for w in args.wrap.split(",") if w]
    readme_runs = list(runs(args.scenes))
    table = scene_table.table(args.table)
    if not readme_runs or not table:
        print(f"same_screenshots: no scene in {args.scenes if not readme_runs else args.table}",
              file=sys.stderr)
        return 2
    batches = [(screen, lang) for screen in screens
               for lang in scene_table.LANGUAGES]
    faults = []
    with tempfile.TemporaryDirectory() as work:
        ref_work, got_work = os.path.join(work, "ref"), os.path.join(work, "got")
        jobs = []  # (label, expected PNGs or None, reference, candidate)
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            # The batches first: they are the long ones.
            for screen, lang in batches:
                _, pngs = scene_table.batch_script(table, lang, "")
                jobs.append((f"table-{screen}-{lang}", sorted(pngs),
                             pool.submit(play_batch, [args.reference], ref_work, table, screen,
                                         lang),
                             pool.submit(play_batch, wrap + [args.candidate], got_work, table,
                                         screen, lang)))
            for r in readme_runs:
                jobs.append((f"{r[0]}-{r[1]}-{r[2]}", None,
                             pool.submit(play, [args.reference], ref_work, r),
                             pool.submit(play, wrap + [args.candidate], got_work, r)))
            compared = 0
            for label, want, ref, got in jobs:
                ref, got = ref.result(), got.result()
                if want is not None and ref[0] == 0 and ref[3] != want:
                    missing = sorted(set(want) - set(ref[3]))
                    faults.append(f"{label}: the reference wrote no {', '.join(missing[:5])}")
                faults += compare(label, os.path.join(ref_work, label),
                                  os.path.join(got_work, label), ref, got)
                compared += len(ref[3])
    for f in faults:
        print("same_screenshots: " + f, file=sys.stderr)
    if faults:
        return 1
    in_table = len(table) * len(batches) * len(scene_table.WAYS_UP)
    print(f"same_screenshots: {in_table} scenes of the table ({len(table)} scenes on"
          f" {len(screens)} screens, in {len(scene_table.LANGUAGES)} languages,"
          f" {len(scene_table.WAYS_UP)} ways up) and {len(readme_runs)} runs of the README's"
          f" scenes; all {compared} PNGs the same pixel for pixel")
    return 0


if __name__ == "__main__":
    sys.exit(main())
