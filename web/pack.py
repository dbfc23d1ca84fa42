#!/usr/bin/env python3
"""Stages the browser build's site: the packed assets (scene data, SVG pictures and where
each is opaque), the Ogg sounds (fetched after the first frame), the fonts subset to the
game's own texts, the icons, the page, the manifest and a service worker that caches what
the game needs.
Every file but the page, the manifest and the worker is published under a name with its
content's hash, so that one name never has two contents; the worker's cache is named by
the whole build's content. Prints the byte count per kind, as stored and as web/serve.py
sends it gzipped."""

import argparse
import gzip
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import sys
import uuid
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from fontTools.ttLib import TTFont

from serve import gzip_worthy

WEB = Path(__file__).resolve().parent
PAGE_FILES = ["index.html", "glue.js", "store.js", "manifest.webmanifest"]
MINIFIED = {"glue.js", "store.js"}  # the page's scripts, sent as terser makes them
# Named as they are: the address the player keeps, and the files that say what is current.
UNVERSIONED = {"index.html", "manifest.webmanifest", "sw.js"}
ICON_ART = WEB / "icon.svg"  # the page's, not the game's: it stays out of the data
# Launcher icons at the densities phones ask for (48 to 192), the splash's 512, Safari's 180.
ICON_SIZES = [48, 72, 96, 144, 180, 192, 512]
MASKABLE_SIZES = [192, 512]  # the art keeps its tree and fairy inside a mask's safe zone
FAVICON = "icons/icon-48.png"
# Only for installing: the worker leaves them to the network, all but the page's own icon.
INSTALL_ONLY = ("icons/", "screenshots/")
# The manifest's screenshots: (scene or view, file), taken by the desktop build's `shot`.
SCREENSHOTS = [("TitleScene", "title"), ("room1", "room1")]
SCREENSHOT_SIZE = (540, 960)


def copy_if_newer(src: Path, dst: Path, copy=shutil.copy2) -> None:
    """A file rewritten on the way (`copy`) is also made again when this script is newer."""
    made = max(src.stat().st_mtime, 0 if copy is shutil.copy2 else Path(__file__).stat().st_mtime)
    if dst.exists() and dst.stat().st_mtime >= made:
        return
    dst.parent.mkdir(parents=True, exist_ok=True)
    copy(src, dst)


