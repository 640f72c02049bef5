#!/usr/bin/python3
"""Generates every picture the game carries: the font sheet, the title logo,
the five menu pictures, the eight stone pictures and the background texture.

All of them are uncompressed 8-bit BMPs with a grey palette (index i is the
colour (i, i, i)). Grey level 0, pure black, is what the game treats as
transparent, so shapes keep level 0 outside and at least level 1 inside; the
background texture never uses it.

The lettering is rendered from DejaVu Sans (fonts-dejavu-core), which is free
to use and modify under the Bitstream Vera / DejaVu licence.

Run with Debian's Python (it has PIL and numpy):
    /usr/bin/python3 tools/make_pictures.py [output folder, default assets/]
"""

import os
import struct
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/"
MONO_BOLD = FONT_FOLDER + "DejaVuSansMono-Bold.ttf"
SANS_BOLD = FONT_FOLDER + "DejaVuSans-Bold.ttf"

SUPERSAMPLE = 8

# The one look shared by all lettering: a light face that darkens a little
# toward the bottom, ringed by a dark outline that keeps it readable over the
# moving background.
FACE_TOP = 255.0
FACE_BOTTOM = 178.0
OUTLINE_LEVEL = 40.0


# --- writing -----------------------------------------------------------------

def write_grey_bmp(path, levels):
    """Writes a 2-D array of grey levels 0..255 as an 8-bit paletted BMP."""
    levels = np.clip(np.rint(levels), 0, 255).astype(np.uint8)
    height, width = levels.shape
    stride = (width + 3) & ~3
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    pixel_offset = 14 + 40 + len(palette)
    image_size = stride * height
    header = b"BM" + struct.pack("<IHHI", pixel_offset + image_size, 0, 0, pixel_offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, image_size, 2835, 2835, 256, 0)
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        rows += levels[y].tobytes() + bytes(stride - width)
    with open(path, "wb") as out:
        out.write(header + info + palette + bytes(rows))


# --- shared shaping helpers --------------------------------------------------

