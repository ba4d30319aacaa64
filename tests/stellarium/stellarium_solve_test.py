#!/usr/bin/python3
"""Pictures without a solution, solved offline: Stellarium 0.22 draws a star
field under Xvfb, and `orvessa-convert texture --solve` finds it.

Stellarium renders each field with a gnomonic view at J2000 (no nutation,
no aberration, no ground, atmosphere, labels, planets, nebulae or Milky
Way; stars steady), centred where the view is asked for. That view is known
exactly: its field spans the window's smaller side, north is up, east left
(the render test checks the same model against Stellarium's drawing of a
texture). The screenshot is then the picture, as it is or turned or
mirrored by whole pixels, which moves each corner to a known corner of the
view. The tool solves it with a hint (a field width, a scale, a position),
writes the entry with --into, and the entry's corners must lie where the
view puts them, each at the right textureCoords (one quad, or the quads of
a mesh, counterclockwise on the sky); the .wcs stays beside the picture.
Then Stellarium, its own stars off, draws the mirrored picture's entry in
the view it was taken from: that must be the original screenshot again.

  width          the view as drawn, the field width given
  scale-near     a second field, the scale and a position with a radius
  mirrored       the first field flipped left-right, width and position
  turned         the second field turned a quarter (counterclockwise), focal
                 length and pixel size
  fits-keywords  the first field as a FITS image (rows from the bottom) with
                 FOCALLEN, XPIXSZ, RA and DEC, and no hint on the command line

Exit 0 all well, 1 a check failed, 77 no X server could be started or
solve-field is not installed.
"""

import argparse
import configparser
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

# The render test's view, Xvfb and steady screenshots, without writing its
# byte code into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stellarium_render_test as rt  # noqa: E402

# A wider window than the render test's: more stars for the solver, and a
# finer pixel for the check.
rt.SCREEN_W, rt.SCREEN_H = 800, 600

# The corners must lie within this many of the picture's own pixels of the
# view's. Stellarium draws each star as a sprite at its catalogue place, the
# solver finds its centroid to a fraction of a pixel, and its fit is
# extrapolated to the corners, at most one picture diagonal from the stars
# that fix it (measured: 0.15 pixel at most); one pixel holds that with room.
MAX_CORNER_ERROR_PX = 1.0

# The camera of the focal-length hints: a common 3.76 um sensor.
PIXEL_UM = 3.76

# Drawn back by Stellarium, the solved picture must match the screenshot it
# came from this well (Pearson's r; measured 1.000, as the texture lands on
# the screen's pixels one for one), and better than that screenshot moved
# by this many pixels (0.85: its stars are sprites a few pixels wide).
MIN_DRAWN_BACK_R = 0.95
MAX_DRAWN_SHIFT_PX = 2

# Each solve, with its hint, takes a few seconds on an idle machine.
SOLVE_TIME_LIMIT_S = 90

# The fields: centre (J2000 degrees) and field of view (the window's
# smaller side, degrees). Rich in stars of magnitude 4 to 9, away from
# the brightest nebulae.
FIELDS = {
    "taurus": ((66.0, 17.0), 4.0),
    "ursa-major": ((178.0, 50.0), 6.0),
}


