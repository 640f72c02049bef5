"""A score server for the exchange tests: an HTTP server (the standard
library's http.server) and an FTP server (pyftpdlib) on free loopback ports,
both serving one directory, so that an upload becomes the next download.

Run with Debian's /usr/bin/python3:  score_servers.py ROOT COMMAND_LOG
The FTP user name and password come as the first two lines of standard input,
so they never show in a process list. Once both servers listen, one line
"ready HTTP_PORT FTP_PORT" goes to standard output. The servers stop when
standard input closes, which also happens when the test that started them
ends in any way. Every FTP command goes to COMMAND_LOG as a line, with the
argument kept only for CWD, TYPE and STOR, so a test can tell active from
passive mode and see where the file went.
"""

import functools
import http.server
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

LOOPBACK = "127.0.0.1"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def start_http(root):
    handler = functools.partial(QuietHandler, directory=root)
    server = http.server.ThreadingHTTPServer((LOOPBACK, 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


class ScoreFtpHandler(FTPHandler):
    command_log = None
#A refused login is answered at once, not after the usual pause.
    auth_failed_timeout = 0

    def pre_process_command(self, line, cmd, arg):
        shown = f"{cmd} {arg}" if cmd in ("CWD", "TYPE", "STOR") else cmd
        with open(self.command_log, "a") as log:
            log.write(shown + "\n")
        super().pre_process_command(line, cmd, arg)


def start_ftp(root, user, password, command_log):
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmw")
    ScoreFtpHandler.authorizer = authorizer
    ScoreFtpHandler.command_log = command_log
    server = FTPServer((LOOPBACK, 0), ScoreFtpHandler)
    threading.Thread(target=server.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()
    return server.address[1]


def main():
    root, command_log = sys.argv[1], sys.argv[2]
    config_logging(level=logging.CRITICAL)
    user = sys.stdin.readline().rstrip("\n")
    password = sys.stdin.readline().rstrip("\n")
    http_port = start_http(root)
    ftp_port = start_ftp(root, user, password, command_log)
    print(f"ready {http_port} {ftp_port}", flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
