#!/usr/bin/python3
"""Generates the game's desktop icon: a capital Q in the game's lettering look
(light face, dark outline, a little bevel) on a dark blue tile, with one of the
game's glossy orb stones, gilded, sitting in the Q's bowl.

The shapes are defined once, in a 256 x 256 unit square: the Q is the outline
of the letter in DejaVu Sans Bold, read with fontTools. From them come the
scalable SVG and the 48, 128 and 256 pixel PNGs (rendered supersampled with the
helpers of make_pictures.py), all deterministic.

Run with Debian's Python (python3-pil, python3-numpy, python3-fonttools):
    /usr/bin/python3 tools/make_icon.py [output folder, default data/icons/]
"""

import os
import sys

import numpy as np
from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pictures as pictures  # noqa: E402  (the shared shaping helpers)

UNITS = 256
PNG_SIZES = (48, 128, 256)

TILE_INSET = 8
TILE_RADIUS = 44
TILE_BORDER = 3
TILE_TOP = (52, 80, 143)
TILE_BOTTOM = (23, 34, 74)
TILE_EDGE = (90, 120, 192)

LETTER_WIDTH = 150           # units across the Q's bowl
LETTER_OUTLINE = 4.5         # units of dark ring around the face
FACE_TOP = (244, 247, 255)
FACE_BOTTOM = (174, 189, 230)
OUTLINE = (12, 19, 48)

ORB_FILL = 0.80              # of the bowl's inner half-width
ORB_BASE = (255, 190, 60)


# --- the shapes, in units ------------------------------------------------------

class FlatteningPen(BasePen):
    """Collects the glyph's contours as polygons, curves cut into short lines."""

    STEPS = 24

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.contours = []

    def _moveTo(self, point):
        self.contours.append([point])

    def _lineTo(self, point):
        self.contours[-1].append(point)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.contours[-1][-1]
        for i in range(1, self.STEPS + 1):
            t = i / self.STEPS
            u = 1 - t
            self.contours[-1].append(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                                           for a, b, c, d in zip(p0, p1, p2, p3)))

    def _qCurveToOne(self, p1, p2):
        p0 = self.contours[-1][-1]
        for i in range(1, self.STEPS + 1):
            t = i / self.STEPS
            u = 1 - t
            self.contours[-1].append(tuple(u * u * a + 2 * u * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))


def letter_shapes():
    """The Q's placement: its glyph, the font-to-unit transform, the contours
    in units, and the bowl's inner box (the smaller contour's bounds)."""
    font = TTFont(pictures.SANS_BOLD)
    glyphs = font.getGlyphSet()
    glyph = glyphs[font.getBestCmap()[ord("Q")]]
    bounds = BoundsPen(glyphs)
    glyph.draw(bounds)
    left, bottom, right, top = bounds.bounds
    scale = LETTER_WIDTH / (right - left)
    # Centre the whole letter, tail included, a little above the middle.
    height = (top - bottom) * scale
    baseline = (UNITS - height) / 2 + top * scale - 2
    transform = (scale, 0, 0, -scale, UNITS / 2 - (left + right) / 2 * scale, baseline)
    flat = FlatteningPen(glyphs)
    glyph.draw(TransformPen(flat, transform))
    contours = flat.contours
    counter = min(contours, key=lambda c: np.ptp([p[0] for p in c]))
    xs = [p[0] for p in counter]
    ys = [p[1] for p in counter]
    return glyph, glyphs, transform, contours, (min(xs), min(ys), max(xs), max(ys)), (baseline - top * scale, baseline)


def orb_circle(counter_box):
    x0, y0, x1, y1 = counter_box
    radius = ORB_FILL * min(x1 - x0, y1 - y0) / 2
    return (x0 + x1) / 2, (y0 + y1) / 2, radius


# --- the SVG -----------------------------------------------------------------------