def fail(message):
    print(f"stellarium_solve_test: FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def star_config(path, shots):
    """The render test's clean view, with the stars drawn, steady and
    unlabelled."""
    rt.write_config(path, shots)
    config = configparser.ConfigParser(interpolation=None)
    config.optionxform = str
    config.read(path)
    config.set("astro", "flag_stars", "true")
    config.set("astro", "flag_star_name", "false")
    config.set("astro", "flag_nebula", "false")
    config.set("astro", "flag_planets", "false")
    config.set("stars", "flag_star_twinkle", "false")
    config.set("stars", "labels_amount", "0")
    with open(path, "w") as f:
        config.write(f)


def render_field(work, centre, fov):
    """Stellarium's steady screenshot of the sky at `centre`, `fov` high."""
    user = os.path.join(work, "user")
    shots = os.path.join(work, "shots")
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "runtime")
    os.makedirs(user)
    os.makedirs(shots)
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    star_config(os.path.join(user, "config.ini"), shots)
    script = os.path.join(work, "view.ssc")
    with open(script, "w") as f:
        f.write(rt.startup_script(centre, fov, shots).replace(
            "core.setGuiVisible(false);",
            # Stars only: no nebula pictures (the sky layers), no labels.
            "core.setGuiVisible(false);\nStelSkyLayerMgr.setFlagShow(false);\nConstellationMgr.setFlagLabels(false);"))
    xvfb = rt.Xvfb(work)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND"))}
    env.update(DISPLAY=xvfb.display, LIBGL_ALWAYS_SOFTWARE="1", HOME=home, XDG_RUNTIME_DIR=runtime, LC_ALL="C")
    with open(os.path.join(work, "stellarium.log"), "w") as log:
        stellarium = subprocess.Popen(["stellarium", "--user-dir", user, "--startup-script", script],
                                      env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            shot = rt.steady_screenshot(stellarium, shots, time.monotonic() + rt.STEADY_DEADLINE_S)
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
        fail(f"Stellarium drew no steady view of {centre} within {rt.STEADY_DEADLINE_S} s (logs in {work})")
    return shot


# ---------------------------------------------------------------------------
# Where the picture's corners lie.

def view_sky(wcs, x_edge, y_edge):
    """The sky at a point of the screenshot given in edge coordinates (0 at
    the left and top edges, x right, y down)."""
    x0 = x_edge - 0.5
    y0 = rt.SCREEN_H - 0.5 - y_edge
    ra, dec = wcs.all_pix2world([[x0, y0]], 0)[0]
    return float(ra) % 360, float(dec)


# Each kind of picture: its pixels from the screenshot's, and a point of the
# picture (edge coordinates, picture width w and height h) back to the
# screenshot.
TRANSFORMS = {
    "as drawn": (lambda shot: shot, lambda x, y, w, h: (x, y)),
    "mirrored": (lambda shot: np.ascontiguousarray(shot[:, ::-1]), lambda x, y, w, h: (w - x, y)),
    # np.rot90: picture[i, j] = shot[j, W - 1 - i]; W is the picture's height.
    "turned": (lambda shot: np.ascontiguousarray(np.rot90(shot)), lambda x, y, w, h: (h - y, x)),
}


def expected_entry(wcs, kind, width, height):
    """worldCoords and textureCoords that the entry must hold: the picture's
    outer corners BL, BR, TR, TL on the sky, in Stellarium's winding."""
    back = TRANSFORMS[kind][1]
    corners = np.array([view_sky(wcs, *back(x, y, width, height))
                        for x, y in ((0, height), (width, height), (width, 0), (0, 0))])
    texture = [[0, 0], [1, 0], [1, 1], [0, 1]]
    if not rt.counterclockwise_on_sky(corners):
        corners = corners[[1, 0, 3, 2]]
        texture = [[1, 0], [0, 0], [0, 1], [1, 1]]
    return corners, texture


def write_fits(path, pixels, centre, arcsec_per_px):
    """The picture as a grey FITS image, its first row the picture's bottom
    one (FITS counts rows upwards), with a capture program's keywords: the
    focal length and pixel size that give its scale, and where it points."""
    from astropy.io import fits
    grey = pixels.astype(np.float32).mean(axis=2)
    hdu = fits.PrimaryHDU(np.flipud(grey).astype(np.uint8))
    hdu.header["XPIXSZ"] = (PIXEL_UM, "[um] pixel size")
    hdu.header["FOCALLEN"] = (206.264806 * PIXEL_UM / arcsec_per_px, "[mm] focal length")
    hdu.header["RA"] = (centre[0] + 0.5, "[deg] pointing, roughly")
    hdu.header["DEC"] = (centre[1] - 0.5, "[deg] pointing, roughly")
    hdu.writeto(path, overwrite=True)


def separation_deg(a, b):
    ra1, dec1, ra2, dec2 = map(math.radians, (*a, *b))
    c = math.sin(dec1) * math.sin(dec2) + math.cos(dec1) * math.cos(dec2) * math.cos(ra1 - ra2)
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def field_width_deg(fov, wide_side, short_side):
    return 2 * math.degrees(math.atan(math.tan(math.radians(fov / 2)) * wide_side / short_side))


def draw_pictures(folder):
    W, H = rt.SCREEN_W, rt.SCREEN_H
    work = tempfile.mkdtemp(prefix="orvessa-fields-")
    try:
        for name, (centre, fov) in FIELDS.items():
            shot = render_field(os.path.join(work, name), centre, fov)
            Image.fromarray(shot).save(os.path.join(folder, f"{name}.png"))
            scale = math.degrees(math.tan(math.radians(fov / 2)) / (H / 2)) * 3600
            print(f"{name} {field_width_deg(fov, W, H):.4f} {scale:.4f} {centre[0]} {centre[1]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def grey(shot):
    return shot.astype(float).mean(axis=2)


def drawn_back(work, folder, textures, original, field):
    """Stellarium draws the mirrored picture's entry, as the tool wrote it,
    with its own stars off, in the view the picture was taken from: the
    drawing must be the original screenshot again, unmirrored and in place
    (its stars where Stellarium drew them), more alike it than the same
    drawing moved by MAX_DRAWN_SHIFT_PX or mirrored."""
    centre, fov = field
    nebulae = os.path.join(work, "drawn-back", "user", "nebulae", "default")
    os.makedirs(nebulae)
    shutil.copy(os.path.join(folder, "mirrored.png"), nebulae)
    with open(textures) as f:
        entries = [e for e in json.load(f)["subTiles"] if e["imageUrl"] == "mirrored.png"]
    shot = rt.render(os.path.join(work, "drawn-back"), entries, list(centre), fov)
    seen, truth = grey(shot), grey(original)
    # The window's edge may lie a pixel outside the picture's: compared
    # inside a margin.
    m = 8
    inner = (slice(m, -m), slice(m, -m))
    r = rt.correlation(seen[inner], truth[inner])
    moved = max(rt.correlation(seen[inner], np.roll(truth, shift, axis=axis)[inner])
                for shift in (-MAX_DRAWN_SHIFT_PX, MAX_DRAWN_SHIFT_PX) for axis in (0, 1))
    mirrored = rt.correlation(seen[inner], truth[:, ::-1][inner])
    print(f"drawn back: r {r:.3f}, moved {MAX_DRAWN_SHIFT_PX} px {moved:.3f}, mirrored {mirrored:.3f}")
    if r < MIN_DRAWN_BACK_R or r <= moved or r <= mirrored:
        return [f"drawn back: r {r:.3f} against the original (moved {moved:.3f}, mirrored {mirrored:.3f}); "
                f"screenshot in {work}/drawn-back"]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--convert", help="orvessa-convert")
    parser.add_argument("--work", help="the work folder (emptied first, kept after)")
    parser.add_argument("--pictures-only", metavar="FOLDER",
                        help="only draw the fields into FOLDER as FIELD.png, and print each one's name, width "
                        "(degrees), scale (arcseconds per pixel) and centre, for the benchmark")
    args = parser.parse_args()
    if args.pictures_only:
        draw_pictures(args.pictures_only)
        return
    if not args.convert:
        parser.error("--convert is needed")
    if shutil.which("solve-field") is None:
        print("stellarium_solve_test: SKIPPED: solve-field (astrometry.net) is not installed", file=sys.stderr)
        sys.exit(77)
    if args.work:
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(args.work)
        work = args.work
    else:
        work = tempfile.mkdtemp(prefix="orvessa-solve-")

    shots = {}
    for name, (centre, fov) in FIELDS.items():
        shots[name] = render_field(os.path.join(work, name), centre, fov)

    W, H = rt.SCREEN_W, rt.SCREEN_H
    taurus, ursa_major = FIELDS["taurus"], FIELDS["ursa-major"]
    width_taurus = field_width_deg(taurus[1], W, H)
    # The scale at the view's centre, in arcseconds per pixel.
    scale_ursa_major = math.degrees(math.tan(math.radians(ursa_major[1] / 2)) / (H / 2)) * 3600
    cases = [
        # name, field, kind, hint options
        ("width", "taurus", "as drawn", ["--field-width", f"{width_taurus * 1.1:.3f}"]),
        ("scale-near", "ursa-major", "as drawn",
         ["--scale", f"{scale_ursa_major * 0.9:.3f}",
          "--near", f"{ursa_major[0][0] + 1:.3f}", f"{ursa_major[0][1] - 1:.3f}", "--radius", "5"]),
        ("mirrored", "taurus", "mirrored",
         ["--field-width", f"{width_taurus:.3f}", "--near", f"{taurus[0][0]:.3f}", f"{taurus[0][1]:.3f}"]),
        # A camera of 3.76 um pixels at the focal length that gives the scale.
        ("turned", "ursa-major", "turned",
         ["--focal-length", f"{206.264806 * PIXEL_UM / scale_ursa_major:.2f}", "--pixel-size", f"{PIXEL_UM}"]),
        # A FITS picture with the camera's keywords and the pointing, no hint
        # given: rows from the bottom, as FITS stores them.
        ("fits-keywords", "taurus", "as drawn", []),
    ]
    folder = os.path.join(work, "pictures")
    os.makedirs(folder)
    textures = os.path.join(folder, "textures.json")
    failures = []
    for name, field, kind, hints in cases:
        centre, fov = FIELDS[field]
        pixels = TRANSFORMS[kind][0](shots[field])
        height, width = pixels.shape[:2]
        if name == "fits-keywords":
            picture = os.path.join(folder, f"{name}.fits")
            write_fits(picture, pixels, centre, math.degrees(math.tan(math.radians(fov / 2)) / (H / 2)) * 3600)
        else:
            picture = os.path.join(folder, f"{name}.png")
            Image.fromarray(pixels).save(picture)
        command = [os.path.abspath(args.convert), "texture", "--solve", picture, *hints, "--into", textures,
                   "--time-limit", str(SOLVE_TIME_LIMIT_S)]
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"{name}: exit {run.returncode}: {run.stderr.strip()}")
            continue
        if name == "fits-keywords":
            for words in ("the scale from the picture's FOCALLEN and XPIXSZ", "the position from the picture's RA and DEC"):
                if words not in run.stderr:
                    failures.append(f"{name}: the hints from its keywords were not taken ({words!r} not said)")
        if not os.path.isfile(os.path.join(folder, f"{name}.wcs")):
            failures.append(f"{name}: no {name}.wcs beside the picture")
        with open(textures) as f:
            entries = [e for e in json.load(f)["subTiles"] if e["imageUrl"] == os.path.basename(picture)]
        if len(entries) != 1:
            failures.append(f"{name}: {len(entries)} entries for {os.path.basename(picture)} in textures.json")
            continue
        entry = entries[0]
        wcs = rt.screen_wcs(list(centre), fov)
        corners, texture = expected_entry(wcs, kind, width, height)
        # One quad, or a mesh of them for a picture that one quad would
        # bend: the picture's corners are where a quad's textureCoords are
        # (0,0), (1,0), (1,1), (0,1), and every quad runs counterclockwise.
        at = {}
        for sky, tex in zip(entry["worldCoords"], entry["textureCoords"]):
            if not rt.counterclockwise_on_sky(np.array(sky)):
                failures.append(f"{name}: a quad runs clockwise on the sky: {sky}")
            for point, t in zip(sky, tex):
                at[(float(t[0]), float(t[1]))] = point
        missing = [t for t in texture if (float(t[0]), float(t[1])) not in at]
        if missing:
            failures.append(f"{name}: no quad corner at the picture's corners {missing}")
            continue
        got = [at[(float(t[0]), float(t[1]))] for t in texture]
        scale_deg = math.degrees(math.tan(math.radians(fov / 2)) / (H / 2))
        errors = [separation_deg(g, c) / scale_deg for g, c in zip(got, corners)]
        print(f"{name}: {len(entry['worldCoords'])} quads, corner errors {[round(e, 2) for e in errors]} px")
        if max(errors) > MAX_CORNER_ERROR_PX:
            failures.append(f"{name}: corners {got}, expected {corners.round(4).tolist()} "
                            f"({max(errors):.2f} px off)")
    if not failures:
        failures += drawn_back(work, folder, textures, shots["taurus"], taurus)
    if failures:
        fail("; ".join(failures) + f" (pictures and logs in {work})")
    print("stellarium_solve_test: every picture solved where its view was, and drawn back in place")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
