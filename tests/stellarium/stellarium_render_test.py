#!/usr/bin/python3
"""Texture entries drawn by the real client, Stellarium 0.22, under Xvfb.

A picture with a plate solution becomes a textures.json entry; Stellarium
draws it in a private user folder, with a gnomonic view at J2000 (no
nutation, no aberration, no ground, atmosphere, stars or labels) and saves a
screenshot once three in a row agree. The screenshot must show the picture
inside its corners, projected from where astropy puts them, and the right
way round: it is compared with the picture reprojected onto the same
gnomonic screen by astropy.wcs. Four entries share one view, the first three
beside the first, moved on the sky:

  solution         the entry for the picture and its solution: drawn right
  mirrored         the picture flipped left-right with a solution of the other
                   parity that puts it on the same sky: drawn unmirrored
  clockwise        the first entry with its corners in the other winding:
                   Stellarium never draws it, and the check must say so
  mirrored-coords  the first entry with mirrored textureCoords: drawn
                   mirrored, and the check must say so

The last two prove that the check fails on a wrong entry. With --distorted
the solution is a 5-degree TAN-SIP one that one quad would bend, so the
tool's entries are meshes of quads, held to a stricter likeness. Entries come from
`orvessa-convert texture --wcs` when --convert names it (the first two added
to textures.json with --into), else from the corners that astropy gives.
The solution is a made-up TAN one, or the one --solution names; the picture,
an "F" that every mirror and turn changes, is made here.

Exit 0 all well, 1 a check failed, 77 no X server could be started.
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
from astropy.io import fits
from astropy.wcs import WCS
from PIL import Image

# Screen of the Stellarium window; its field of view spans the smaller side.
SCREEN_W, SCREEN_H = 640, 480
# Longest Stellarium may take to start and draw a steady view (it takes
# about 8 s on an idle machine, under 20 s with the machine loaded).
STEADY_DEADLINE_S = 100
# Consecutive identical screenshots that make a view steady: a texture fades
# in over several frames after it has loaded.
STEADY_SHOTS = 3

# How alike the screenshot and the reprojection must be (Pearson's r over the
# region around the projected corners), and by how much better than the
# reprojection of the mirrored picture.
MIN_CORRELATION = 0.9
MIN_MARGIN_OVER_MIRRORED = 0.3
# A region whose screenshot varies less than this (0..255 grey levels) holds
# nothing drawn.
MIN_DRAWN_STD = 4.0


def fail(message):
    print(f"stellarium_render_test: FAIL: {message}", file=sys.stderr)
    sys.exit(1)


# ---------------------------------------------------------------------------
# The test picture and its solution.

def make_picture(path, width=240, height=160):
    """A picture whose every mirror and turn looks different: an "F" with a
    red block under its arm and a brightening from left to right. No pixel
    is black, so the whole picture stands out from the black sky."""
    y, x = np.mgrid[0:height, 0:width]
    grey = (50 + 60 * x / (width - 1)).astype(np.uint8)
    rgb = np.stack([grey, grey, grey], axis=2)
    def box(x0, y0, x1, y1, colour):
        rgb[int(y0 * height):int(y1 * height), int(x0 * width):int(x1 * width)] = colour
    box(0.10, 0.10, 0.22, 0.90, (255, 255, 255))  # stem
    box(0.10, 0.10, 0.75, 0.28, (255, 255, 255))  # top arm
    box(0.10, 0.44, 0.55, 0.60, (255, 255, 255))  # middle arm
    box(0.62, 0.66, 0.85, 0.90, (230, 30, 30))    # block, bottom right
    Image.fromarray(rgb).save(path)


def solution_header(width, height, ra, dec, scale, rotation_deg, mirrored):
    """An astrometry.net-style header (rows counted from the top): TAN with
    a CD matrix turned by `rotation_deg` east of north, of either parity."""
    w = WCS(naxis=2)
    w.wcs.ctype = ["RA---TAN", "DEC--TAN"]
    w.wcs.crval = [ra, dec]
    w.wcs.crpix = [width / 2 + 0.5, height / 2 + 0.5]
    t = math.radians(rotation_deg)
    # Rows top-down: +y is south on an unturned, unmirrored picture; +x west.
    cd = np.array([[-math.cos(t), math.sin(t)], [math.sin(t), math.cos(t)]]) * scale
    cd = cd @ np.diag([1.0, -1.0])
    if mirrored:
        cd = cd @ np.diag([-1.0, 1.0])
    w.wcs.cd = cd
    w.wcs.radesys = "ICRS"
    header = w.to_header()
    header["IMAGEW"] = width
    header["IMAGEH"] = height
    return header


def distorted_header(width, height):
    """5 degrees wide, turned 17 degrees, the tangent point a sixth of the
    picture off its centre, with SIP distortion of a few pixels: one quad
    of its corners would bend it by several of its pixels."""
    h = solution_header(width, height, 150.0, 30.0, 5.0 / width, 17, False)
    h["CRPIX1"] -= width / 6
    h["CRPIX2"] += height / 6
    h["CTYPE1"], h["CTYPE2"] = "RA---TAN-SIP", "DEC--TAN-SIP"
    h["A_ORDER"] = h["B_ORDER"] = 2
    for key, value in (("A_2_0", 2e-5), ("A_0_2", -1e-5), ("A_1_1", 1.5e-5),
                       ("B_2_0", 1e-5), ("B_0_2", 2e-5), ("B_1_1", -1e-5)):
        h[key] = value
    return h


def mirrored_solution(header):
    """The solution of the picture flipped left-right: the same sky, the
    other parity (CD's first column, CRPIX1 and the SIP terms follow x)."""
    h = header.copy()
    width = h["IMAGEW"]
    h["CRPIX1"] = width + 1 - h["CRPIX1"]
    for key in ("CD1_1", "CD2_1", "PC1_1", "PC2_1"):
        if key in h:
            h[key] = -h[key]
    # x -> -x: A_pq and AP_pq change sign unless p is odd, B_pq and BP_pq
    # when p is odd.
    for key in list(h.keys()):
        for prefix, odd_flip in (("A_", False), ("AP_", False), ("B_", True), ("BP_", True)):
            if key.startswith(prefix) and key[len(prefix):].replace("_", "").isdigit() and "ORDER" not in key:
                p = int(key[len(prefix):].split("_")[0])
                flips = (p % 2 == 1) if odd_flip else (p % 2 == 0)
                if flips:
                    h[key] = -h[key]
    return h


def moved_solution(header, d_east_deg, d_north_deg):
    """The same solution with its tangent point moved on the sky."""
    h = header.copy()
    h["CRVAL2"] = h["CRVAL2"] + d_north_deg
    h["CRVAL1"] = (h["CRVAL1"] + d_east_deg / math.cos(math.radians(h["CRVAL2"]))) % 360
    return h


def write_wcs(header, path):
    fits.PrimaryHDU(header=header).writeto(path, overwrite=True)


# ---------------------------------------------------------------------------
# Entries.

def astropy_corners(header):
    """BL, BR, TR, TL of the displayed picture (rows from the top), at the
    outer pixel edges, as astropy puts them on the sky."""
    w = WCS(header, relax=True)
    width, height = header["IMAGEW"], header["IMAGEH"]
    pix = np.array([[0.5, height + 0.5], [width + 0.5, height + 0.5], [width + 0.5, 0.5], [0.5, 0.5]])
    return w.all_pix2world(pix, 1)


def counterclockwise_on_sky(corners):
    """Seen from inside the sphere, north up and east left."""
    ra0, dec0 = np.radians(corners.mean(axis=0))
    xs, ys = [], []
    for ra, dec in np.radians(corners):
        # Gnomonic east and north offsets; the screen's x runs west.
        cosc = math.sin(dec0) * math.sin(dec) + math.cos(dec0) * math.cos(dec) * math.cos(ra - ra0)
        east = math.cos(dec) * math.sin(ra - ra0) / cosc
        north = (math.cos(dec0) * math.sin(dec) - math.sin(dec0) * math.cos(dec) * math.cos(ra - ra0)) / cosc
        xs.append(-east)
        ys.append(north)
    area = sum(xs[i] * ys[(i + 1) % 4] - xs[(i + 1) % 4] * ys[i] for i in range(4))
    return area > 0


def astropy_entry(header, image_url):
    corners = astropy_corners(header)
    texture = [[0, 0], [1, 0], [1, 1], [0, 1]]
    if not counterclockwise_on_sky(corners):
        # Mirrored picture: swap left and right, keep the polygon's winding.
        corners = corners[[1, 0, 3, 2]]
        texture = [[1, 0], [0, 0], [0, 1], [1, 1]]
    return {
        "imageUrl": image_url,
        "worldCoords": [[[round(float(ra), 4), round(float(dec), 4)] for ra, dec in corners]],
        "textureCoords": [texture],
        "minResolution": 0.05,
        "maxBrightness": 13,
        "shortName": image_url,
    }


def tool_entry(convert, wcs_path, image, folder, into=None):
    """The tool's entry, run in the pictures' folder so that imageUrl is the
    picture's name as the tool writes it; with `into`, also added to that
    textures.json as --into adds it. Rows are counted from the top, as the
    pictures here are stored."""
    command = [os.path.abspath(convert), "texture", "--wcs", os.path.abspath(wcs_path), "--image", image, "--rows", "top-down"]
    for extra in ([], ["--into", into] if into else []):
        run = subprocess.run(command + extra, capture_output=True, text=True, cwd=folder)
        if run.returncode != 0:
            fail(f"{' '.join(command + extra)}: exit {run.returncode}: {run.stderr.strip()}")
        if not extra:
            entry = json.loads(run.stdout)
    return entry


def clockwise(entry):
    """Every quad (one, or each of a mesh) in the other winding."""
    e = json.loads(json.dumps(entry))
    e["worldCoords"] = [list(reversed(quad)) for quad in e["worldCoords"]]
    e["textureCoords"] = [list(reversed(quad)) for quad in e["textureCoords"]]
    return e


def mirrored_texture_coords(entry):
    """The picture's texture coordinates mirrored left-right in every quad."""
    e = json.loads(json.dumps(entry))
    e["textureCoords"] = [[[1 - u, v] for u, v in quad] for quad in e["textureCoords"]]
    return e


# ---------------------------------------------------------------------------
# The screen and the reprojection.

def screen_wcs(centre, fov_deg):
    """Stellarium's gnomonic view: the field of view spans the smaller side,
    north up, east left, centred on the window's middle."""
    w = WCS(naxis=2)
    w.wcs.ctype = ["RA---TAN", "DEC--TAN"]
    w.wcs.crval = centre
    w.wcs.crpix = [SCREEN_W / 2 + 0.5, SCREEN_H / 2 + 0.5]
    scale = math.degrees(math.tan(math.radians(fov_deg / 2))) / (min(SCREEN_W, SCREEN_H) / 2)
    w.wcs.cdelt = [-scale, scale]
    return w


def to_screen(wcs, sky):
    """Sky points to screen pixel positions (x right, y down, 0 at the
    first pixel's centre)."""
    x, y = wcs.all_world2pix(np.asarray(sky, dtype=float), 0).T
    return np.stack([x, SCREEN_H - 1 - y], axis=1)


def reprojected(picture, header, wcs):
    """The picture as the gnomonic screen shows it, in grey levels, black
    where it does not reach; nearest pixel."""
    grey = picture.astype(float).mean(axis=2)
    height, width = grey.shape
    ys, xs = np.mgrid[0:SCREEN_H, 0:SCREEN_W]
    sky = wcs.all_pix2world(np.stack([xs.ravel(), (SCREEN_H - 1 - ys).ravel()], axis=1), 0)
    # Rows from the top: FITS pixel y is the picture's row + 1.
    px = WCS(header, relax=True).all_world2pix(sky, 0)
    col = np.rint(px[:, 0]).astype(int)
    row = np.rint(px[:, 1]).astype(int)
    inside = (col >= 0) & (col < width) & (row >= 0) & (row < height)
    out = np.zeros(SCREEN_H * SCREEN_W)
    out[inside] = grey[row[inside], col[inside]]
    return out.reshape(SCREEN_H, SCREEN_W)


def inside_polygon(points, shape):
    """Pixels whose centres lie inside a convex polygon (either winding)."""
    ys, xs = np.mgrid[0:shape[0], 0:shape[1]]
    sides = []
    for i in range(len(points)):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
        sides.append((x1 - x0) * (ys - y0) - (y1 - y0) * (xs - x0))
    sides = np.array(sides)
    return np.all(sides >= 0, axis=0) | np.all(sides <= 0, axis=0)


def correlation(a, b):
    a = a - a.mean()
    b = b - b.mean()
    denominator = math.sqrt((a * a).sum() * (b * b).sum())
    return float((a * b).sum() / denominator) if denominator else 0.0


def judge(shot, picture, header, wcs):
    """'right', 'not drawn', 'mirrored' or another word for what the
    screenshot shows where the picture's corners project, and the figures."""
    # Where the picture's corners truly are, as astropy puts them: an entry
    # whose corners are off draws outside them or short of them.
    corners = to_screen(wcs, astropy_corners(header))
    x0, y0 = np.floor(corners.min(axis=0)).astype(int) - 6
    x1, y1 = np.ceil(corners.max(axis=0)).astype(int) + 6
    if x0 < 0 or y0 < 0 or x1 >= SCREEN_W or y1 >= SCREEN_H:
        return "off screen", {}
    region = (slice(y0, y1 + 1), slice(x0, x1 + 1))
    grey = shot.astype(float).mean(axis=2)
    # Compared well inside the corners, so that the outline, which a mirror
    # keeps, does not count; an edge's pixels are part picture, part sky.
    within = inside_polygon_grown(corners, grey.shape, -2.0)
    seen = grey[within]
    truth = reprojected(picture, header, wcs)[within]
    flipped = reprojected(picture[:, ::-1], header, wcs)[within]
    r_right, r_mirrored = correlation(seen, truth), correlation(seen, flipped)
    # Drawn outside the corners: lit pixels more than 2 pixels beyond them.
    lit = grey > 20
    stray = int((lit & ~inside_polygon_grown(corners, grey.shape, 2.0))[region].sum())
    # The picture has no black pixel: drawn up to its corners, every pixel
    # well inside them is lit.
    unlit = int((~lit & within).sum())
    figures = {"r": round(r_right, 3), "r_mirrored": round(r_mirrored, 3), "std": round(float(seen.std()), 1),
               "stray_pixels": stray, "unlit_pixels": unlit}
    if seen.std() < MIN_DRAWN_STD:
        return "not drawn", figures
    if stray > 0:
        return "drawn outside its corners", figures
    if unlit > 0:
        return "drawn short of its corners", figures
    if r_right >= MIN_CORRELATION and r_right - r_mirrored >= MIN_MARGIN_OVER_MIRRORED:
        return "right", figures
    if r_mirrored >= MIN_CORRELATION and r_mirrored - r_right >= MIN_MARGIN_OVER_MIRRORED:
        return "mirrored", figures
    return "unlike the picture", figures


def inside_polygon_grown(points, shape, pixels):
    """inside_polygon with each corner moved `pixels` away from the centre
    (towards it when negative)."""
    centre = points.mean(axis=0)
    grown = []
    for p in points:
        d = p - centre
        grown.append(p + d / np.linalg.norm(d) * pixels * math.sqrt(2))
    return inside_polygon(np.array(grown), shape)


# ---------------------------------------------------------------------------
# Stellarium.

def write_config(path, shots):
    """Stellarium's own defaults (a config.ini without the version line is
    thrown away), with what keeps the view clean and fixed."""
    config = configparser.ConfigParser(interpolation=None)
    config.optionxform = str
    config.read("/usr/share/stellarium/data/default_cfg.ini")
    settings = {
        "main": {"screenshot_dir": shots},
        "video": {"fullscreen": "false", "screen_w": str(SCREEN_W), "screen_h": str(SCREEN_H)},
        "projection": {"type": "ProjectionPerspective"},
        # Equatorial mount at J2000.0: the screen's up is the J2000 pole.
        "navigation": {"viewing_mode": "equator", "startup_time_mode": "Preset", "preset_sky_time": "2451545.0"},
        "astro": {"flag_nutation": "false", "flag_aberration": "false", "flag_stars": "false",
                  "flag_milky_way": "false", "flag_planets": "false", "flag_nebula_name": "false",
                  "flag_nebula_hints_proportional": "false"},
        "landscape": {"flag_landscape": "false", "flag_atmosphere": "false", "flag_fog": "false"},
        "viewing": {"flag_cardinal_points": "false"},
        "stars": {"flag_star_twinkle": "false"},
    }
    for section, values in settings.items():
        if not config.has_section(section):
            config.add_section(section)
        for key, value in values.items():
            config.set(section, key, value)
    # No plugin: some would go to the network for their catalogues.
    for key in config["plugins_load_at_startup"]:
        config.set("plugins_load_at_startup", key, "false")
    with open(path, "w") as f:
        config.write(f)


def startup_script(centre, fov_deg, shots):
    ra, dec = centre
    return f"""
core.setGuiVisible(false);
NebulaMgr.setFlagHints(false);
ZodiacalLight.setFlagShow(false);
core.moveToRaDecJ2000("{ra:.6f}", "{dec:.6f}", 0);
StelMovementMgr.zoomTo({fov_deg:.6f}, 0);
for (var i = 1000; i < 1400; i++) {{
  core.wait(0.25);
  core.screenshot("shot-" + i, false, "{shots}", true);
}}
core.quitStellarium();
"""


class Xvfb:
    def __init__(self, work):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN_W + 64}x{SCREEN_H + 64}x24",
             "-nolisten", "tcp"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(work, "xvfb.log"), "w"))
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.process.wait()
            print("stellarium_render_test: SKIPPED: Xvfb could not start", file=sys.stderr)
            sys.exit(77)
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait()


