#!/usr/bin/python3
"""Generates the pictures of the browser build's page: the icons a phone puts
on its home screen (the desktop icon of make_icon.py at the sizes phones ask
for, and a full-bleed one that a phone may cut to its own shape), and the
words of the page's touch controls, in the lettering look of the title menu.

Run with Debian's Python (python3-pil, python3-numpy, python3-fonttools):
    /usr/bin/python3 tools/make_web_pictures.py [output folder, default web/]
"""

import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icon as icon  # noqa: E402  (the icon's shapes and layers)
import make_pictures as pictures  # noqa: E402  (the lettering look)

ICON_SIZES = (180, 192, 512)
MASKABLE_SIZE = 512
# A phone may cut a full-bleed icon down to a circle of 80 % of its width;
# the letter and its stone stay well inside.
MASKABLE_SHRINK = 0.78

# The words of the touch controls and of the page's questions; the file name
# is the word in lower case, its spaces made dashes.
CONTROL_WORDS = ["pause", "resume", "give up", "full screen", "sound ON", "sound OFF", "export"]
WORD_SIZE = 40          # pixels of type: shown at half size, sharp on screens of two or more pixels a point
WORD_HEIGHT = 56
WORD_MARGIN = 6


# --- the icons ---------------------------------------------------------------------

def shrunk(value):
    middle = icon.UNITS / 2
    return middle + (value - middle) * MASKABLE_SHRINK


def maskable_png(size):
    """The desktop icon's letter and stone on a tile that fills the square."""
    _, _, _, contours, counter_box, (cap_top, baseline) = icon.letter_shapes()
    contours = [[(shrunk(x), shrunk(y)) for x, y in contour] for contour in contours]
    counter_box = tuple(shrunk(v) for v in counter_box)
    cap_top, baseline = shrunk(cap_top), shrunk(baseline)
    unit = size / icon.UNITS * MASKABLE_SHRINK
    image = icon.vertical_blend(size, icon.TILE_TOP, icon.TILE_BOTTOM, 0, icon.UNITS)
    letter = icon.letter_coverage(size, contours)
    ring = pictures.dilate(letter, icon.LETTER_OUTLINE * unit)
    face = icon.vertical_blend(size, icon.FACE_TOP, icon.FACE_BOTTOM, cap_top, baseline)
    light = pictures.bevel_light(letter, max(1, round(3 * unit * 2)), 6.0 * unit)
    face = np.clip(face * light[:, :, None], 0, 255)
    image = icon.over(image, np.asarray(icon.OUTLINE, float), np.clip(ring, 0, 1))
    image = icon.over(image, face, letter)
    orb, orb_alpha = icon.orb_layer(size, icon.orb_circle(counter_box))
    image = icon.over(image, orb, orb_alpha)
    return Image.fromarray(np.clip(np.rint(image), 0, 255).astype(np.uint8), "RGB")


# --- the words of the controls -------------------------------------------------------

def word_picture(word):
    """The word in the menu's lettering, grey on transparent: its face and
    dark outline opaque, the outline's outer edge soft."""
    font_width = pictures.ImageFont.truetype(pictures.SANS_BOLD, WORD_SIZE).getlength(word)
    width = int(np.ceil(font_width)) + 2 * WORD_MARGIN
    mask, cap_top, baseline = pictures.centred_text_mask(word, pictures.SANS_BOLD, WORD_SIZE, (width, WORD_HEIGHT))
    outline = 1.8
    levels = pictures.style_lettering(mask, cap_top, baseline, outline=outline, bevel=(2, 3.5))
    alpha = np.clip(pictures.dilate(mask, outline) * 2.0, 0.0, 1.0)
    grey = np.clip(np.rint(np.where(levels > 0, levels, pictures.OUTLINE_LEVEL)), 0, 255).astype(np.uint8)
    rgba = np.dstack([grey, grey, grey, np.rint(alpha * 255).astype(np.uint8)])
    return Image.fromarray(rgba, "RGBA")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "web")
    os.makedirs(os.path.join(folder, "icons"), exist_ok=True)
    os.makedirs(os.path.join(folder, "controls"), exist_ok=True)
    for size in ICON_SIZES:
        icon.make_png(size).save(os.path.join(folder, "icons", "quorel-%d.png" % size), optimize=True)
    maskable_png(MASKABLE_SIZE).save(os.path.join(folder, "icons", "quorel-maskable-%d.png" % MASKABLE_SIZE),
                                     optimize=True)
    for word in CONTROL_WORDS:
        name = word.lower().replace(" ", "-") + ".png"
        word_picture(word).save(os.path.join(folder, "controls", name), optimize=True)


if __name__ == "__main__":
    main()
