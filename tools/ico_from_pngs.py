#!/usr/bin/python3
"""Packs the desktop icon's PNG pictures (data/icons, made by make_icon.py)
into one Windows icon file, for the Windows build's program and installer.
An .ico may carry each picture as a whole PNG file (Windows Vista and
later), so nothing is redrawn: the bytes go in as they are.

    /usr/bin/python3 tools/ico_from_pngs.py OUTPUT.ico PICTURE.png...
"""

import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data):
    if not data.startswith(PNG_SIGNATURE) or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def ico_of(pictures):
    # ICONDIR, then one ICONDIRENTRY a picture (a side of 256 is written
    # as 0), then the pictures, smallest first.
    pictures = sorted(pictures, key=lambda data: png_size(data)[0])
    header = struct.pack("<HHH", 0, 1, len(pictures))
    entries = b""
    offset = len(header) + 16 * len(pictures)
    for data in pictures:
        width, height = png_size(data)
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(pictures)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pictures = []
    for name in sys.argv[2:]:
        with open(name, "rb") as file:
            pictures.append(file.read())
    with open(sys.argv[1], "wb") as file:
        file.write(ico_of(pictures))


if __name__ == "__main__":
    main()
