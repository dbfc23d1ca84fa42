#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 at a free port (or --port) until Ctrl-C, and prints
its address."""

import argparse
import functools
import http.server
import signal
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript",
         ".data": "application/octet-stream", ".woff2": "font/woff2", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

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