def minified_js(src: Path, dst: Path) -> None:
    """The script compressed and its local names shortened; its globals and its property
    names (the FT.* the module and the tests call) stay as they are."""
    if shutil.which("terser") is None:
        raise SystemExit(f"{src}: terser is missing: install Debian's terser (tools/setup.sh)")
    dst.parent.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")  # Debian's terser finds its modules there
    done = subprocess.run(["terser", str(src), "--compress", "--mangle", "--ecma", "2020", "-o", str(dst)],
                          env=env, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{src}: terser failed: {done.stderr.strip()}")


def stretched_svg(src: Path, dst: Path) -> None:
    """A picture fills the rectangle it is drawn in, whatever its shape, as on the desktop.
    An SVG's own default keeps its shape, centred: browsers that rasterise it at the drawn
    size (Firefox) would leave empty bands where a background runs past the canvas."""
    text = src.read_text(encoding="utf-8")
    root = re.search(r"<svg\b[^>]*>", text)
    if root is None:
        raise SystemExit(f"{src}: no <svg> element")
    if "preserveAspectRatio" not in root.group(0):
        text = f'{text[: root.start()]}<svg preserveAspectRatio="none"{text[root.start() + 4 :]}'
    dst.write_text(text, encoding="utf-8")


def stage_data(assets: Path, built: Path, data: Path, sounds: Path) -> None:
    """Scene data and SVG pictures from the sources into the data; the desktop build's Ogg
    sounds beside it, as files of their own. Files no longer in the sources leave too."""
    wanted = {data / src.relative_to(assets): src for src in assets.rglob("*") if src.suffix in (".json", ".svg")}
    wanted.update({sounds / ogg.name: ogg for ogg in (built / "audio").glob("*.ogg")})
    for dst, src in sorted(wanted.items()):
        copy_if_newer(src, dst, stretched_svg if src.suffix == ".svg" else shutil.copy2)
    for old in [p for folder in (data, sounds) for p in folder.rglob("*")
                if p.is_file() and p not in wanted and p != data / COVERS]:
        old.unlink()


# Pictures are looked at rasterised at two odd sizes, their edges off the pixel grid: there
# two shapes that only meet let the background show through between them, as they may on
# a phone's canvas. A part opaque at both is opaque at any size.
COVER_ZOOMS = (0.9137, 0.6173)
MIN_COVER = 64 * 64  # raster pixels: a smaller opaque part hides too little to be worth it
COVERS = "covers.json"  # in the data, beside the pictures


def svg_size(svg: Path) -> tuple[float, float]:
    root = re.search(r"<svg\b[^>]*>", svg.read_text(encoding="utf-8"))
    w = re.search(r'\bwidth="([0-9.]+)"', root.group(0)) if root else None
    h = re.search(r'\bheight="([0-9.]+)"', root.group(0)) if root else None
    if not w or not h:
        raise SystemExit(f"{svg}: no width and height on its <svg> element")
    return float(w.group(1)), float(h.group(1))


def alpha_of(svg: Path, zoom: float) -> tuple[int, int, bytes]:
    """The picture's alpha plane, a byte a pixel, rasterised by librsvg at `zoom`."""
    sw, sh = svg_size(svg)
    w, h = max(1, round(sw * zoom)), max(1, round(sh * zoom))
    png = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), str(svg)], capture_output=True)
    if png.returncode != 0:
        raise SystemExit(f"{svg}: rsvg-convert failed: {png.stderr.decode().strip()}")
    pgm = subprocess.run(["pngtopnm", "-alpha"], input=png.stdout, capture_output=True, check=True).stdout
    _, size, _, pixels = pgm.split(b"\n", 3)
    w, h = map(int, size.split())
    return w, h, pixels


