#!/usr/bin/python3
"""--install into the real client's folders keeps Stellarium's own pictures.

A private user folder (STEL_USERDIR, which Stellarium reads as its own user
folder) gets a picture beside M42's with `orvessa-convert texture
--install`; Stellarium then draws, in one view, M42's built-in picture and
the user's picture:

  restart   Stellarium started after the install: both drawn; then Ctrl+I
            pressed in its window (which reloads the pictures): both still
  removed   started after `--remove`: M42's drawn, the user's gone
  ctrl+i    then, while it runs, the install once more and Ctrl+I: both drawn

Stellarium's GUI stays shown (its bars hidden, as the pointer is away from
the edges): with it hidden, Ctrl+I does not reload.

A level is the mean grey of the screenshot inside a picture's corners as
projected on the screen; the sky around them is black (no stars, no Milky
Way), so a drawn picture is a level far above nothing.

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
# The user's picture, east of M42's, and the view that holds both.
USER_CENTRE = (88.6, -5.7)
VIEW_CENTRE, VIEW_FOV = (86.0, -5.7), 7.0
# A drawn picture is brighter than this (0..255): M42's is 28, the user's
# 126 in 0.22.
MIN_DRAWN_LEVEL = 15.0
# No picture of the user's: what is below it, a wide built-in picture of
# Orion's, reads 6.7.
MAX_EMPTY_LEVEL = 10.0


def level(shot, corners, centre, fov_deg):
    wcs = render.screen_wcs(centre, fov_deg)
    points = render.to_screen(wcs, corners)
    mask = render.inside_polygon(points, shot.shape[:2])
    return float(shot[mask].mean())


def start(work, user, name):
    """Stellarium started on the view, taking a screenshot every 0.25 s."""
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
        f.write(render.startup_script(VIEW_CENTRE, VIEW_FOV, shots).replace("core.setGuiVisible(false);", ""))
    xvfb = render.Xvfb(run)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND"))}
    env.update(DISPLAY=xvfb.display, LIBGL_ALWAYS_SOFTWARE="1", HOME=home, XDG_RUNTIME_DIR=runtime, LC_ALL="C",
               STEL_USERDIR=user)
    log = open(os.path.join(run, "stellarium.log"), "w")
    process = subprocess.Popen(["stellarium", "--startup-script", script], env=env, stdout=log,
                               stderr=subprocess.STDOUT)
    return process, xvfb, shots, run


def stop(process, xvfb):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    xvfb.stop()


def steady_from(process, shots, index, deadline, accept=lambda shot: True):
    """The first screenshot from number `index` on that STEADY_SHOTS - 1
    before it equal and that `accept` takes, with the number after it; None
    if Stellarium ends or the deadline passes."""
    previous, same = None, 0
    while time.monotonic() < deadline:
        path = os.path.join(shots, f"shot-{index}.png")
        following = os.path.join(shots, f"shot-{index + 1}.png")
        if not os.path.exists(following):
            if process.poll() is not None:
                return None, index
            time.sleep(0.05)
            continue
        shot = np.asarray(render.Image.open(path).convert("RGB"))
        index += 1
        if previous is not None and np.array_equal(shot, previous) and shot.max() > 0:
            same += 1
            if same >= render.STEADY_SHOTS - 1 and accept(shot):
                return shot, index
        else:
            same = 0
        previous = shot
    return None, index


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
    header = render.solution_header(240, 160, USER_CENTRE[0], USER_CENTRE[1], 0.75 / 240, 0, False)
    solution = os.path.join(work, "mine.wcs")
    render.write_wcs(header, solution)
    user_corners = render.astropy_corners(header)
    install = ["--wcs", solution, "--image", picture, "--install", "--json"]

    failures, figures = [], []
    def levels(shot):
        return level(shot, M42_CORNERS, VIEW_CENTRE, VIEW_FOV), level(shot, user_corners, VIEW_CENTRE, VIEW_FOV)
    def check(name, shot, user_drawn):
        if shot is None:
            failures.append(f"{name}: no steady view within {render.STEADY_DEADLINE_S} s")
            return
        m42, mine = levels(shot)
        figures.append(f"{name}: M42 {m42:.1f}, user's {mine:.1f}")
        render.Image.fromarray(shot).save(os.path.join(work, name + ".png"))
        if m42 < MIN_DRAWN_LEVEL:
            failures.append(f"{name}: M42's level {m42:.1f}, not drawn")
        if user_drawn and mine < MIN_DRAWN_LEVEL:
            failures.append(f"{name}: the user's level {mine:.1f}, not drawn")
        if not user_drawn and mine > MAX_EMPTY_LEVEL:
            failures.append(f"{name}: the user's level {mine:.1f}, drawn after --remove")

    def press_ctrl_i(xvfb):
        env = dict(os.environ, DISPLAY=xvfb.display)
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Stellarium "], env=env,
                                capture_output=True, text=True, timeout=60).stdout.split()
        if not window:
            render.fail("no Stellarium window to press Ctrl+I in")
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0], "key", "ctrl+i"], env=env, check=True,
                       timeout=60)

    print("install:", convert(args.convert, user, *install).strip())
    process, xvfb, shots, run = start(work, user, "restart")
    try:
        deadline = time.monotonic() + render.STEADY_DEADLINE_S
        shot, index = steady_from(process, shots, 1000, deadline)
        check("restart", shot, True)
        if shot is not None:
            press_ctrl_i(xvfb)
            # The reload fades the pictures out and in again: the next steady
            # view begins past a few screenshots taken after the key.
            shot, _ = steady_from(process, shots, index + 8, deadline)
            check("restart, ctrl+i", shot, True)
    finally:
        stop(process, xvfb)

    convert(args.convert, user, "--remove", "mine")
    process, xvfb, shots, run = start(work, user, "removed")
    try:
        deadline = time.monotonic() + render.STEADY_DEADLINE_S
        shot, index = steady_from(process, shots, 1000, deadline)
        check("removed", shot, False)
        if shot is not None:
            convert(args.convert, user, *install)
            press_ctrl_i(xvfb)
            shot, _ = steady_from(process, shots, index, deadline, lambda s: levels(s)[1] >= MIN_DRAWN_LEVEL)
            check("installed while running, ctrl+i", shot, True)
    finally:
        stop(process, xvfb)

    print("levels:", "; ".join(figures))
    if failures:
        render.fail("; ".join(failures) + f" (screenshots in {work})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
