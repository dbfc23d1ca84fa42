#!/bin/bash
# The browser's saves against SIGKILL of the whole browser (webkills.mjs). Needs the web
# build (web/build.sh) and the browser tests' packages (web/node_modules). WEBKILLS (100)
# and WEBKILLS_JOBS (3) size it, WEBKILLS_SIGNAL=SIGTERM quits the browser instead;
# FIRTREE_WEB_SITE picks another build's site.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -d "$root/web/node_modules" ] || (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
echo "== browser saves under ${WEBKILLS_SIGNAL:-SIGKILL} (site: ${FIRTREE_WEB_SITE:-$root/build-web/site})"
exec node "$root/bench/reliability/webkills.mjs"
