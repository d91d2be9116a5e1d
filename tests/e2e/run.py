#!/usr/bin/env python3
"""Runs end-to-end test modules against a quarn-sim binary.

    run.py --sim PATH [--wrap=WORDS] [--reference QUARN_SIM] [--no-check-panel] MODULE...
"""
import argparse
import os
import sys
import unittest

sys.dont_write_bytecode = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", required=True)
    ap.add_argument("--no-check-panel", action="store_true")
    # Words put before the sim, e.g. an emulator for a cross build.
    ap.add_argument("--wrap", default="")
    # quarn-sim to compare the sim with (same_as_reference).
    ap.add_argument("--reference", default="")
    ap.add_argument("modules", nargs="+")
    args = ap.parse_args()
    os.environ["QUARN_SIM"] = os.path.abspath(args.sim)
    os.environ["QUARN_SIM_WRAP"] = args.wrap
    if args.reference:
        os.environ["QUARN_REFERENCE_SIM"] = os.path.abspath(args.reference)
    os.environ["QUARN_CHECK_PANEL"] = "0" if args.no_check_panel else "1"
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    suite = unittest.defaultTestLoader.loadTestsFromNames(args.modules)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
