"""A score server for the exchange tests: HTTP servers (the standard
library's http.server) and an FTP server (pyftpdlib) on free loopback ports,
all serving one directory, so that an upload becomes the next download.

Run with Debian's /usr/bin/python3:

    score_servers.py ROOT COMMAND_LOG HTTP_MODE FTP_MODE OTHER_FILE

The FTP user name and password come as the first two lines of standard input
(a pipe, or under Wine a socket: tests/test_system_windows.cpp),
so they never show in a process list. Once every server listens, one line
"ready PLAIN_HTTP_PORT HTTP_PORT FTP_PORT" goes to standard output. The
servers stop when standard input closes, which also happens when the test
that started them ends in any way. Every FTP command goes to COMMAND_LOG as a
line, with the argument kept only for CWD, TYPE, STOR, RNFR, RNTO, DELE, MKD,
RMD and MDTM, so a test can tell active from passive mode and see where the
file went; each line starts with the number of its connection and a colon.

The FTP account may make and remove one folder alone, the lock folder
Quorel.lock in the score folder, as the sample vsftpd configuration means
it to: anything else the game asked for would fail its exchange.

HTTP_PORT answers as HTTP_MODE says, PLAIN_HTTP_PORT always plainly (it is
where the redirects point). The modes are the ways a server can misbehave:

  normal               serves the files
  trickle              a 200 whose body comes two bytes a second
  endless              a 200 without a length whose body never ends
  status-300           a 300 without a place to go, the file as its body
  status-204           a 204, no body
  redirect-same-host   a 302 to the plain port of the same address
  redirect-other-host  a 302 to the plain port under another host name
  redirect-ftp         a 302 to the file over FTP
  redirect-loop        a 302 to itself, for ever
  change-after-first   serves the file, then puts OTHER_FILE in its place, as
                       another player's upload would

FTP_MODE:

  normal               stores, renames and deletes
  withhold-226         takes the upload but never confirms it
  no-rename            refuses to rename (RNFR)
  pasv-elsewhere       no EPSV, and PASV answers name 127.0.0.2
  replace-after-rename once, right after a rename, puts OTHER_FILE in place
                       of the renamed file, as an upload that crossed ours
  no-mkdir             refuses to make folders, as an older configuration
"""

import functools
import http.server
import itertools
import logging
import os
import shutil
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

LOOPBACK = "127.0.0.1"
SCORE_PATH = "/Private/Game_Scores/Quorel.hex"
LOCK_PATH = "/Private/Game_Scores/Quorel.lock"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


