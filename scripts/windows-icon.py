#!/usr/bin/env python3
"""Packs the rendered PNG icons into the Windows icon resources/windows/orvessa.ico.

Each size is stored as the PNG it is (Windows Vista and later read PNG
entries of any size), so the .ico carries exactly the pictures of the
desktop icons. Run it after scripts/render-icons.sh; the .ico is committed
so that building needs nothing but the compiler.
"""
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parent.parent
sizes = [16, 32, 48, 64, 128, 256]
pngs = [(root / f"resources/icons/io.github.orvessa.Orvessa-{s}.png").read_bytes() for s in sizes]

# ICONDIR: reserved 0, type 1 (icon), count; then one 16-byte ICONDIRENTRY
# each: width and height (0 stands for 256), no palette, reserved, 1 plane,
# 32 bits per pixel, the data's size and offset.
out = struct.pack("<HHH", 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
for size, png in zip(sizes, pngs):
    out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
out += b"".join(pngs)
(root / "resources/windows/orvessa.ico").write_bytes(out)
