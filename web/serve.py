#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 until Ctrl-C and prints its address: on --port
(8610 by default), or the next free port when that one is taken (said on stderr); 0 asks
the system for any free one. Only regular files inside the site are sent, gzipped to a
browser that accepts it, with cache headers and the page's Content-Security-Policy."""

import argparse
import errno
import functools
import gzip
import http.server
import os
import posixpath
import re
import selectors
import signal
import socket
import sys
import threading
import time
import urllib.parse

DEFAULT_PORT = 8610
PORTS_TRIED = 20
MAX_CLIENTS = 32       # requests handled at once, a thread each
MAX_WAITING = 512      # connections that have sent nothing yet
IDLE_SECONDS = 10      # a client that sends nothing for this long is dropped

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript",
         ".data": "application/octet-stream", ".woff2": "font/woff2", ".json": "application/json",
         ".html": "text/html; charset=utf-8", ".png": "image/png", ".svg": "image/svg+xml", ".ogg": "audio/ogg",
         ".txt": "text/plain; charset=utf-8"}

# Already compressed: gzip would only cost time.
PACKED = {".png", ".woff2", ".ogg"}

# The build names a file by its content (web/pack.py: "glue.0123abcd.js"): such a name
# never changes its bytes. Every other file (the page, the worker, the manifest) is asked
# for again each time.
VERSIONED = re.compile(r"\.[0-9a-f]{8,}\.[a-z0-9]+$")

# Own origin only, no eval; WebAssembly compiles under 'wasm-unsafe-eval'. Pictures and
# sounds are decoded from blobs of the packed data (play scripts' pictures from data
# addresses); the page's one style block is inline.
CSP = "; ".join([
    "default-src 'self'", "script-src 'self' 'wasm-unsafe-eval'", "style-src 'self' 'unsafe-inline'",
    "img-src 'self' blob: data:", "media-src 'self' blob:", "font-src 'self'", "connect-src 'self'",
    "worker-src 'self'", "manifest-src 'self'", "object-src 'none'", "base-uri 'none'",
    "form-action 'none'", "frame-ancestors 'none'",
])


def gzip_worthy(path: str) -> bool:
    return os.path.splitext(path)[1] not in PACKED


@functools.lru_cache(maxsize=64)
def gzipped(path: str, mtime_ns: int) -> bytes:  # noqa: ARG001 - a changed file is a new key
    with open(path, "rb") as f:
        return gzip.compress(f.read(), 6)


def site_file(site: str, url_path: str) -> str | None:
    """The regular file inside the site that a request's path names, or None. Raises
    ValueError for a path no browser sends (a NUL, a backslash, a '..' segment)."""
    path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path, errors="strict")
    if "\0" in path or "\\" in path or not path.startswith("/"):
        raise ValueError(path)
    if ".." in path.split("/"):
        raise ValueError(path)
    rel = posixpath.normpath(path).lstrip("/")
    if path.endswith("/"):
        rel = posixpath.join(rel, "index.html")
    full = os.path.realpath(os.path.join(site, rel))
    # A link that leads out of the site is not followed.
    if os.path.commonpath([full, site]) != site or not os.path.isfile(full):
        return None
    return full


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "firtree"
    sys_version = ""
    timeout = IDLE_SECONDS

    def do_HEAD(self):  # noqa: N802 - the base class's name
        self.answer(head=True)

    def do_GET(self):  # noqa: N802
        self.answer(head=False)

    def answer(self, head: bool) -> None:
        try:
            path = site_file(self.server.site, self.path)
        except (ValueError, UnicodeDecodeError):
            self.send_error(400, "bad path")
            return
        if path is None:
            self.send_error(404)
            return
        packed = "gzip" in self.headers.get("Accept-Encoding", "") and gzip_worthy(path)
        try:
            stat = os.stat(path)
            tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-gz" if packed else ""}"'
            if tag in self.headers.get("If-None-Match", ""):
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Cache-Control", cache_control(path))
                self.end_headers()
                return
            if packed:
                body = gzipped(path, stat.st_mtime_ns)
            else:
                with open(path, "rb") as f:
                    body = f.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        if packed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", cache_control(path))
        self.send_header("Content-Security-Policy", CSP)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def send_error(self, code, message=None, explain=None):
        self.close_connection = True
        super().send_error(code, message, explain)

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if not self.server.quiet:
            super().log_message(format, *args)


def cache_control(path: str) -> str:
    return "public, max-age=31536000, immutable" if VERSIONED.search(path) else "no-cache"


class Server(http.server.HTTPServer):
    """A thread per request, at most MAX_CLIENTS at once. A connection takes a thread only
    once it has sent something: idle ones wait in a selector and are closed after
    IDLE_SECONDS (at most MAX_WAITING of them; the oldest goes first)."""
    request_queue_size = 128

    def __init__(self, address, site: str, quiet: bool):
        self.site = os.path.realpath(site)
        self.quiet = quiet
        self.slots = threading.BoundedSemaphore(MAX_CLIENTS)
        super().__init__(address, Handler)

    def serve_forever(self, poll_interval=1.0):
        waiting: dict[socket.socket, float] = {}  # connection → when it is dropped
        with selectors.DefaultSelector() as sel:
            sel.register(self.socket, selectors.EVENT_READ)
            while True:
                for key, _ in sel.select(poll_interval):
                    if key.fileobj is self.socket:
                        self.take_connection(sel, waiting)
                        continue
                    sel.unregister(key.fileobj)
                    del waiting[key.fileobj]
                    self.slots.acquire()
                    threading.Thread(target=self.handle_connection, args=(key.fileobj, key.data), daemon=True).start()
                now = time.monotonic()
                for conn in [c for c, deadline in waiting.items() if deadline < now]:
                    self.drop(sel, waiting, conn)

    def take_connection(self, sel, waiting) -> None:
        try:
            conn, address = self.socket.accept()
        except OSError:
            return
        if len(waiting) >= MAX_WAITING:
            self.drop(sel, waiting, next(iter(waiting)))
        waiting[conn] = time.monotonic() + IDLE_SECONDS
        sel.register(conn, selectors.EVENT_READ, address)

    def drop(self, sel, waiting, conn) -> None:
        sel.unregister(conn)
        del waiting[conn]
        self.shutdown_request(conn)

    def handle_connection(self, conn, address) -> None:
        try:
            self.finish_request(conn, address)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser went away mid-answer (a closed tab, a killed browser)
        except Exception:  # noqa: BLE001 - one client's failure is logged, the server goes on
            self.handle_error(conn, address)
        finally:
            self.shutdown_request(conn)
            self.slots.release()


def bind(site: str, port: int, quiet: bool) -> Server:
    """On `port`, else the next free one of PORTS_TRIED; 0: any free port."""
    last = port + (PORTS_TRIED - 1 if port else 0)
    for p in range(port, last + 1):
        try:
            server = Server(("127.0.0.1", p), site, quiet)
        except OSError as e:
            if e.errno != errno.EADDRINUSE or p == last:
                raise
            continue
        if p != port:
            print(f"port {port} is taken: serving on {p}", file=sys.stderr, flush=True)
        return server
    raise AssertionError("unreachable")


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("site", help="the folder to serve")
    ap.add_argument("--port", type=int, default=int(os.environ.get("FIRTREE_WEB_PORT", DEFAULT_PORT)),
                    help=f"the port (default {DEFAULT_PORT}, or FIRTREE_WEB_PORT); 0: any free one")
    ap.add_argument("--quiet", action="store_true", help="no line per request")
    a = ap.parse_args()
    server = bind(a.site, a.port, a.quiet)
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
