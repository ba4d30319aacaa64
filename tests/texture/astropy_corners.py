#!/usr/bin/python3
"""The peer of the texture tests: astropy's sky positions of the four outer
corners of each picture whose plate solution is given as a header text file.

For each file, one line per corner and model, tab-separated:
    FILE  MODEL  X  Y  RA  DEC
X and Y are FITS pixel coordinates (0.5 and size + 0.5, the outer edges);
RA and DEC are degrees in J2000: ICRS for an ICRS solution, FK5 J2000 for
an FK5 or FK4 one (FK5 of another equinox precessed by astropy's FK5 frame).
MODEL is "peer" for the values the test holds the program to. For FK4 there
is a second line, "astropy-fk4": astropy's own FK4 to FK5 model (Standish's
matrix, no fictitious proper motion), which differs from ERFA's eraFk45z
(zero proper motion in FK5, the assumption for a nebula or a galaxy) by up
to a few milliarcseconds; "peer" is then eraFk45z (pyerfa, astropy's ERFA
binding) applied to astropy's own FK4 corners.
"""
import sys
import warnings

import numpy as np

warnings.simplefilter("ignore")

import astropy.units as u  # noqa: E402
import erfa  # noqa: E402
from astropy.coordinates import FK4, FK5, ICRS, SkyCoord  # noqa: E402
from astropy.io import fits  # noqa: E402
from astropy.time import Time  # noqa: E402
from astropy.wcs import WCS  # noqa: E402
from astropy.wcs.utils import wcs_to_celestial_frame  # noqa: E402


def picture_size(header):
    for w, h in (("IMAGEW", "IMAGEH"), ("NAXIS1", "NAXIS2")):
        if w in header and h in header and header[w] > 0 and header[h] > 0:
            return header[w], header[h]
    raise SystemExit(f"no picture size in {header!r}")


def main(paths):
    for path in paths:
        with open(path) as f:
            text = f.read()
        header = fits.Header.fromstring(text, sep="\n" if "\n" in text else "")
        width, height = picture_size(header)
        pixels = np.array([[0.5, 0.5], [width + 0.5, 0.5], [width + 0.5, height + 0.5], [0.5, height + 0.5]])
        wcs = WCS(header).celestial
        world = wcs.all_pix2world(pixels, 1)
        frame = wcs_to_celestial_frame(wcs)
        native = SkyCoord(world[:, 0] * u.deg, world[:, 1] * u.deg, frame=frame)
        rows = []
        if isinstance(frame, ICRS):
            rows.append(("peer", native.ra.deg, native.dec.deg))
        elif isinstance(frame, FK5):
            j2000 = native.transform_to(FK5(equinox="J2000"))
            rows.append(("peer", j2000.ra.deg, j2000.dec.deg))
        elif isinstance(frame, FK4):
            mjd = wcs.wcs.mjdobs
            epoch = 1950.0 if np.isnan(mjd) else erfa.epb(2400000.5, mjd)
            ra, dec = erfa.fk45z(np.radians(world[:, 0]), np.radians(world[:, 1]), epoch)
            rows.append(("peer", np.degrees(ra), np.degrees(dec)))
            # The observation's time, which wcs_to_celestial_frame leaves
            # out, so that both models take the same epoch.
            if not np.isnan(mjd):
                native = SkyCoord(native.ra, native.dec, frame=FK4(equinox=frame.equinox, obstime=Time(mjd, format="mjd")))
            j2000 = native.transform_to(FK5(equinox="J2000"))
            rows.append(("astropy-fk4", j2000.ra.deg, j2000.dec.deg))
        else:
            raise SystemExit(f"{path}: frame {frame} is not one the tests use")
        for model, ra, dec in rows:
            for (x, y), r, d in zip(pixels, ra, dec):
                print(f"{path}\t{model}\t{float(x)!r}\t{float(y)!r}\t{float(r)!r}\t{float(d)!r}")


if __name__ == "__main__":
    main(sys.argv[1:])
