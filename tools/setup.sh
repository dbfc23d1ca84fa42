# Shared by ./run and ./test: install the Debian packages that are missing, configure, build.
FIRTREE_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libsdl2-mixer-dev nlohmann-json3-dev libgtest-dev libgmock-dev librsvg2-bin fonts-mplus
  fonts-ipafont-gothic fonttools webp vorbis-tools)
# The web build and its browser tests (./run --web, ./test) in Chromium, Firefox ESR and
# WebKitGTK (its WebDriver runs MiniBrowser under Xvfb).
FIRTREE_WEB_PACKAGES=(emscripten node-acorn chromium firefox-esr webkit2gtk-driver xvfb xauth fonttools
  python3-brotli vorbis-tools terser netpbm)

firtree_missing_packages() {
  local missing=()
  for p in "${FIRTREE_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

firtree_setup() {
  local missing
  missing=$(firtree_missing_packages "$@")
  if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Missing packages. Install them with:" >&2
      echo "  sudo apt-get install -y $missing" >&2
      exit 1
    fi
    echo "Installing: $missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  fi
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)"
}

# As firtree_setup, plus the web tool chain and the pinned browser drivers (web/package-lock.json).
firtree_web_setup() {
  firtree_setup "${FIRTREE_WEB_PACKAGES[@]}"
  # Again whenever the lock file is newer than the installed tree.
  if [ ! web/node_modules/.package-lock.json -nt web/package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
}
