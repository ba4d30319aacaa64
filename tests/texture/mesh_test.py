#!/usr/bin/python3
"""The mesh of a large picture against astropy: orvessa-convert texture
--wcs on made-up TAN-SIP solutions (5 degrees, distortion of several pixels,
the tangent point off the centre, of either parity) writes one entry with
several quads; each quad's corners must be where astropy's all_pix2world
puts the picture's points of its textureCoords (to the entry's four
decimals), the quads must tile the picture, and every sampled point of the
picture must be drawn within one of its pixels of where astropy puts it.
Drawn means as Stellarium 0.22 draws a quad: the fan of triangles (0, 1, 2),
(0, 2, 3), split on the sphere with midpoints normalised and texture
coordinates averaged, which a point weighted by the corners' directions and
normalised follows.

A plain TAN picture centred on its tangent point is drawn exactly by one
quad, and keeps it; a picture of under a degree keeps it too.

  mesh_test.py ORVESSA_CONVERT
Exit 0 all well, 1 a check failed.
"""

import json
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from astropy.io import fits
from astropy.wcs import WCS

# The entry's corners have four decimals: half a unit of the last one.
ROUNDING_DEG = 0.00005 * 1.0001
# Samples per side of each quad, edges included.
SAMPLES = 7


def header(width, height, field_deg, rotation, offset, sip, mirrored=False):
    """A solution as solve-field writes one: rows from the top, IMAGEW and
    IMAGEH, the tangent point `offset` pixels from the centre."""
    w = WCS(naxis=2)
    w.wcs.ctype = ["RA---TAN-SIP", "DEC--TAN-SIP"] if sip else ["RA---TAN", "DEC--TAN"]
    w.wcs.crval = [150.0, 30.0]
    w.wcs.crpix = [width / 2 + 0.5 + offset[0], height / 2 + 0.5 + offset[1]]
    s = field_deg / width
    t = math.radians(rotation)
    cd = np.array([[-s, 0], [0, -s]]) @ np.array([[math.cos(t), -math.sin(t)], [math.sin(t), math.cos(t)]])
    if mirrored:
        cd = cd @ np.diag([-1.0, 1.0])
    w.wcs.cd = cd
    h = w.to_header(relax=True)
    h["CTYPE1"], h["CTYPE2"] = w.wcs.ctype
    for key, value in sip.items():
        h[key] = value
    if sip:
        h["A_ORDER"] = h["B_ORDER"] = 2
    h["IMAGEW"], h["IMAGEH"] = width, height
    h["RADESYS"] = "ICRS"
    return h


def unit(ra, dec):
    ra, dec = np.radians(ra), np.radians(dec)
    return np.stack([np.cos(dec) * np.cos(ra), np.cos(dec) * np.sin(ra), np.sin(dec)], axis=-1)


def angle_deg(a, b):
    return np.degrees(np.arctan2(np.linalg.norm(np.cross(a, b), axis=-1), np.sum(a * b, axis=-1)))


def drawn(quad_sky, quad_tex, u, v):
    """Where the drawing puts the picture's point (u, v), or None outside."""
    for tri in ((0, 1, 2), (0, 2, 3)):
        (ax, ay), (bx, by), (cx, cy) = (quad_tex[i] for i in tri)
        det = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay)
        if det == 0:
            continue
        wb = ((u - ax) * (cy - ay) - (cx - ax) * (v - ay)) / det
        wc = ((bx - ax) * (v - ay) - (u - ax) * (by - ay)) / det
        wa = 1 - wb - wc
        if min(wa, wb, wc) < -1e-9:
            continue
        p = sum(wk * unit(*quad_sky[i]) for wk, i in zip((wa, wb, wc), tri))
        return p / np.linalg.norm(p)
    return None


def pixel_of(u, v, width, height):
    """FITS pixel of the picture's point (u, v), rows from the top."""
    return u * width + 0.5, (1 - v) * height + 0.5


