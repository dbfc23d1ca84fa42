#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 at a free port (or --port) until Ctrl-C, and prints
its address. Files go gzipped to a browser that accepts it."""

import argparse
import functools
import gzip
import http.server
import io
import os
import signal
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript",
         ".data": "application/octet-stream", ".woff2": "font/woff2", ".json": "application/json"}


# Already compressed: gzip would only cost time.
PACKED = {".png", ".woff2"}


def gzip_worthy(path: str) -> bool:
    return os.path.splitext(path)[1] not in PACKED


@functools.lru_cache(maxsize=64)
def gzipped(path: str, mtime_ns: int) -> bytes:  # noqa: ARG001 - a changed file is a new key
    with open(path, "rb") as f:
        return gzip.compress(f.read(), 6)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.isfile(path) and gzip_worthy(path)):
            return super().send_head()
        body = gzipped(path, os.stat(path).st_mtime_ns)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if not self.server.quiet:
            super().log_message(format, *args)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("site", help="the folder to serve")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--quiet", action="store_true", help="no line per request")
    a = ap.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), functools.partial(Handler, directory=a.site))
    server.quiet = a.quiet
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    # Ctrl-C stops it even when started from a script that ignores interrupts.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