def opaque_rect(a: bytes, w: int, h: int) -> list[int] | None:
    """A rectangle of opaque pixels: the whole picture, or one its edges shrink to as long
    as they cross a see-through pixel (a panel less its rounded corners), if all within it
    is opaque (no seam between two shapes, no hole)."""
    if a[(h // 2) * w + w // 2] != 255:
        return None
    x0, y0, x1, y1 = 0, 0, w, h
    row = lambda y: a[y * w + x0 : y * w + x1].count(255) == x1 - x0
    column = lambda x: a[y0 * w + x : (y1 - 1) * w + x + 1 : w].count(255) == y1 - y0
    while (x1 - x0) * (y1 - y0) >= MIN_COVER:
        bad = (not row(y0), not row(y1 - 1), not column(x0), not column(x1 - 1))
        if not any(bad):
            return [x0, y0, x1 - x0, y1 - y0] if opaque_within(a, w, h, x0, y0, x1, y1) else None
        y0, y1, x0, x1 = y0 + bad[0], y1 - bad[1], x0 + bad[2], x1 - bad[3]
    return None


def opaque_within(a: bytes, w: int, h: int, x0: int, y0: int, x1: int, y1: int) -> bool:
    return all(a[y * w + x0 : y * w + x1].count(255) == x1 - x0 for y in range(y0, y1))


def cover_of(svg: Path) -> dict | None:
    """The size of the picture's first raster and a rectangle of it that is opaque at any
    size (what lies under it there need not be drawn), or None: the rectangle found in the
    first, and opaque in the second too, but for its pixels on the edge."""
    w, h, a = alpha_of(svg, COVER_ZOOMS[0])
    cover = opaque_rect(a, w, h)
    if not cover:
        return None
    w2, h2, a2 = alpha_of(svg, COVER_ZOOMS[1])
    x, y, cw, ch = (v / d for v, d in zip(cover, (w, h, w, h)))
    inner = (int(x * w2) + 1, int(y * h2) + 1, -int(-(x + cw) * w2) - 1, -int(-(y + ch) * h2) - 1)
    return {"size": [w, h], "cover": cover} if opaque_within(a2, w2, h2, *inner) else None


def write_covers(data: Path, cache: Path) -> None:
    """Where each picture in the data is opaque, in the data (COVERS), by the picture's name
    ("art/room1/bg"): width and height of the raster, then the opaque rectangle in its
    pixels. Kept from the last build by content (and this script's), so that an unchanged
    picture is not rasterised again."""
    script = hashlib.sha1(Path(__file__).read_bytes()).hexdigest()
    old = json.loads(cache.read_text(encoding="utf-8")) if cache.exists() else {}
    known = old.get("covers", {}) if old.get("script") == script else {}
    svgs = sorted(data.rglob("*.svg"))
    digests = [hashlib.sha1(f.read_bytes()).hexdigest() for f in svgs]
    todo = [(f, d) for f, d in zip(svgs, digests) if d not in known]
    with ThreadPoolExecutor(max_workers=6) as pool:
        for (_, d), cover in zip(todo, pool.map(lambda t: cover_of(t[0]), todo)):
            known[d] = cover
    kept = {d: known[d] for d in digests}
    cache.write_text(json.dumps({"script": script, "covers": kept}), encoding="utf-8")
    covers = {f.relative_to(data).with_suffix("").as_posix(): kept[d]["size"] + kept[d]["cover"]
              for f, d in zip(svgs, digests) if kept[d]}
    (data / COVERS).write_text(json.dumps(covers, separators=(",", ":")), encoding="utf-8")


def subset_font(font: Path, text: str, out: Path) -> None:
    text_file = out.with_suffix(".txt")
    text_file.write_text(text, encoding="utf-8")
    subprocess.run(["pyftsubset", str(font), f"--text-file={text_file}", "--flavor=woff2",
                    "--layout-features=*", f"--output-file={out}"], check=True)
    text_file.unlink()


def stage_fonts(built: Path, charset: Path, fonts: Path) -> None:
    """The desktop build's fonts (already cut to the game's characters) as WOFF2, the
    fallback only for what the game's font lacks, and the game font's line metrics."""
    fonts.mkdir(parents=True, exist_ok=True)
    main_font, fallback_font = built / "fonts" / "game.otf", built / "fonts" / "fallback.ttf"
    if all((fonts / n).exists() and (fonts / n).stat().st_mtime >= main_font.stat().st_mtime
           for n in ("game.woff2", "fallback.woff2", "metrics.json")):
        return
    text = charset.read_text(encoding="utf-8").strip("\n")
    face = TTFont(main_font)
    cmap = face.getBestCmap()
    hhea = face["hhea"]
    metrics = {"upem": face["head"].unitsPerEm, "ascender": hhea.ascent, "descender": hhea.descent,
               "lineGap": hhea.lineGap}
    (fonts / "metrics.json").write_text(json.dumps(metrics), encoding="utf-8")
    subset_font(main_font, text, fonts / "game.woff2")
    lacking = "".join(c for c in text if ord(c) not in cmap) or " "
    subset_font(fallback_font, lacking, fonts / "fallback.woff2")


def stage_icons(icons: Path) -> None:
    """Home-screen icons from their own art: the tree and a fairy inside the middle 80 %,
    which a launcher's mask keeps, on a sky that fills the square."""
    icons.mkdir(parents=True, exist_ok=True)
    art = ICON_ART
    wanted = {icons / f"icon-{size}.png": size for size in ICON_SIZES}
    for old in [p for p in icons.glob("*.png") if p not in wanted]:
        old.unlink()
    for out, size in wanted.items():
        if out.exists() and out.stat().st_mtime >= art.stat().st_mtime:
            continue
        subprocess.run(["rsvg-convert", "-w", str(size), str(art), "-o", str(out)], check=True)


def stage_manifest(manifest: Path) -> None:
    """The manifest's icons, one for each size made, and the maskable ones."""
    def icon(size: int, purpose: str) -> dict:
        return {"src": f"icons/icon-{size}.png", "sizes": f"{size}x{size}", "type": "image/png", "purpose": purpose}

    m = json.loads(manifest.read_text(encoding="utf-8"))
    m["icons"] = [icon(s, "any") for s in ICON_SIZES] + [icon(s, "maskable") for s in MASKABLE_SIZES]
    manifest.write_text(json.dumps(m, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def stage_screenshots(built: Path, shots: Path) -> None:
    """The title and room 1 as the desktop build draws them, made small, for the install
    dialog."""
    shots.mkdir(parents=True, exist_ok=True)
    firtree = built.parent / "firtree"
    for scene, name in SCREENSHOTS:
        out = shots / f"{name}.webp"
        if out.exists() and out.stat().st_mtime >= firtree.stat().st_mtime:
            continue
        png = shots / f"{name}.png"
        subprocess.run([str(firtree), "shot", scene, str(png), "--lang", "ja", "--seconds", "2"], check=True,
                       capture_output=True)
        w, h = SCREENSHOT_SIZE
        subprocess.run(["cwebp", "-quiet", "-q", "80", "-resize", str(w), str(h), str(png), "-o", str(out)], check=True)
        png.unlink()


def pack_data(data: Path, stage: Path) -> None:
    packager = Path(os.environ.get("EMSCRIPTEN_ROOT", "/usr/share/emscripten")) / "tools" / "file_packager.py"
    subprocess.run([sys.executable, str(packager), str(stage / "firtree.data"), "--preload", f"{data}@/assets",
                    f"--js-output={stage / 'data.js'}", "--no-node"], check=True, capture_output=True)
    # The packager names each package with a random id: one from its content instead, so
    # that the same sources make the same build.
    loader = stage / "data.js"
    same = str(uuid.UUID(bytes=hashlib.sha1((stage / "firtree.data").read_bytes()).digest()[:16]))
    text = re.sub(r'"package_uuid": "[0-9a-f-]+"', f'"package_uuid": "{same}"', loader.read_text(encoding="utf-8"))
    loader.write_text(text, encoding="utf-8")


def versioned_name(rel: str, content: bytes) -> str:
    stem, dot, ext = rel.rpartition(".")
    return f"{stem}.{hashlib.sha1(content).hexdigest()[:10]}.{ext}" if dot else rel


def publish(stage: Path, site: Path) -> None:
    """The site from the staged files: each under its versioned name; the page and the
    manifest told those names; the worker told the files to cache and its version."""
    names = {}
    for f in sorted(p for p in stage.rglob("*") if p.is_file()):
        rel = f.relative_to(stage).as_posix()
        if rel not in UNVERSIONED:
            names[rel] = versioned_name(rel, f.read_bytes())
    wanted = set(names.values()) | UNVERSIONED
    if site.exists():
        for old in [p for p in site.rglob("*") if p.is_file() and p.relative_to(site).as_posix() not in wanted]:
            old.unlink()
    for rel, name in names.items():
        copy_if_newer(stage / rel, site / name)
    sizes = {rel: (stage / rel).stat().st_size for rel in ("firtree.wasm", "firtree.data")}
    page = (stage / "index.html").read_text(encoding="utf-8")
    page = page.replace('data-files=""', f'data-files="{html.escape(json.dumps({"names": names, "sizes": sizes}))}"')
    for rel, name in names.items():
        page = page.replace(f'"{rel}"', f'"{name}"')
    (site / "index.html").write_text(page, encoding="utf-8")
    manifest = (stage / "manifest.webmanifest").read_text(encoding="utf-8")
    for rel, name in names.items():
        manifest = manifest.replace(f'"{rel}"', f'"{name}"')
    (site / "manifest.webmanifest").write_text(manifest, encoding="utf-8")
    write_service_worker(site, ["./", "manifest.webmanifest"] + sorted(
        name for rel, name in names.items() if rel == FAVICON or not rel.startswith(INSTALL_ONLY)))


def write_service_worker(site: Path, cached: list[str]) -> None:
    """The worker caches what the game needs, under a name that changes with the site."""
    digest = hashlib.sha1()
    for f in sorted(p for p in site.rglob("*") if p.is_file() and p.name != "sw.js"):
        digest.update(f.relative_to(site).as_posix().encode())
        digest.update(f.read_bytes())
    template = (WEB / "sw.js").read_text(encoding="utf-8")
    sw = template.replace("__VERSION__", digest.hexdigest()[:12]).replace("__FILES__", json.dumps(cached))
    (site / "sw.js").write_text(sw, encoding="utf-8")


KINDS = [("wasm", (".wasm",)), ("script", (".js",)), ("data (scenes, pictures)", (".data",)), ("sounds", (".ogg",)),
         ("fonts", (".woff2", ".json")), ("page and manifest", (".html", ".webmanifest")), ("icons and screenshots", (".png", ".webp"))]


def sent_size(f: Path) -> int:
    """The bytes web/serve.py sends for the file to a browser that accepts gzip."""
    return len(gzip.compress(f.read_bytes(), 6)) if gzip_worthy(f.name) else f.stat().st_size


def report(site: Path) -> None:
    totals = {name: [0, 0] for name, _ in KINDS}
    for f in site.rglob("*"):
        for name, exts in KINDS:
            if f.is_file() and f.suffix in exts:
                totals[name][0] += f.stat().st_size
                totals[name][1] += sent_size(f)
    print(f"  {'':34} {'bytes':>9} {'gzipped':>9}")
    for name, (size, sent) in totals.items():
        print(f"  {name:34} {size:>9} {sent:>9}")
    raw, sent = (sum(t[i] for t in totals.values()) for i in (0, 1))
    print(f"  {'first visit in all':34} {raw:>9} {sent:>9}")


def report_data(data: Path, sounds: Path) -> None:
    kinds = {"scene data": (data, ".json"), "pictures (SVG)": (data, ".svg"), "sounds (Ogg, after the first frame)": (sounds, ".ogg")}
    for name, (folder, ext) in kinds.items():
        size = sum(f.stat().st_size for f in folder.rglob(f"*{ext}"))
        print(f"    {name:36} {size:>9} bytes")


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--source", type=Path, required=True, help="the project's root")
    ap.add_argument("--built", type=Path, required=True, help="the desktop build's assets folder")
    ap.add_argument("--wasm", type=Path, required=True, help="the folder with firtree.js and firtree.wasm")
    ap.add_argument("--out", type=Path, required=True, help="the web build's folder")
    a = ap.parse_args()
    site, stage, data = a.out / "site", a.out / "stage", a.out / "data"
    assets = a.source / "assets"
    stage_data(assets, a.built, data, stage / "audio")
    stage.mkdir(parents=True, exist_ok=True)
    stage_fonts(a.built, a.built.parent / "charset.txt", stage / "fonts")
    stage_icons(stage / "icons")
    stage_screenshots(a.built, stage / "screenshots")
    for name in ("firtree.js", "firtree.wasm"):
        copy_if_newer(a.wasm / name, stage / name)
    for name in PAGE_FILES:
        if name in MINIFIED:
            copy_if_newer(WEB / name, stage / name, minified_js)
        else:
            shutil.copy2(WEB / name, stage / name)
    stage_manifest(stage / "manifest.webmanifest")
    write_covers(data, a.out / "covers-cache.json")
    pack_data(data, stage)
    publish(stage, site)
    print(f"web build in {site}:")
    report(site)
    report_data(data, stage / "audio")
    return 0


if __name__ == "__main__":
    sys.exit(main())
