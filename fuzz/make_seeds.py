#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target under fuzz/corpus/<target>/.

The seeds are the edge cases of the number rules and the conversions, one
file each, named after the case. The two- to four-field targets split their
input as libFuzzer's data provider does: a backslash and any other byte end a
field, so "8\\|13\\|49" is hours 8, minutes 13, seconds 49. Inputs that once
broke a property are kept with the seeds, under names starting "regression-".
"""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"

SEP = b"\\|"

PARSE = {
    "plain": b"12.5", "blanks": b" 12.5 ", "plus": b"+7", "minus": b"-12.5", "separator-last": b"1.",
    "separator-first": b".5", "leading-zeros": b"00012", "exponent": b"1E3", "negative-exponent": b"1.5e-3",
    "exponent-without-digits": b"1e", "exponent-sign-only": b"1E+", "lone-separator": b".",
    "negative-lone-separator": b"-.", "negative-zero": b"-0", "underflow": b"1e-400", "overflow": b"1e499",
    "exponent-stops-at-500": b"1e0500", "exponent-digit-left": b"1e5000", "beyond-extended": b"1e4999",
    "empty": b"", "blank": b" ", "comma": b"1,5", "comma-decimal": b"-12,25e1", "tab": b"\t1", "inf": b"INF",
    "hex": b"0x10", "double-sign": b"--1", "blank-before-exponent": b"1 e5", "near-tie": b"0.30005",
    "largest-double": b"1.7976931348623157e308", "smallest-subnormal": b"4.9406564584124654e-324",
    "twenty-digits": b"12345678901234567890", "nul": b"1\x00", "e-acute": "é".encode(),
    "degree-sign": "45°".encode(), "emoji": "\U0001F52D".encode(), "rtl": "\u05D0\u200F12".encode(),
    "accumulator-overflows": b"9" * 5000,
    "scale-below-5120-is-zero": b"1" + b"0" * 4800 + b"." + b"0" * 121 + b"e-4999",
    "many-digits-scaled-back": b"1" + b"0" * 400 + b"e-400",
}

DECIMAL_TO_HMS = {
    "zero": b"0", "negative-zero": b"-0", "typical": b"123.456", "half": b"180", "exponent": b"1e2",
    "tie-52": b"0.46875", "tie-38": b"1.40625", "carry": b"45.5", "carry-to-24": b"359.99999",
    "last-second": b"359.99792", "upper-bound": b"360", "above": b"360.0001", "below": b"-0.0001",
    "empty": b"", "letters": b"abc", "overflow": b"1e400", "comma": b"123,456",
}

DECIMAL_TO_DMS = {
    "positive": b"45.5", "negative": b"-45.5", "typical": b"12.3456", "tie-52": b"0.03125",
    "tie-38": b"0.09375", "zero-degrees-negative": b"-0.5", "all-parts-zero-negative": b"-0.0000001",
    "negative-zero": b"-0", "both-carries": b"10.99999", "carry-negative": b"-10.99999",
    "carry-to-pole": b"89.99999", "pole": b"90", "south-pole": b"-90", "above": b"90.0001",
    "below": b"-90.0001", "empty": b"", "overflow": b"1e400", "comma": b"-12,3456",
}


def fields(*texts):
    return SEP.join(t.encode() if isinstance(t, str) else t for t in texts)


HMS_TO_DECIMAL = {
    "typical": fields("8", "13", "49"), "half-day": fields("12", "30", "0"), "fractional-hours": fields("12.5", "0", "0"),
    "fractional-minutes": fields("0", "30.25", "0"), "no-total-test": fields("23.5", "59", "59"),
    "tie": fields("0", "0", "7.5"), "upper-bound": fields("24", "0", "0"), "negative-zero": fields("24", "-0", "0"),
    "24-with-second": fields("24", "0", "1"), "hours-out-then-junk": fields("25", "abc", "0"),
    "junk-minutes": fields("12", "abc", "0"), "empty-minutes": fields("12", "", "0"),
    "overflow": fields("1e400", "0", "0"), "limit-59": fields("0", "59.5", "0"), "comma": fields("12,5", "0", "0"),
    "backslash": fields("1\\\\", "0", "0"),
}

DMS_TO_DECIMAL = {
    "positive": fields("+", "45", "30", "0"), "negative": fields("-", "45", "30", "0"),
    "typical": fields("-", "5", "23", "28"), "no-total-test": fields("+", "89.9", "59", "59"),
    "pole": fields("+", "90", "0", "0"), "tie-negative": fields("-", "0", "1", "52.5"),
    "negated-zero": fields("-", "0", "0", "0"), "shows-as-zero": fields("-", "0", "0", "0.1"),
    "rounds-to-one-unit": fields("-", "0", "0", "0.2"), "pole-with-half-second": fields("+", "90", "0", "0.5"),
    "sign-in-degrees": fields("+", "-5", "0", "0"), "long-sign": fields("- ", "45", "30", "0"),
    "empty-sign": fields("", "45", "30", "0"), "junk-seconds": fields("+", "1", "2", "x"),
}

TARGETS = {
    "parse_number": PARSE,
    "decimal_to_hms": DECIMAL_TO_HMS,
    "decimal_to_dms": DECIMAL_TO_DMS,
    "hms_to_decimal": HMS_TO_DECIMAL,
    "dms_to_decimal": DMS_TO_DECIMAL,
}


def operands(a, b, d=0x3FB999999999999A):
    """Two extended operands (sign and exponent, significand) and a double's
    bits, laid out as the data provider reads them: from the end, each value
    little-endian."""
    le = lambda v, n: v.to_bytes(n, "little")
    return le(d, 8) + le(b[1], 8) + le(b[0], 2) + le(a[1], 8) + le(a[0], 2)


TOP = 1 << 63
EXTENDED = {
    "one-third": operands((0x3FFF, TOP), (0x4000, 0xC000000000000000)),
    "tie-at-bit-65": operands((0x3FFF, TOP), (0x3FBF, TOP)),
    "carry-out": operands((0x3FFF, 0xFFFFFFFFFFFFFFFF), (0x3FBF, TOP)),
    "cancellation": operands((0x3FFF, TOP | 1), (0xBFFF, TOP)),
    "subnormal-result": operands((0x0001, TOP | 3), (0x3FFD, TOP)),
    "overflow": operands((0x7FFE, 0xFFFFFFFFFFFFFFFF), (0x7FFE, 0xFFFFFFFFFFFFFFFF)),
    "infinities": operands((0x7FFF, TOP), (0xFFFF, TOP), 0x7FF0000000000000),
    "zeros": operands((0x8000, 0), (0x0000, 0), 0x8000000000000000),
    "subnormal-double": operands((0x3BCC, TOP), (0x0000, 1), 0x000FFFFFFFFFFFFF),
}

TARGETS["extended"] = EXTENDED


def card(key, value=None):
    """One 80-character header card."""
    text = key.ljust(8) + ("= " + value if value is not None else "")
    return text.ljust(80)[:80].encode()


def fits_file(cards):
    """A whole FITS file: SIMPLE, no data, the cards, END, blank padding."""
    data = card("SIMPLE", "T") + card("BITPIX", "8") + card("NAXIS", "0") + b"".join(cards) + card("END")
    return data + b" " * (-len(data) % 2880)


TAN = [card("IMAGEW", "1024"), card("IMAGEH", "768"), card("CTYPE1", "'RA---TAN-SIP'"),
       card("CTYPE2", "'DEC--TAN-SIP'"), card("CRVAL1", "83.8"), card("CRVAL2", "-5.4"), card("CRPIX1", "512"),
       card("CRPIX2", "384"), card("CD1_1", "-1e-3"), card("CD1_2", "0"), card("CD2_1", "0"), card("CD2_2", "1e-3"),
       card("A_ORDER", "2"), card("B_ORDER", "2"), card("A_2_0", "1e-6"), card("B_0_2", "-1e-6")]
# The first five crashed wcslib (fitshdr overran a string past its card;
# wcspih corrupted its heap with one celestial axis and a SIP card).
HEADER_TEXT = {
    "regression-string-past-its-card": b"OBJECT  = '\n '",
    "regression-one-axis-with-sip": b"A_2_0   = 1e-5\nCTYPE1  = 'RA---TAN'\n",
    "regression-sip-keyword-alone": b"A_2_0\nCTYPE1  = ''",
    "regression-string-past-its-card-fits": fits_file([b"OBJECT  = '".ljust(80), b" ".ljust(80)]),
    "regression-one-axis-with-sip-fits": fits_file([card("A_2_0", "1e-5"), card("CTYPE1", "'RA---TAN'")]),
    "tan-sip-lines": b"\n".join(c.rstrip() for c in TAN) + b"\nEND\n",
    "tan-sip-cards": b"".join(TAN) + card("END"),
    "tan-sip-fits": fits_file(TAN),
    "tan-sip-fits-cut-short": fits_file(TAN)[:1000],
    "rejected-crval": b"\n".join(c.rstrip() for c in TAN).replace(b"83.8", b"342,039742009") + b"\nEND\n",
    "cd-nan": b"\n".join(c.rstrip() for c in TAN).replace(b"-1e-3", b"NaN") + b"\nEND\n",
    "alternate-one-axis": b"\n".join(c.rstrip() for c in TAN) + b"\nCTYPE1A = 'RA---TAN'\nA_3_0   = 1\nEND\n",
    "regression-negative-sip-power": b"\n".join(c.rstrip() for c in TAN) + b"\nB_0_-6  = 1\nEND\n",
    "solver-image": fits_file([card("COMMENT --Start of Astrometry.net WCS solution--")] + TAN),
}
TARGETS["header_text"] = HEADER_TEXT

PASTED_CORNER = {
    "colons": b"05:34:47.3 +21:56:43.4",
    "letters-and-primes": "5h34m47.3s +21\u00B056\u203243.4\u2033".encode(),
    "blanks": b"05 34 47.3 +21 56 43.4",
    "old-form": b"5 34 47.3 + 21 56 43.4",
    "minus-sign": "5h 34m 47.3s \u221221d 56' 43.4\"".encode(),
    "comma-decimals": b"05:34:47,3 -21:56:43,4",
    "both-separators": b"05:34:47.3,1 -21:56:43",
    "trailing-colon": b"05:34:47.3: +21:56:43.4:",
    "leading-colon": b":05:34:47.3 +21:56:43.4",
    "control-characters": b"05:34:47.3 +21:56:43.4\x1b]0;x\x07",
}
TARGETS["pasted_corner"] = PASTED_CORNER

for target, seeds in TARGETS.items():
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)