def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def make_svg():
    glyph, glyphs, transform, _, counter_box, (cap_top, baseline) = letter_shapes()
    path_pen = SVGPathPen(glyphs, ntos=lambda v: ("%.2f" % v).rstrip("0").rstrip("."))
    glyph.draw(TransformPen(path_pen, transform))
    letter = path_pen.getCommands()
    cx, cy, r = orb_circle(counter_box)
    size = UNITS - 2 * TILE_INSET
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{UNITS}" height="{UNITS}" viewBox="0 0 {UNITS} {UNITS}">
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{hex_colour(TILE_TOP)}"/>
      <stop offset="1" stop-color="{hex_colour(TILE_BOTTOM)}"/>
    </linearGradient>
    <linearGradient id="face" gradientUnits="userSpaceOnUse" x1="0" y1="{cap_top:.2f}" x2="0" y2="{baseline:.2f}">
      <stop offset="0" stop-color="{hex_colour(FACE_TOP)}"/>
      <stop offset="1" stop-color="{hex_colour(FACE_BOTTOM)}"/>
    </linearGradient>
    <radialGradient id="orb" cx="0.38" cy="0.32" r="0.78">
      <stop offset="0" stop-color="#fff6d8"/>
      <stop offset="0.35" stop-color="{hex_colour(ORB_BASE)}"/>
      <stop offset="1" stop-color="#6a3c08"/>
    </radialGradient>
  </defs>
  <rect x="{TILE_INSET + TILE_BORDER / 2}" y="{TILE_INSET + TILE_BORDER / 2}" width="{size - TILE_BORDER}"
        height="{size - TILE_BORDER}" rx="{TILE_RADIUS}" fill="url(#tile)" stroke="{hex_colour(TILE_EDGE)}"
        stroke-width="{TILE_BORDER}"/>
  <path d="{letter}" fill="none" stroke="{hex_colour(OUTLINE)}" stroke-width="{2 * LETTER_OUTLINE}"
        stroke-linejoin="round"/>
  <path d="{letter}" fill="url(#face)"/>
  <circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" fill="url(#orb)"/>
  <ellipse cx="{cx - 0.3 * r:.2f}" cy="{cy - 0.42 * r:.2f}" rx="{0.34 * r:.2f}" ry="{0.2 * r:.2f}"
           fill="#ffffff" fill-opacity="0.55"/>
</svg>
"""


# --- the PNGs ----------------------------------------------------------------------

def coverage_of(size, draw):
    """Coverage 0..1 at the final size of shapes drawn, in units, by `draw`."""
    ss = pictures.SUPERSAMPLE
    big = Image.new("L", (size * ss, size * ss), 0)
    draw(ImageDraw.Draw(big), size * ss / UNITS)
    return pictures.downsample(np.asarray(big, dtype=np.float64) / 255.0)


def tile_coverage(size, inset):
    def draw(canvas, k):
        box = [(TILE_INSET + inset) * k, (TILE_INSET + inset) * k,
               (UNITS - TILE_INSET - inset) * k - 1, (UNITS - TILE_INSET - inset) * k - 1]
        canvas.rounded_rectangle(box, radius=(TILE_RADIUS - inset) * k, fill=255)
    return coverage_of(size, draw)


def letter_coverage(size, contours):
    """Each contour drawn on its own and combined by parity, so the bowl's
    counter stays open."""
    total = np.zeros((size, size))
    for contour in contours:
        total += coverage_of(size, lambda canvas, k, c=contour: canvas.polygon([(x * k, y * k) for x, y in c],
                                                                             fill=255))
    return np.abs(total - 2 * np.floor(total / 2 + 0.25)).clip(0, 1)


def vertical_blend(size, top, bottom, y0, y1):
    rows = (np.arange(size) + 0.5) * UNITS / size
    t = np.clip((rows - y0) / (y1 - y0), 0, 1)[:, None, None]
    return np.asarray(top, float) * (1 - t) + np.asarray(bottom, float) * t * np.ones((1, size, 1))


def orb_layer(size, circle):
    """The game's orb stone, lit as the stones are, then gilded."""
    ss = pictures.SUPERSAMPLE
    cx, cy, r = (v * size / UNITS for v in circle)
    coordinates = (np.arange(size * ss) + 0.5) / ss
    x, y = np.meshgrid(coordinates, coordinates)
    distance = np.hypot(x - cx, y - cy)
    mask = distance < r
    height = np.sqrt(np.clip(r ** 2 - distance ** 2, 0, None))
    levels = pictures.shade(height, mask, size, darkest=45, brightest=240, shine=0.9)
    colour = np.clip(levels[:, :, None] / 215.0 * np.asarray(ORB_BASE, float), 0, 255)
    whiteness = np.clip((levels - 215.0) / 40.0, 0, 1)[:, :, None]
    colour = colour * (1 - whiteness) + 255.0 * whiteness
    return colour, pictures.downsample(mask.astype(np.float64))


def over(base, colour, alpha):
    alpha = alpha[:, :, None]
    return base * (1 - alpha) + colour * alpha


def make_png(size):
    _, _, _, contours, counter_box, (cap_top, baseline) = letter_shapes()
    unit = size / UNITS
    tile = tile_coverage(size, 0)
    inner = tile_coverage(size, TILE_BORDER)
    image = vertical_blend(size, TILE_TOP, TILE_BOTTOM, TILE_INSET, UNITS - TILE_INSET)
    image = over(image, np.asarray(TILE_EDGE, float), np.clip(tile - inner, 0, 1))

    letter = letter_coverage(size, contours)
    ring = pictures.dilate(letter, LETTER_OUTLINE * unit)
    face = vertical_blend(size, FACE_TOP, FACE_BOTTOM, cap_top, baseline)
    light = pictures.bevel_light(letter, max(1, round(3 * unit * 2)), 6.0 * unit)
    face = np.clip(face * light[:, :, None], 0, 255)
    image = over(image, np.asarray(OUTLINE, float), np.clip(ring, 0, 1))
    image = over(image, face, letter)

    orb, orb_alpha = orb_layer(size, orb_circle(counter_box))
    image = over(image, orb, orb_alpha)
    rgba = np.dstack([np.clip(np.rint(image), 0, 255), np.clip(np.rint(tile * 255), 0, 255)]).astype(np.uint8)
    return Image.fromarray(rgba, "RGBA")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "icons")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "quorel.svg"), "w", encoding="utf-8") as out:
        out.write(make_svg())
    for size in PNG_SIZES:
        make_png(size).save(os.path.join(folder, "quorel-%d.png" % size), optimize=False)


if __name__ == "__main__":
    main()