class MisbehavingHandler(QuietHandler):
    mode = "normal"
    root = None
    other_file = None
    plain_port = 0
    ftp_port = 0
    changed = False

    def do_GET(self):
        action = getattr(self, "answer_" + self.mode.replace("-", "_"), None)
        if action is None:
            return super().do_GET()
        action()

    def score_file(self):
        with open(os.path.join(self.root, SCORE_PATH.lstrip("/")), "rb") as file:
            return file.read()

    def send_body(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def answer_trickle(self):
        body = self.score_file()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        for start in range(0, len(body), 2):
            self.wfile.write(body[start:start + 2])
            self.wfile.flush()
            time.sleep(1)

    def answer_endless(self):
        self.protocol_version = "HTTP/1.0"
        self.send_response(200)
        self.send_header("Connection", "close")
        self.end_headers()
        chunk = bytes(64 * 1024)
        while True:
            self.wfile.write(chunk)

    def answer_status_300(self):
        self.send_body(300, self.score_file())

    def answer_status_204(self):
        self.send_response(204)
        self.end_headers()

    def answer_redirect_same_host(self):
        self.redirect(f"http://{LOOPBACK}:{self.plain_port}{SCORE_PATH}")

    def answer_redirect_other_host(self):
        self.redirect(f"http://localhost:{self.plain_port}{SCORE_PATH}")

    def answer_redirect_ftp(self):
        self.redirect(f"ftp://{LOOPBACK}:{self.ftp_port}{SCORE_PATH}")

    def answer_redirect_loop(self):
        self.redirect(f"http://{LOOPBACK}:{self.server.server_address[1]}{SCORE_PATH}")

    def answer_change_after_first(self):
        super().do_GET()
        if not MisbehavingHandler.changed:
            MisbehavingHandler.changed = True
            shutil.copyfile(self.other_file, os.path.join(self.root, SCORE_PATH.lstrip("/")))


def start_http(handler_class, root):
    handler = functools.partial(handler_class, directory=root)
    server = http.server.ThreadingHTTPServer((LOOPBACK, 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


class ScoreFtpHandler(FTPHandler):
    command_log = None
    mode = "normal"
    other_file = None
    replaced = False
    connections = itertools.count(1)
    # A refused login is answered at once, not after the usual pause.
    auth_failed_timeout = 0

    def on_connect(self):
        self.number = next(ScoreFtpHandler.connections)

    def pre_process_command(self, line, cmd, arg):
        kept = ("CWD", "TYPE", "STOR", "RNFR", "RNTO", "DELE", "MKD", "RMD", "MDTM")
        shown = f"{cmd} {arg}" if cmd in kept else cmd
        with open(self.command_log, "a") as log:
            log.write(f"{self.number}:{shown}\n")
        super().pre_process_command(line, cmd, arg)

    def lock_folder_alone(self, path):
        if self.fs.fs2ftp(path) != LOCK_PATH:
            self.respond("550 Only the lock folder.")
            return False
        return True

    def ftp_MKD(self, path):
        if self.mode == "no-mkdir":
            return self.respond("550 Not enough privileges.")
        if self.lock_folder_alone(path):
            return super().ftp_MKD(path)

    def ftp_RMD(self, path):
        if self.lock_folder_alone(path):
            return super().ftp_RMD(path)

    def respond(self, resp, logfun=logging.debug):
        if self.mode == "withhold-226" and resp.startswith("226"):
            return
        super().respond(resp, logfun)

    def ftp_RNTO(self, path):
        result = super().ftp_RNTO(path)
        if self.mode == "replace-after-rename" and not ScoreFtpHandler.replaced:
            ScoreFtpHandler.replaced = True
            shutil.copyfile(self.other_file, path)
        return result


def start_ftp(root, user, password, command_log, mode, other_file):
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elrdmw" if mode == "no-rename" else "elradfmw")
    ScoreFtpHandler.authorizer = authorizer
    ScoreFtpHandler.command_log = command_log
    ScoreFtpHandler.mode = mode
    ScoreFtpHandler.other_file = other_file
    if mode == "pasv-elsewhere":
        ScoreFtpHandler.masquerade_address = "127.0.0.2"
        ScoreFtpHandler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "EPSV"}
    server = FTPServer((LOOPBACK, 0), ScoreFtpHandler)
    threading.Thread(target=server.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()
    return server.address[1]


def main():
    root, command_log, http_mode, ftp_mode, other_file = sys.argv[1:6]
    # The Windows build's tests under Wine hand over a socket as standard
    # input and output, which Wine keeps non-blocking.
    os.set_blocking(0, True)
    os.set_blocking(1, True)
    config_logging(level=logging.CRITICAL)
    user = sys.stdin.readline().rstrip("\n")
    password = sys.stdin.readline().rstrip("\n")
    ftp_port = start_ftp(root, user, password, command_log, ftp_mode, other_file)
    plain_port = start_http(QuietHandler, root)
    MisbehavingHandler.mode = http_mode
    MisbehavingHandler.root = root
    MisbehavingHandler.other_file = other_file
    MisbehavingHandler.plain_port = plain_port
    MisbehavingHandler.ftp_port = ftp_port
    http_port = start_http(MisbehavingHandler, root)
    print(f"ready {plain_port} {http_port} {ftp_port}", flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