def check(name, h, entry, expect_mesh):
    w = WCS(h, relax=True)
    width, height = h["IMAGEW"], h["IMAGEH"]
    quads, texes = entry["worldCoords"], entry["textureCoords"]
    problems = []
    if len(quads) != len(texes):
        return [f"{len(quads)} quads, {len(texes)} textureCoords"]
    if expect_mesh and len(quads) < 2:
        return ["one quad, a mesh expected"]
    if not expect_mesh and len(quads) != 1:
        return [f"{len(quads)} quads, one expected"]
    # Each corner where astropy puts its picture point.
    worst_corner = 0.0
    for sky, tex in zip(quads, texes):
        for (ra, dec), (u, v) in zip(sky, tex):
            x, y = pixel_of(u, v, width, height)
            true_ra, true_dec = w.all_pix2world([[x, y]], 1)[0]
            d_ra = (ra - true_ra + 180) % 360 - 180
            worst_corner = max(worst_corner, abs(d_ra), abs(dec - true_dec))
    if worst_corner > ROUNDING_DEG:
        problems.append(f"a corner {worst_corner:.6f} degrees from astropy's")
    # The quads tile the picture: their areas in (u, v) add up to 1, none
    # overlapping (each is a rectangle of the grid).
    area = sum(abs(np.ptp([t[0] for t in tex]) * np.ptp([t[1] for t in tex])) for tex in texes)
    if abs(area - 1) > 1e-6:
        problems.append(f"the quads cover {area:.6f} of the picture")
    # Every sampled point within a pixel.
    scale = math.sqrt(abs(np.linalg.det(w.pixel_scale_matrix)))
    worst = 0.0
    for sky, tex in zip(quads, texes):
        us, vs = [t[0] for t in tex], [t[1] for t in tex]
        for a in range(SAMPLES):
            for b in range(SAMPLES):
                u = min(us) + (max(us) - min(us)) * a / (SAMPLES - 1)
                v = min(vs) + (max(vs) - min(vs)) * b / (SAMPLES - 1)
                p = drawn(sky, tex, u, v)
                if p is None:
                    problems.append(f"({u}, {v}) lies in neither triangle of its quad")
                    continue
                x, y = pixel_of(u, v, width, height)
                truth = unit(*w.all_pix2world([[x, y]], 1)[0])
                worst = max(worst, float(angle_deg(p, truth)) / scale)
    if worst > 1.0:
        problems.append(f"a point drawn {worst:.2f} pixels from astropy's")
    print(f"{name}: {len(quads)} quads, corners within {worst_corner * 3600:.3f}\", points within {worst:.2f} px")
    return problems


def one_quad_error(h):
    """How far one quad of the four corners draws the worst point: the
    fixture must need a mesh."""
    w = WCS(h, relax=True)
    width, height = h["IMAGEW"], h["IMAGEH"]
    tex = [[0, 0], [1, 0], [1, 1], [0, 1]]
    sky = [w.all_pix2world([pixel_of(u, v, width, height)], 1)[0] for u, v in tex]
    scale = math.sqrt(abs(np.linalg.det(w.pixel_scale_matrix)))
    worst = 0.0
    for u in np.linspace(0, 1, 21):
        for v in np.linspace(0, 1, 21):
            p = drawn(sky, tex, u, v)
            truth = unit(*w.all_pix2world([pixel_of(u, v, width, height)], 1)[0])
            worst = max(worst, float(angle_deg(p, truth)) / scale)
    return worst


def main():
    convert = os.path.abspath(sys.argv[1])
    sip = {"A_2_0": 2e-6, "A_0_2": -1e-6, "A_1_1": 1.5e-6, "B_2_0": 1e-6, "B_0_2": 2e-6, "B_1_1": -1e-6}
    cases = [
        # name, header, a mesh expected
        ("5 degrees, distortion, off-centre", header(3000, 2000, 5.0, 17, (-300, 200), sip), True),
        ("5 degrees, distortion, mirrored", header(3000, 2000, 5.0, 17, (-300, 200), sip, mirrored=True), True),
        ("10 degrees, tall, distortion", header(1500, 2400, 10.0, -40, (100, -150), sip), True),
        ("5 degrees, plain TAN, centred", header(3000, 2000, 5.0, 17, (0, 0), {}), False),
        ("under a degree, distortion", header(1000, 800, 0.9, 17, (-100, 80), sip), False),
    ]
    failures = []
    with tempfile.TemporaryDirectory(prefix="orvessa-mesh-") as work:
        for name, h, expect_mesh in cases:
            path = os.path.join(work, "solution.wcs")
            fits.PrimaryHDU(header=h).writeto(path, overwrite=True)
            if expect_mesh and one_quad_error(h) <= 1.0:
                failures.append(f"{name}: the fixture bends one quad by {one_quad_error(h):.2f} px only")
                continue
            run = subprocess.run([convert, "texture", "--wcs", path, "--image", "picture.png"],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f"{name}: exit {run.returncode}: {run.stderr.strip()}")
                continue
            problems = check(name, h, json.loads(run.stdout), expect_mesh)
            failures += [f"{name}: {p}" for p in problems]
    if failures:
        print("mesh_test: FAIL: " + "; ".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
