#!/usr/bin/python3
"""orvessa-convert texture --solve when it cannot solve: each case's exit
code and message, and nothing written (the textures.json given to --into
byte for byte as before, no .wcs beside the picture, no temporary folder
left behind, no helper of the solver left running).

The solvers that misbehave are small shell scripts written here: one that
is killed, one that never ends, one that fails, one that finds nothing.
The real solve-field serves the cases decided before it runs (no index,
no index for the scale).

  test_solve_failures.py ORVESSA_CONVERT
Exit 0 all well, 1 a case failed, 77 solve-field is not installed.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

from PIL import Image

# How long the solver that never ends may run: the check is that it is
# ended at that limit, so it is short.
LIMIT_S = "1"


def main():
    convert = os.path.abspath(sys.argv[1])
    if shutil.which("solve-field") is None or not os.path.exists("/etc/astrometry.cfg"):
        print("solve_failures: SKIPPED: solve-field (astrometry.net) is not installed", file=sys.stderr)
        return 77
    work = tempfile.mkdtemp(prefix="orvessa-solve-failures-")
    try:
        return run_cases(convert, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def script(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, stat.S_IRWXU)
    return path


def process_ended(pid):
    """Gone, or a zombie waiting for init: killed either way."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


def run_cases(convert, work):
    tools = os.path.join(work, "tools")
    os.makedirs(tools)
    helper_pid = os.path.join(work, "helper.pid")
    killed = script(tools, "killed-solver", "kill -KILL $$")
    # A helper in the background and the solver waiting on it: both must go.
    endless = script(tools, "endless-solver", f"sleep 600 &\necho $! > {helper_pid}\nwait")
    failing = script(tools, "failing-solver", "echo 'reading the picture'\necho 'ERROR: no such index' >&2\nexit 2")
    fruitless = script(tools, "fruitless-solver", "echo 'Did not solve (or no WCS file was written).'")
    empty_index = os.path.join(work, "no-index")
    os.makedirs(empty_index)
    config = os.path.join(work, "astrometry.cfg")
    with open(config, "w") as f:
        f.write(f"add_path {empty_index}\nautoindex\n")

    width = ["--field-width", "5"]
    not_installed = "is not installed: install the package astrometry.net, with the index packages"
    # name, options after the picture, environment changes, exit code, the message's words
    cases = [
        ("solver not on PATH", width, {"PATH": "/nonexistent"}, 69, "the plate solver solve-field " + not_installed),
        ("solver named, not there", width + ["--solver", os.path.join(work, "absent")], {}, 69,
         "the plate solver " + os.path.join(work, "absent") + " " + not_installed),
        ("no index installed", width + ["--solver-config", config], {}, 69,
         "no astrometry.net index is installed (the solver looks in the folders that " + config +
         " names): install the index packages astrometry-data-tycho2-08, astrometry-data-tycho2-09 and "
         "astrometry-data-tycho2-10-19"),
        ("no index for the scale", ["--field-width", "0.05"], {}, 65, "no index for a field 0.05° wide"),
        ("no index for the scale by --scale", ["--scale", "0.2"], {}, 65, "no index for a field 0.00356° wide"),
        ("solver killed", width + ["--solver", killed], {}, 69, "the solver stopped (signal 9)"),
        ("time limit", width + ["--solver", endless, "--time-limit", LIMIT_S], {}, 75,
         "no solution within the time limit of 1 s"),
        ("solver fails", width + ["--solver", failing], {}, 69, "the solver failed (exit 2): ERROR: no such index"),
        ("no solution", width + ["--solver", fruitless], {}, 65, "the solver found no solution"),
        ("no solution, no hint", ["--solver", fruitless], {}, 65, "give the field width or the scale"),
        ("unreadable picture", width, {}, 65, "cannot read the picture's size"),
        ("no picture", width, {}, 65, "no such file"),
        ("width and scale", ["--field-width", "5", "--scale", "20"], {}, 64, "one of them"),
        ("radius without position", width + ["--radius", "3"], {}, 64, "--radius applies to a position (--near)"),
        ("position off the sky", width + ["--near", "10", "95"], {}, 64, "--near's declination is from -90 to 90"),
        ("hint without --solve", None, {}, 64, "apply to solving a picture (--solve)"),
        ("position with one value", width + ["--near", "10"], {}, 64, "option '--near' needs two values"),
        ("position not a number", width + ["--near", "10", "north"], {}, 2,
         "--near's declination: 'north' is not a valid floating point value."),
        ("focal length alone", ["--focal-length", "400"], {}, 64, "--focal-length and --pixel-size go together"),
        ("time limit not positive", width + ["--time-limit", "0"], {}, 64, "--time-limit is above 0 and at most 86400, not 0"),
    ]
    failures = []
    for name, options, env_changes, code, words in cases:
        folder = os.path.join(work, name.replace(" ", "-"))
        temp = os.path.join(folder, "tmp")
        os.makedirs(temp)
        picture = os.path.join(folder, "field.png")
        if name == "unreadable picture":
            with open(picture, "w") as f:
                f.write("not a picture\n")
        elif name != "no picture":
            Image.new("RGB", (64, 48)).save(picture)
        textures = os.path.join(folder, "textures.json")
        with open(textures, "w") as f:
            f.write('{"shortName": "mine", "subTiles": []}\n')
        before = sorted(os.listdir(folder))
        env = dict(os.environ, TMPDIR=temp, LC_ALL="C", **env_changes)
        command = [convert, "texture"] + (["--solve", picture] + options if options is not None else width)
        run = subprocess.run(command + ["--into", textures], capture_output=True, text=True, env=env)
        last = run.stderr.strip().splitlines()[-1] if run.stderr.strip() else ""
        problems = []
        if run.returncode != code:
            problems.append(f"exit {run.returncode}, expected {code}")
        # The window shows the last line; a usage error is followed by the
        # pointer to --help.
        shown = run.stderr if code in (2, 64) else last
        if words not in shown:
            problems.append(f"{shown!r} lacks {words!r}")
        if run.stdout:
            problems.append(f"wrote {run.stdout!r}")
        with open(textures) as f:
            if f.read() != '{"shortName": "mine", "subTiles": []}\n':
                problems.append("textures.json changed")
        if sorted(os.listdir(folder)) != before:
            problems.append(f"files beside the picture: {sorted(os.listdir(folder))}, before {before}")
        if os.listdir(temp):
            problems.append(f"left in the temporary folder: {os.listdir(temp)}")
        if name == "time limit":
            with open(helper_pid) as f:
                pid = int(f.read())
            if not process_ended(pid):
                problems.append(f"the solver's helper {pid} still runs")
                os.kill(pid, 9)
        print(f"{name}: {'ok' if not problems else '; '.join(problems)}")
        if problems:
            failures.append(name)
    if failures:
        print(f"solve_failures: FAIL: {', '.join(failures)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
