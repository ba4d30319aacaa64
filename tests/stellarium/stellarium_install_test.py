#!/usr/bin/python3
"""--install into the real client's folders keeps Stellarium's own pictures.

A private user folder (STEL_USERDIR, which Stellarium reads as its own user
folder) gets a picture with `orvessa-convert texture --install`; Stellarium
0.22 then draws, each in a run of its own (so after a restart), M42's
built-in picture and the user's picture. After `--remove`, M42's picture is
still drawn and the user's is gone. A level is the mean grey of the
screenshot inside the picture's corners as projected on the screen; the sky
around them is black (no stars, no Milky Way), so a drawn picture is a
level far above nothing.

Exit 0 all well, 1 a check failed, 77 no X server could be started.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stellarium_render_test as render  # noqa: E402

# M42's built-in entry (nebulae/default/textures.json of 0.22), its corners.
M42_CORNERS = [(86.083, -7.122), (82.8645, -7.5215), (82.4686, -4.3286), (85.6746, -3.9321)]
# The user's picture, away from every built-in one.
USER_CENTRE = (40.0, 60.0)
# A drawn picture is brighter than this (0..255): M42's is 28, the user's
# 126 in 0.22.
MIN_DRAWN_LEVEL = 15.0
# No picture: the sky's own faint level (2.4 at the user's place), at most this.
MAX_EMPTY_LEVEL = 5.0


def level(shot, corners, centre, fov_deg):
    wcs = render.screen_wcs(centre, fov_deg)
    points = render.to_screen(wcs, corners)
    mask = render.inside_polygon(points, shot.shape[:2])
    return float(shot[mask].mean())


def shoot(work, user, name, centre, fov_deg):
    """Stellarium's steady screenshot of the sky at `centre`, in a run of its own."""
    run = os.path.join(work, name)
    shots = os.path.join(run, "shots")
    home = os.path.join(run, "home")
    runtime = os.path.join(run, "runtime")
    os.makedirs(shots)
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    render.write_config(os.path.join(user, "config.ini"), shots)
    script = os.path.join(run, "view.ssc")
    with open(script, "w") as f:
        f.write(render.startup_script(centre, fov_deg, shots))
    xvfb = render.Xvfb(run)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND"))}
    env.update(DISPLAY=xvfb.display, LIBGL_ALWAYS_SOFTWARE="1", HOME=home, XDG_RUNTIME_DIR=runtime, LC_ALL="C",
               STEL_USERDIR=user)
    log = open(os.path.join(run, "stellarium.log"), "w")
    stellarium = subprocess.Popen(["stellarium", "--startup-script", script], env=env, stdout=log,
                                  stderr=subprocess.STDOUT)
    try:
        shot = render.steady_screenshot(stellarium, shots, time.monotonic() + render.STEADY_DEADLINE_S)
    finally:
        if stellarium.poll() is None:
            stellarium.terminate()
            try:
                stellarium.wait(10)
            except subprocess.TimeoutExpired:
                stellarium.kill()
                stellarium.wait()
        xvfb.stop()
    if shot is None:
        render.fail(f"Stellarium drew no steady view of {name} within {render.STEADY_DEADLINE_S} s (logs in {run})")
    return shot


def convert(tool, user, *arguments):
    env = dict(os.environ, STEL_USERDIR=user, LC_ALL="C")
    done = subprocess.run([tool, "texture", *arguments], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        render.fail(f"orvessa-convert texture {' '.join(arguments)}: exit {done.returncode}: {done.stderr}")
    return done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--convert", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    user = os.path.join(work, "user")
    os.makedirs(user)

    picture = os.path.join(work, "mine.png")
    render.make_picture(picture)
    header = render.solution_header(240, 160, USER_CENTRE[0], USER_CENTRE[1], 0.5 / 160, 0, False)
    solution = os.path.join(work, "mine.wcs")
    render.write_wcs(header, solution)
    user_corners = render.astropy_corners(header)
    said = convert(args.convert, user, "--wcs", solution, "--image", picture, "--install", "--json")
    print("install:", said.strip())

    failures, figures = [], []
    def check(name, shot, corners, centre, fov, drawn):
        value = level(shot, corners, centre, fov)
        figures.append(f"{name} {value:.1f}")
        if drawn and value < MIN_DRAWN_LEVEL:
            failures.append(f"{name}: level {value:.1f}, not drawn")
        if not drawn and value > MAX_EMPTY_LEVEL:
            failures.append(f"{name}: level {value:.1f}, drawn after --remove")

    m42 = (84.27, -5.73)
    check("M42 after --install", shoot(work, user, "m42-installed", m42, 2.0), M42_CORNERS, m42, 2.0, True)
    check("user's picture", shoot(work, user, "mine-installed", USER_CENTRE, 1.0), user_corners, USER_CENTRE, 1.0, True)
    convert(args.convert, user, "--remove", "mine")
    check("M42 after --remove", shoot(work, user, "m42-removed", m42, 2.0), M42_CORNERS, m42, 2.0, True)
    check("user's picture after --remove", shoot(work, user, "mine-removed", USER_CENTRE, 1.0), user_corners,
          USER_CENTRE, 1.0, False)
    print("levels:", ", ".join(figures))
    if failures:
        render.fail("; ".join(failures) + f" (screenshots in {work})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
