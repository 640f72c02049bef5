"""Runs a Linux program for a test of the Windows build under Wine, which
starts a Linux program but hands it none of the handles it is given, and
gives no way to stop it or to hear how it ended (tests/test_system_windows.cpp):

    linux_child.py PORT MODE OUTPUT PROGRAM [ARGUMENT...]

The script connects to the test at the loopback PORT. MODE "talk": the
program reads and writes that connection as its standard input, output and
errors. MODE "run": the program's output and errors go to the file OUTPUT
("-": nowhere); the script says "started" on the connection once the
program runs, and "ended STATUS" when it ends (128 + the signal that ended
it); when the test closes the connection, it stops the program (SIGTERM,
then SIGKILL after three seconds) and ends too.
"""

import socket
import subprocess
import sys
import threading


def talk(connection, program):
    child = subprocess.Popen(program, stdin=connection, stdout=connection, stderr=connection)
    connection.close()
    child.wait()


def run(connection, output_name, program):
    output = subprocess.DEVNULL if output_name == "-" else open(output_name, "wb")
    child = subprocess.Popen(program, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
    connection.sendall(b"started\n")

    def report():
        status = child.wait()
        try:
            connection.sendall(b"ended %d\n" % (status if status >= 0 else 128 - status))
        except OSError:
            pass

    threading.Thread(target=report, daemon=True).start()
    while connection.recv(4096):
        pass
    if child.poll() is None:
        child.terminate()
        try:
            child.wait(3)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()


def main():
    port, mode, output_name = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    connection = socket.create_connection(("127.0.0.1", port))
    if mode == "talk":
        talk(connection, sys.argv[4:])
    else:
        run(connection, output_name, sys.argv[4:])


if __name__ == "__main__":
    main()