def steady_screenshot(process, shots, deadline):
    """The first screenshot that STEADY_SHOTS - 1 before it equal, once
    something is drawn; None if Stellarium ends or the deadline passes."""
    previous, same, index = None, 0, 1000
    while time.monotonic() < deadline:
        path = os.path.join(shots, f"shot-{index}.png")
        following = os.path.join(shots, f"shot-{index + 1}.png")
        # A screenshot is whole once the next one has been started.
        if not os.path.exists(following):
            if process.poll() is not None:
                return None
            time.sleep(0.05)
            continue
        shot = np.asarray(Image.open(path).convert("RGB"))
        index += 1
        if previous is not None and np.array_equal(shot, previous) and shot.max() > 0:
            same += 1
            if same >= STEADY_SHOTS - 1:
                return shot
        else:
            same = 0
        previous = shot
    return None


def render(work, entries, centre, fov_deg):
    """Stellarium's steady screenshot of the entries, whose pictures are in
    the user folder's nebulae/default already."""
    user = os.path.join(work, "user")
    shots = os.path.join(work, "shots")
    home = os.path.join(work, "home")
    nebulae = os.path.join(user, "nebulae", "default")
    os.makedirs(shots)
    os.makedirs(home)
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    # The user's file replaces the shipped one whole: only these entries,
    # added to what the tool's --into made, if it did.
    textures = os.path.join(nebulae, "textures.json")
    listed = {"shortName": "Orvessa test", "minResolution": 0.05, "alphaBlend": True, "subTiles": []}
    if os.path.exists(textures):
        with open(textures) as f:
            listed = json.load(f)
    urls = [e["imageUrl"] for e in listed["subTiles"]]
    listed["subTiles"] += [e for e in entries if e["imageUrl"] not in urls]
    with open(textures, "w") as f:
        json.dump(listed, f, indent=1)
    write_config(os.path.join(user, "config.ini"), shots)
    script = os.path.join(work, "view.ssc")
    with open(script, "w") as f:
        f.write(startup_script(centre, fov_deg, shots))

    xvfb = Xvfb(work)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "WAYLAND"))}
    env.update(DISPLAY=xvfb.display, LIBGL_ALWAYS_SOFTWARE="1", HOME=home, XDG_RUNTIME_DIR=runtime, LC_ALL="C")
    log = open(os.path.join(work, "stellarium.log"), "w")
    stellarium = subprocess.Popen(["stellarium", "--user-dir", user, "--startup-script", script],
                                  env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        shot = steady_screenshot(stellarium, shots, time.monotonic() + STEADY_DEADLINE_S)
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
        with open(os.path.join(work, "stellarium.log")) as f:
            tail = f.read()[-3000:]
        fail(f"Stellarium drew no steady view within {STEADY_DEADLINE_S} s; its log ends:\n{tail}")
    Image.fromarray(shot).save(os.path.join(work, "steady.png"))
    return shot


# ---------------------------------------------------------------------------

def read_solution(path):
    """A FITS file's first header, or a header as text (80-character cards)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % 2880 == 0 and data.startswith(b"SIMPLE  ="):
        return fits.getheader(path)
    return fits.Header.fromstring(data.decode("ascii"), sep="" if b"\n" not in data else "\n")


def main():
    global MIN_CORRELATION
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--convert", help="orvessa-convert; without it the entries come from astropy")
    parser.add_argument("--solution", help="a plate solution (.wcs, FITS, header text) instead of the made-up one; "
                        "its picture is made here, rows from the top")
    parser.add_argument("--distorted", action="store_true",
                        help="a made-up TAN-SIP solution 5 degrees wide, its tangent point off the centre, that one "
                        "quad would bend: the tool's entry is a mesh of quads")
    parser.add_argument("--min-correlation", type=float, default=MIN_CORRELATION,
                        help=f"how alike the drawing and the reprojection must be (default {MIN_CORRELATION}); with "
                        "--distorted 0.975, which the mesh meets (0.985) and one quad of the corners does not (0.965)")
    parser.add_argument("--work", help="the work folder (emptied first, kept after): screenshots, logs")
    args = parser.parse_args()
    MIN_CORRELATION = args.min_correlation

    if args.work:
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(args.work)
        work = args.work
    else:
        work = tempfile.mkdtemp(prefix="orvessa-stellarium-")
    # Pictures and textures.json live in the user folder's nebulae/default.
    nebulae = os.path.join(work, "user", "nebulae", "default")
    os.makedirs(nebulae)

    if args.solution:
        base = read_solution(args.solution)
        width = base.get("IMAGEW", base.get("NAXIS1"))
        height = base.get("IMAGEH", base.get("NAXIS2"))
        base["IMAGEW"], base["IMAGEH"] = width, height
        base_path = args.solution
    elif args.distorted:
        width, height = 900, 600
        base = distorted_header(width, height)
        base_path = None
    else:
        width, height = 240, 160
        # Turned 30 degrees east of north, 0.5 degrees wide.
        base = solution_header(width, height, 83.6, 22.0, 0.5 / width, 30, False)
        base_path = None
    make_picture(os.path.join(nebulae, "solution.png"), width, height)
    picture = np.asarray(Image.open(os.path.join(nebulae, "solution.png")).convert("RGB"))
    flipped = np.ascontiguousarray(picture[:, ::-1])
    for name, pixels in (("mirrored.png", flipped), ("clockwise.png", picture), ("mirrored-coords.png", picture)):
        Image.fromarray(pixels).save(os.path.join(nebulae, name))

    # The other three stand beside the first, a picture's diagonal apart.
    corners = astropy_corners(base)
    span = float(np.hypot(*(np.ptp(corners, axis=0) * [math.cos(math.radians(corners[0, 1])), 1])))
    step = 1.1 * span
    cases = [
        ("solution", base, picture, "right", None),
        ("mirrored", mirrored_solution(moved_solution(base, step, 0)), flipped, "right", None),
        ("clockwise", moved_solution(base, 0, step), picture, "not drawn", clockwise),
        ("mirrored-coords", moved_solution(base, step, step), picture, "mirrored", mirrored_texture_coords),
    ]
    textures = os.path.join(nebulae, "textures.json")
    entries, judged = [], []
    for name, header, pixels, expected, spoil in cases:
        wcs_path = base_path if header is base and base_path else os.path.join(work, f"{name}.wcs")
        if wcs_path != base_path:
            write_wcs(header, wcs_path)
        image = f"{name}.png"
        if args.convert:
            # The good entries go into the user's textures.json as the tool
            # writes it; the spoilt ones are added to it afterwards.
            entry = tool_entry(args.convert, wcs_path, image, nebulae, None if spoil else textures)
        else:
            entry = astropy_entry(header, image)
        if args.distorted and args.convert and len(entry["worldCoords"]) < 2:
            fail(f"{name}: the tool's entry for the distorted picture has one quad, not a mesh")
        if spoil:
            entry = spoil(entry)
        entries.append(entry)
        judged.append((name, entry, pixels, header, expected))

    every = np.array([c for e in entries for quad in e["worldCoords"] for c in quad])
    centre = [float(v) for v in np.degrees(mean_direction(np.radians(every)))]
    # The view holds all four with room around them.
    probe = screen_wcs(centre, 1.0)
    extent = np.ptp(to_screen(probe, every), axis=0).max() / (min(SCREEN_W, SCREEN_H) * 0.8)
    fov = 2 * math.degrees(math.atan(math.tan(math.radians(0.5)) * extent))
    wcs = screen_wcs(centre, fov)

    shot = render(work, entries, centre, fov)
    failures = []
    for name, entry, pixels, header, expected in judged:
        verdict, figures = judge(shot, pixels, header, wcs)
        print(f"{name}: {verdict} (expected {expected}) {figures}")
        if verdict != expected:
            failures.append(f"{name}: {verdict}, expected {expected}")
    if failures:
        fail("; ".join(failures) + f" (screenshot and logs in {work})")
    print("stellarium_render_test: all entries drawn as expected")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


def mean_direction(radec):
    ra, dec = radec[:, 0], radec[:, 1]
    v = np.stack([np.cos(dec) * np.cos(ra), np.cos(dec) * np.sin(ra), np.sin(dec)], axis=1).sum(axis=0)
    return np.array([math.atan2(v[1], v[0]) % (2 * math.pi), math.atan2(v[2], math.hypot(v[0], v[1]))])


if __name__ == "__main__":
    main()