def downsample(big, factor=SUPERSAMPLE):
    """Box-filters a supersampled coverage array back to its final size."""
    h, w = big.shape
    return big.reshape(h // factor, factor, w // factor, factor).mean(axis=(1, 3))


def dilate(mask, radius):
    """Grows a coverage mask by `radius` pixels with a round brush."""
    grown = mask.copy()
    h, w = mask.shape
    r = int(np.ceil(radius))
    padded = np.pad(mask, r)
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            distance = np.hypot(dx, dy)
            if distance > radius + 0.5:
                continue
            weight = min(1.0, radius + 0.5 - distance)
            shifted = padded[r + dy:r + dy + h, r + dx:r + dx + w]
            grown = np.maximum(grown, shifted * weight)
    return grown


def render_text_mask(text, font_path, size, canvas, origin, stretch_y=1.0):
    """Coverage (0..1) of `text` drawn at `origin` on a canvas of (w, h)."""
    w, h = canvas
    big = Image.new("L", (w * SUPERSAMPLE, int(h * SUPERSAMPLE / stretch_y)), 0)
    font = ImageFont.truetype(font_path, size * SUPERSAMPLE)
    ImageDraw.Draw(big).text((origin[0] * SUPERSAMPLE, origin[1] * SUPERSAMPLE / stretch_y), text,
                             font=font, fill=255)
    big = big.resize((w * SUPERSAMPLE, h * SUPERSAMPLE), Image.BILINEAR)
    return downsample(np.asarray(big, dtype=np.float64) / 255.0)


def box_blur(levels, passes):
    """Softens an array with repeated 3 x 3 averages (zeros beyond the edge)."""
    for _ in range(passes):
        padded = np.pad(levels, 1)
        levels = sum(padded[1 + dy:1 + dy + levels.shape[0], 1 + dx:1 + dx + levels.shape[1]]
                     for dy in (-1, 0, 1) for dx in (-1, 0, 1)) / 9.0
    return levels


def bevel_light(mask, softness, depth):
    """How much light each pixel of raised lettering catches (about 0..1.2):
    the strokes are rounded off toward their edges and lit from above."""
    height = box_blur(mask, softness) * depth
    gy, gx = np.gradient(height)
    normal = np.stack([-gx, -gy, np.ones_like(height)], axis=-1)
    normal /= np.linalg.norm(normal, axis=-1, keepdims=True)
    return 0.45 + 0.75 * np.clip(normal @ LIGHT, 0.0, 1.0)


def style_lettering(mask, face_top, face_bottom, outline=1.0, bevel=None):
    """Turns a coverage mask into the shared lettering look.

    The face runs from light at `face_top` to darker at `face_bottom` (rows);
    the outline is a dark ring around it. Large lettering also gets a bevel,
    given as (softness, depth). Pixels outside the ring stay 0.
    """
    h, w = mask.shape
    rows = np.arange(h, dtype=np.float64)[:, None]
    t = np.clip((rows - face_top) / max(1.0, face_bottom - face_top), 0.0, 1.0)
    face = FACE_TOP + (FACE_BOTTOM - FACE_TOP) * t
    if bevel is not None:
        face = np.clip(face * bevel_light(mask, *bevel), 60.0, 255.0)
    ring = dilate(mask, outline) if outline > 0 else mask
    levels = mask * face + (1.0 - mask) * OUTLINE_LEVEL * np.clip(ring * 2.0, 0.0, 1.0)
    levels[ring < 0.08] = 0.0
    levels[(levels > 0) & (levels < 1)] = 1.0
    return levels


def polygon_mask(size, points):
    """Coverage of a filled polygon given in final-pixel coordinates."""
    w, h = size
    big = Image.new("L", (w * SUPERSAMPLE, h * SUPERSAMPLE), 0)
    scaled = [(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in points]
    ImageDraw.Draw(big).polygon(scaled, fill=255)
    return downsample(np.asarray(big, dtype=np.float64) / 255.0)


# --- the font sheet ------------------------------------------------------------

SHEET_COLUMNS = 33
SHEET_ROWS = 3
CELL_WIDTH = 24
CELL_HEIGHT = 30
GLYPH_WIDTH = 23
GLYPH_HEIGHT = 29
VISIBLE_CHARACTERS = "!%()*+-./:=?0123456789" + \
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
CURSOR_CODE = 127

# Glyph metrics inside the 23 x 29 glyph rectangle.
GLYPH_SIZE = 24
GLYPH_LEFT = 1.0
GLYPH_TOP = -2.0
GLYPH_STRETCH_Y = 1.08
CAP_TOP = 3
BASELINE = 22


def letter_glyph(character):
    mask = render_text_mask(character, MONO_BOLD, GLYPH_SIZE, (GLYPH_WIDTH, GLYPH_HEIGHT),
                            (GLYPH_LEFT, GLYPH_TOP), GLYPH_STRETCH_Y)
    return style_lettering(mask, CAP_TOP, BASELINE)


def arrow_glyph(pointing_left):
    """The settings arrows: filled triangles inside the 21-pixel hover square."""
    top, bottom, near, far = 3.0, 20.0, 2.5, 16.5
    middle = (top + bottom) / 2
    if pointing_left:
        points = [(far, top), (far, bottom), (near, middle)]
    else:
        points = [(near, top), (near, bottom), (far, middle)]
    mask = polygon_mask((GLYPH_WIDTH, GLYPH_HEIGHT), points)
    return style_lettering(mask, top, bottom)


def cursor_glyph():
    """The name-entry cursor: a solid block over cell columns 3..19."""
    levels = np.zeros((GLYPH_HEIGHT, GLYPH_WIDTH))
    rows = np.arange(GLYPH_HEIGHT, dtype=np.float64)[:, None]
    face = FACE_TOP + (FACE_BOTTOM - FACE_TOP) * rows / (GLYPH_HEIGHT - 1)
    levels[:, 2:19] = np.broadcast_to(face, (GLYPH_HEIGHT, 17))
    return levels


def glyph_for_code(code):
    if code == CURSOR_CODE:
        return cursor_glyph()
    character = chr(code)
    if character == "<":
        return arrow_glyph(True)
    if character == ">":
        return arrow_glyph(False)
    if character in VISIBLE_CHARACTERS:
        return letter_glyph(character)
    return None


def make_font_sheet():
    sheet = np.zeros((SHEET_ROWS * CELL_HEIGHT + 1, SHEET_COLUMNS * CELL_WIDTH + 1))
    for g in range(SHEET_COLUMNS * SHEET_ROWS):
        glyph = glyph_for_code(g + 32)
        if glyph is None:
            continue
        x = (g % SHEET_COLUMNS) * CELL_WIDTH + 1
        y = (g // SHEET_COLUMNS) * CELL_HEIGHT + 1
        sheet[y:y + GLYPH_HEIGHT, x:x + GLYPH_WIDTH] = glyph
    return sheet


# --- logo and menu pictures ------------------------------------------------------

def centred_text_mask(text, font_path, size, canvas):
    """Coverage of `text` centred on the canvas: horizontally by its inked
    width, vertically by the capital height, so that words with and without
    tall letters share one baseline."""
    font = ImageFont.truetype(font_path, size)
    left, _, right, _ = font.getbbox(text)
    _, cap_top, _, baseline = font.getbbox("H")
    x = (canvas[0] - (right - left)) / 2 - left
    y = (canvas[1] - (baseline - cap_top)) / 2 - cap_top
    mask = render_text_mask(text, font_path, size, canvas, (x, y))
    return mask, y + cap_top, y + baseline


def make_menu_picture(word):
    mask, cap_top, baseline = centred_text_mask(word, SANS_BOLD, 34, (181, 51))
    return style_lettering(mask, cap_top, baseline, outline=1.5, bevel=(2, 3.0))


def make_logo():
    mask, cap_top, baseline = centred_text_mask("Quorel", SANS_BOLD, 104, (441, 125))
    return style_lettering(mask, cap_top, baseline, outline=3.0, bevel=(5, 9.0))


# --- stones ------------------------------------------------------------------------

LIGHT = np.array([-0.3, -0.9, 0.8])
LIGHT = LIGHT / np.linalg.norm(LIGHT)


def shade(height, mask, size, darkest=70.0, brightest=250.0, shine=0.35):
    """Lights a height field from the top left and returns grey levels.

    Everything is computed supersampled and box-filtered down, so edges are
    smooth; pixels outside the mask stay 0 and pixels inside never drop to 0.
    """
    gy, gx = np.gradient(height * SUPERSAMPLE)
    normal = np.stack([-gx, -gy, np.ones_like(height)], axis=-1)
    normal /= np.linalg.norm(normal, axis=-1, keepdims=True)
    diffuse = np.clip(normal @ LIGHT, 0.0, 1.0)
    halfway = LIGHT + np.array([0.0, 0.0, 1.0])
    halfway /= np.linalg.norm(halfway)
    specular = np.clip(normal @ halfway, 0.0, 1.0) ** 24
    level = darkest + (brightest - darkest) * diffuse + 255.0 * shine * specular
    coverage = downsample(mask.astype(np.float64))
    lit = downsample(np.clip(level, 0, 255) * mask) / np.maximum(coverage, 1e-6)
    levels = np.where(coverage > 0.2, np.maximum(lit * np.minimum(1.0, coverage * 1.4), 1.0), 0.0)
    return levels


def stone_grid(size):
    """Supersampled coordinates centred on the stone, in final pixels."""
    n = size * SUPERSAMPLE
    coordinates = (np.arange(n) + 0.5) / SUPERSAMPLE
    x, y = np.meshgrid(coordinates, coordinates)
    return x, y


def stone_block():
    """A bevelled square block with a flat top."""
    x, y = stone_grid(16)
    c, half = 7.5, 7.5
    edge = np.minimum(half - np.abs(x - c), half - np.abs(y - c))
    mask = edge > 0
    height = np.minimum(edge, 2.6) * 1.6
    return shade(height, mask, 16, darkest=60, brightest=235, shine=0.15)


def stone_orb():
    """A glossy ball."""
    x, y = stone_grid(16)
    r = np.hypot(x - 7.5, y - 7.5)
    radius = 7.2
    mask = r < radius
    height = np.sqrt(np.clip(radius ** 2 - r ** 2, 0, None))
    return shade(height, mask, 16, darkest=45, brightest=240, shine=0.9)


def stone_gem():
    """A cut diamond: a rhombus with a flat table and four facets."""
    x, y = stone_grid(16)
    d = np.abs(x - 7.5) + np.abs(y - 7.5)
    mask = d < 7.8
    height = np.minimum(7.8 - d, 3.2) * 1.3
    return shade(height, mask, 16, darkest=55, brightest=255, shine=0.6)


def stone_ring():
    """A round ring with a hole in the middle."""
    x, y = stone_grid(16)
    r = np.hypot(x - 7.5, y - 7.5)
    tube = 2.4
    mask = np.abs(r - 4.9) < tube
    height = np.sqrt(np.clip(tube ** 2 - (r - 4.9) ** 2, 0, None)) * 1.3
    return shade(height, mask, 16, darkest=50, brightest=245, shine=0.6)


def stone_pyramid():
    """A square stud rising to a small flat top; its four faces catch the
    light differently."""
    x, y = stone_grid(16)
    c, half = 7.5, 7.5
    edge = np.minimum(half - np.abs(x - c), half - np.abs(y - c))
    mask = edge > 0
    height = np.minimum(edge, 5.5) * 1.1
    return shade(height, mask, 16, darkest=60, brightest=250, shine=0.05)


def stone_cross():
    """A bevelled plus sign."""
    x, y = stone_grid(16)
    ax, ay = np.abs(x - 7.5), np.abs(y - 7.5)
    arm, reach = 2.9, 7.3
    horizontal = np.minimum(arm - ay, reach - ax)
    vertical = np.minimum(arm - ax, reach - ay)
    edge = np.maximum(horizontal, vertical)
    mask = edge > 0
    height = np.minimum(edge, 1.6) * 2.0
    return shade(height, mask, 16, darkest=60, brightest=245, shine=0.3)


def stone_star():
    """A fat four-pointed star with a ridge along each point."""
    x, y = stone_grid(16)
    dx, dy = np.abs(x - 7.5), np.abs(y - 7.5)
    # Concave sides: the edge follows (dx / r)^p + (dy / r)^p = 1 with p < 1.
    shape = (dx / 7.7) ** 0.72 + (dy / 7.7) ** 0.72
    mask = shape < 1.0
    height = (1.0 - shape) * 5.0
    return shade(height, mask, 16, darkest=105, brightest=255, shine=0.5)


def stone_frame():
    """The smaller stone of the last set: a square frame with a sunken middle."""
    x, y = stone_grid(15)
    c = 7.0
    edge = np.minimum(7.0 - np.abs(x - c), 7.0 - np.abs(y - c))
    mask = edge > 0
    outer = np.minimum(edge, 1.5)
    inner = np.clip(edge - 3.2, 0, 1.2)
    height = (outer - inner) * 2.2
    return shade(height, mask, 15, darkest=60, brightest=240, shine=0.2)


STONES = [stone_block, stone_orb, stone_gem, stone_ring, stone_pyramid, stone_cross, stone_star, stone_frame]


# --- background --------------------------------------------------------------------

def periodic_noise(size, lowest, highest, falloff, rng):
    """Smooth noise that tiles: a sum of whole-period waves with random phases."""
    spectrum = np.zeros((size, size), dtype=np.complex128)
    for ky in range(-highest, highest + 1):
        for kx in range(-highest, highest + 1):
            k = np.hypot(kx, ky)
            if k < lowest or k > highest:
                continue
            amplitude = k ** -falloff
            spectrum[ky % size, kx % size] = amplitude * np.exp(2j * np.pi * rng.random())
    field = np.real(np.fft.ifft2(spectrum))
    field -= field.min()
    return field / field.max()


def make_background():
    size = 128
    rng = np.random.default_rng(20240517)
    warp = periodic_noise(size, 1, 6, 1.6, rng)
    detail = periodic_noise(size, 3, 14, 1.2, rng)
    coordinates = np.arange(size)
    x, y = np.meshgrid(coordinates, coordinates)
    # Veins of marble: whole periods across the tile, bent by the warp field.
    veins = 0.5 + 0.5 * np.sin(2 * np.pi * (x + 2 * y) / size * 2 + 7.0 * warp)
    veins = veins ** 3
    level = 34 + 46 * detail + 44 * veins
    return np.clip(level, 8, 255)


# --- all of it ---------------------------------------------------------------------

MENU_WORDS = ["start", "set", "score", "about", "exit"]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    os.makedirs(folder, exist_ok=True)
    write_grey_bmp(os.path.join(folder, "font.bmp"), make_font_sheet())
    write_grey_bmp(os.path.join(folder, "logo.bmp"), make_logo())
    for number, word in enumerate(MENU_WORDS, start=1):
        write_grey_bmp(os.path.join(folder, "menu%d.bmp" % number), make_menu_picture(word))
    for number, stone in enumerate(STONES):
        write_grey_bmp(os.path.join(folder, "stone%d.bmp" % number), stone())
    write_grey_bmp(os.path.join(folder, "background.bmp"), make_background())


if __name__ == "__main__":
    main()
