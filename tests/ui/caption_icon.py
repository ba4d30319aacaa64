#!/usr/bin/python3
"""Tells whether a window's caption shows the program's icon: a picture of
the window with its frame (grab_screen) is searched, in the caption's strip,
for the icon's own strong colours (its blue field, dark red disc, cyan and
red stars), which neither a caption's gradient nor its buttons use.

  caption_icon.py PICTURE CAPTION_HEIGHT ICON.xpm

Prints the number of such pixels; exits 0 when the icon is there (a dozen
or more), 1 when it is not.
"""
import colorsys
import sys

from PIL import Image

picture, caption_height, icon_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
icon = Image.open(icon_file).convert("RGBA")
strong = set()
for r, g, b, a in icon.getdata():
    _, saturation, value = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
    if a == 255 and saturation > 0.6 and value > 0.3:
        strong.add((r, g, b))

shot = Image.open(picture).convert("RGB")
found = 0
for y in range(min(caption_height, shot.height)):
    for x in range(shot.width):
        r, g, b = shot.getpixel((x, y))
        if any(abs(r - s[0]) + abs(g - s[1]) + abs(b - s[2]) <= 24 for s in strong):
            found += 1
print(found)
sys.exit(0 if found >= 12 else 1)
