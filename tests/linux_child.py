"""Runs a Linux program for a test of the Windows build under Wine, which
can start a Linux program but gives no way to stop it or to hear how it
ended (tests/test_system_windows.cpp):

    linux_child.py OUTPUT PROGRAM [ARGUMENT...]

The program's output and errors go to the file OUTPUT ("-": nowhere). This
script says "started" on its standard output once the program runs, and
"ended STATUS" when it ends (128 + the signal that ended it); when its own
standard input closes, it stops the program (SIGTERM, then SIGKILL after
three seconds) and ends too.
"""

import os
import subprocess
import sys
import threading


def main():
    # Wine hands over a socket, which it keeps non-blocking.
    os.set_blocking(0, True)
    os.set_blocking(1, True)
    output = subprocess.DEVNULL if sys.argv[1] == "-" else open(sys.argv[1], "wb")
    child = subprocess.Popen(sys.argv[2:], stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
    print("started", flush=True)

    def report():
        status = child.wait()
        print("ended %d" % (status if status >= 0 else 128 - status), flush=True)

    threading.Thread(target=report, daemon=True).start()
    while sys.stdin.buffer.read1(4096):
        pass
    if child.poll() is None:
        child.terminate()
        try:
            child.wait(3)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()


if __name__ == "__main__":
    main()
