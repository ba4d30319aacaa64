#!/usr/bin/python3
"""Runs Orca, Debian's /usr/bin/orca, for one test session: the same
program, without its one-screen-reader-per-user check. Orca refuses to start
while any other process named orca runs for the user, and tests that run
side by side, each in a session of its own, would stop each other; each
session here has its own accessibility bus and settings, so they cannot
meet. Its process keeps the name python3, so it stops no other Orca either.

  run_orca.py ORCA-OPTIONS...
"""
import importlib.machinery
import importlib.util
import sys

loader = importlib.machinery.SourceFileLoader("orca_launcher", "/usr/bin/orca")
found = importlib.util.spec_from_loader("orca_launcher", loader)
launcher = importlib.util.module_from_spec(found)
loader.exec_module(launcher)
launcher.otherOrcas = lambda: []
launcher.setProcessName = lambda name: None
sys.argv[0] = "orca"
sys.exit(launcher.main())
