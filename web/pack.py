#!/usr/bin/env python3
"""Stages the browser build's site: the packed assets (scene data, SVG pictures, Ogg
sounds), the fonts subset to the game's own texts, the icons, the page, the manifest and
a service worker that caches every file. Prints the byte count per kind, as stored and as
web/serve.py sends it gzipped."""

import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

from serve import gzip_worthy

WEB = Path(__file__).resolve().parent
PAGE_FILES = ["index.html", "glue.js", "store.js", "manifest.webmanifest"]
ICON_ART = "art/frontend/title.svg"
ICON_SIZES = [192, 512]


def copy_if_newer(src: Path, dst: Path) -> None:
    if dst.exists() and dst.stat().st_mtime >= src.stat().st_mtime:
        return
    dst.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(src, dst)


def stage_data(assets: Path, built: Path, data: Path) -> None:
    """Scene data and SVG pictures from the sources; the desktop build's Ogg sounds.
    Files no longer in the sources leave the data too."""
    wanted = {data / src.relative_to(assets): src for src in assets.rglob("*") if src.suffix in (".json", ".svg")}
    wanted.update({data / "audio" / ogg.name: ogg for ogg in (built / "audio").glob("*.ogg")})
    for dst, src in sorted(wanted.items()):
        copy_if_newer(src, dst)
    for old in [p for p in data.rglob("*") if p.is_file() and p not in wanted]:
        old.unlink()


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


def stage_icons(assets: Path, icons: Path) -> None:
    """Home-screen icons: a square from the middle of the portrait title art."""
    icons.mkdir(parents=True, exist_ok=True)
    art = assets / ICON_ART
    svg = art.read_text(encoding="utf-8")
    head_end = svg.index(">")
    square = svg[:head_end].replace('height="1920"', 'height="1080"').replace(
        'viewBox="0 0 1080 1920"', 'viewBox="0 560 1080 1080"') + svg[head_end:]
    source = icons / "icon.svg"
    source.write_text(square, encoding="utf-8")
    for size in ICON_SIZES:
        out = icons / f"icon-{size}.png"
        if out.exists() and out.stat().st_mtime >= art.stat().st_mtime:
            continue
        subprocess.run(["rsvg-convert", "-w", str(size), str(source), "-o", str(out)], check=True)
    source.unlink()


def pack_data(data: Path, site: Path) -> None:
    packager = Path(os.environ.get("EMSCRIPTEN_ROOT", "/usr/share/emscripten")) / "tools" / "file_packager.py"
    subprocess.run([sys.executable, str(packager), str(site / "firtree.data"), "--preload", f"{data}@/assets",
                    f"--js-output={site / 'data.js'}", "--no-node"], check=True, capture_output=True)


def write_service_worker(site: Path) -> list[Path]:
    """The worker caches every file of the site, under a name that changes with them."""
    files = sorted(p for p in site.rglob("*") if p.is_file() and p.name != "sw.js")
    digest = hashlib.sha1()
    for f in files:
        digest.update(f.relative_to(site).as_posix().encode())
        digest.update(f.read_bytes())
    names = ["./"] + [f.relative_to(site).as_posix() for f in files]
    template = (WEB / "sw.js").read_text(encoding="utf-8")
    sw = template.replace("__VERSION__", digest.hexdigest()[:12]).replace("__FILES__", json.dumps(names))
    (site / "sw.js").write_text(sw, encoding="utf-8")
    return files


KINDS = [("wasm", (".wasm",)), ("script", (".js",)), ("data (scenes, pictures, sounds)", (".data",)),
         ("fonts", (".woff2", ".json")), ("page and manifest", (".html", ".webmanifest")), ("icons", (".png",))]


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


def report_data(data: Path) -> None:
    kinds = {"scene data": (".json",), "pictures (SVG)": (".svg",), "sounds (Ogg)": (".ogg",)}
    for name, exts in kinds.items():
        size = sum(f.stat().st_size for f in data.rglob("*") if f.suffix in exts)
        print(f"    {name:32} {size:>9} bytes")


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--source", type=Path, required=True, help="the project's root")
    ap.add_argument("--built", type=Path, required=True, help="the desktop build's assets folder")
    ap.add_argument("--wasm", type=Path, required=True, help="the folder with firtree.js and firtree.wasm")
    ap.add_argument("--out", type=Path, required=True, help="the web build's folder")
    a = ap.parse_args()
    site, data = a.out / "site", a.out / "data"
    assets = a.source / "assets"
    stage_data(assets, a.built, data)
    site.mkdir(parents=True, exist_ok=True)
    stage_fonts(a.built, a.built.parent / "charset.txt", site / "fonts")
    stage_icons(assets, site / "icons")
    for name in ("firtree.js", "firtree.wasm"):
        copy_if_newer(a.wasm / name, site / name)
    for name in PAGE_FILES:
        shutil.copy2(WEB / name, site / name)
    pack_data(data, site)
    write_service_worker(site)
    print(f"web build in {site}:")
    report(site)
    report_data(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
