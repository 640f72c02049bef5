#!/usr/bin/python3
"""Starts the desktop program in the X server that DISPLAY names, in a
scratch folder, and prints two times in milliseconds since its start: when
its window became visible, and when the window first showed the title (the
first frame fades in from black, so any lit pixel of the logo's box).

    /usr/bin/python3 desktop_start.py PROGRAM

Needs Debian's python3-xlib. Exits 1 when the window or its first frame does
not come within 30 seconds."""
import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

LOGO_BOX = (80, 45, 355, 85)  # x, y, width, height in the frame
POLL_SECONDS = 0.002


def quorel_window(root):
    for window in root.query_tree().children:
        try:
            if window.get_wm_name() == "Quorel" and window.get_attributes().map_state == X.IsViewable:
                return window
        except Exception:  # a window that went away while we looked
            continue
    return None


def lit(window):
    x, y, width, height = LOGO_BOX
    return any(window.get_image(x, y, width, height, X.ZPixmap, 0x00FFFFFF).data)


def main():
    program = sys.argv[1]
    connection = display.Display()
    root = connection.screen().root
    with tempfile.TemporaryDirectory() as folder:
        start = time.monotonic()
        game = subprocess.Popen([program], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env={**os.environ, "SDL_AUDIODRIVER": "dummy"})
        window = visible = None
        try:
            while time.monotonic() - start < 30 and game.poll() is None:
                if window is None:
                    window = quorel_window(root)
                    if window is not None:
                        visible = time.monotonic() - start
                elif lit(window):
                    print(f"{visible * 1000:.1f} {(time.monotonic() - start) * 1000:.1f}")
                    return 0
                time.sleep(POLL_SECONDS)
            print("the window or its first frame never came", file=sys.stderr)
            return 1
        finally:
            game.terminate()
            game.wait()


if __name__ == "__main__":
    sys.exit(main())
