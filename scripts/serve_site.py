#!/usr/bin/python3
"""Serves the browser site on the loopback interface, as a host should: each
file with its type, and where scripts/web.sh wrote a compressed copy beside
it (NAME.br, NAME.gz) and the browser takes that encoding, the copy, with its
Content-Encoding. Every answer is to be checked again before use (no-cache),
so a new build is seen at once; the service worker keeps the offline copy.

    /usr/bin/python3 scripts/serve_site.py FOLDER [PORT]

PORT 0 takes a free port. The first line printed is the address served.
"""

import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".md": "text/plain; charset=utf-8",
}
# The browser's preference among the copies: the smaller first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The encodings an Accept-Encoding header takes (those given q=0 refused)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, parameters = part.strip().partition(";")
        if parameters.strip().replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            continue
        taken.add(name.strip().lower())
    return taken


class SiteHandler(http.server.BaseHTTPRequestHandler):
    folder = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def plain_path(self):
        """The file asked for, inside the folder, or None."""
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if name.endswith("/"):
            name += "index.html"
        path = os.path.realpath(os.path.join(self.folder, name.lstrip("/")))
        inside = path.startswith(os.path.realpath(self.folder) + os.sep)
        if not inside or path.endswith((".gz", ".br")) or not os.path.isfile(path):
            return None
        return path

    def chosen_copy(self, path):
        """The copy to send: a compressed one that the browser takes, unless
        it is older than the file (a build since, without scripts/web.sh)."""
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        for encoding, suffix in ENCODINGS:
            copy = path + suffix
            if encoding in taken and os.path.isfile(copy) and int(os.path.getmtime(copy)) >= int(os.path.getmtime(path)):
                return copy, encoding
        return path, None

    def seen_since(self, modified):
        """Whether the browser's copy is as new as the file."""
        since = self.headers.get("If-Modified-Since")
        try:
            return since is not None and email.utils.parsedate_to_datetime(since).timestamp() >= modified
        except (TypeError, ValueError):
            return False

    def answer(self, with_body):
        path = self.plain_path()
        if path is None:
            self.send_error(404)
            return
        served, encoding = self.chosen_copy(path)
        modified = int(os.path.getmtime(served))
        unchanged = self.seen_since(modified)
        body = b"" if unchanged else open(served, "rb").read()
        self.send_response(304 if unchanged else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if with_body and body:
            self.wfile.write(body)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    SiteHandler.folder = folder
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), SiteHandler)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
