#!/bin/bash
# The browser's saves with two tabs of one game and with storage full, refused, cleared or
# holding hostile values (webtabs.mjs). Needs the web build (web/build.sh) and the browser
# tests' packages (web/node_modules); FIRTREE_WEB_SITE picks another build's site,
# WEBTABS_ENGINE=firefox runs it in Firefox ESR.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -d "$root/web/node_modules" ] || (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
echo "== browser saves: two tabs, storage (${WEBTABS_ENGINE:-chromium}; site: ${FIRTREE_WEB_SITE:-$root/build-web/site})"
exec node "$root/bench/reliability/webtabs.mjs"
