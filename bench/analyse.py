#!/usr/bin/env python3
"""analyse.py OUT: figures from bench/measure.sh's raw.tsv and present logs.

Prints markdown tables with each figure for baseline-sdl, peer-godot and the game, and the
game's ratios to both (medians over runs/rounds), then the summary against the targets, and
writes OUT/figures.json. With --summary, only the summary."""
import json
import os
import statistics as st
import sys

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
SUMMARY_ONLY = "--summary" in sys.argv
OUT = ARGS[0] if ARGS else "/tmp/perf-out"
raw = [l.rstrip("\n").split("\t") for l in open(os.path.join(OUT, "raw.tsv")) if l.strip()]


def plog(path):
    """-> dict(L=(mono, real), P=[dict], I=[(mono, real, path)], E=[(mono, real, kind)])"""
    d = {"L": None, "P": [], "I": [], "E": []}
    if not os.path.exists(path):
        return d
    for line in open(path, errors="replace"):
        f = line.split()
        if not f:
            continue
        if f[0] == "L":
            d["L"] = (int(f[1]), int(f[2]))
        elif f[0] == "P" and len(f) >= 13:
            d["P"].append(dict(n=int(f[1]), mono=int(f[2]), real=int(f[3]), copies=int(f[4]), fills=int(f[5]),
                               cover=int(f[6]), texnew=int(f[7]), texupd=int(f[8]), ttf=int(f[9]),
                               ttfopen=int(f[10]), img=int(f[11]), dur_us=int(f[12]),
                               drawn=int(f[13]) if len(f) > 13 else None))
        elif f[0] == "I":
            d["I"].append((int(f[1]), int(f[2]), f[3] if len(f) > 3 else ""))
        elif f[0] == "E":
            d["E"].append((int(f[1]), int(f[2]), f[3]))
    return d


def med(xs):
    xs = [x for x in xs if x is not None]
    return st.median(xs) if xs else None


F = {}  # figure -> program -> list of values


def add(fig, prog, v):
    F.setdefault(fig, {}).setdefault(prog, []).append(v)


# ---- (a) start-up
for r in raw:
    if r[0] != "start":
        continue
    _, prog, tag, t0, t1, stamp, path = (r + [""] * 7)[:7]
    t0, t1 = int(t0), int(t1)
    d = plog(path)
    P = d["P"]
    if tag.endswith("warm"):
        continue
    first = tag == "first"
    pre = "first launch: " if first else ""
    if prog == "baseline-sdl" and tag.startswith("shimexit"):
        # the baseline stopped by the shim's _exit after its first present, with its own --stamp
        if P and stamp:
            add("shim-exit run: own stamp - shim present ms", prog, float(stamp) - P[0]["real"] / 1000)
        add("start-and-exit wall ms (shim _exit)", prog, (t1 - t0) / 1000)
        continue
    if prog in ("baseline-sdl", "peer-godot"):
        if P:
            add(pre + "exec -> 1st present ms (shim)", prog, (P[0]["real"] - t0) / 1000)
        if stamp:
            add(pre + "exec -> 1st frame ms (own --stamp)", prog, float(stamp) - t0 / 1000)
            if P:
                # which present does the program's stamp follow? (Godot: its boot-splash swap comes first)
                k = min(range(len(P)), key=lambda i: abs(P[i]["real"] / 1000 - float(stamp)))
                add(pre + "own stamp - shim present ms", prog, float(stamp) - P[k]["real"] / 1000)
                add(pre + "own stamp = present #", prog, P[k]["n"])
        if not first:
            add("start-and-exit wall ms (own flag)", prog, (t1 - t0) / 1000)
        if d["L"]:
            add(pre + "exec -> shim loaded ms", prog, (d["L"][1] - t0) / 1000)
        continue
    if prog == "game" and P:
        add(pre + "exec -> 1st present ms (shim)", "game", (P[0]["real"] - t0) / 1000)
        if not first:
            add("start-and-exit wall ms (shim _exit)", "game", (t1 - t0) / 1000)
        if d["L"]:
            add(pre + "exec -> shim loaded ms", "game", (d["L"][1] - t0) / 1000)
    if prog == "game-title" and P:
        tl = [i for i in d["I"] if "frontend/title" in i[2]]
        tt = tl[0][1] if tl else None
        content = next((p for p in P if p["copies"] > 0), None)
        if content:
            add(pre + "exec -> 1st present with a picture ms", "game", (content["real"] - t0) / 1000)
        if tt:
            add(pre + "exec -> title picture loaded ms", "game", (tt - t0) / 1000)
            tp = next((p for p in P if p["real"] > tt), None)
            if tp:
                add(pre + "exec -> 1st title present ms (under the black cover)", "game", (tp["real"] - t0) / 1000)
                add(pre + "  1st title frame: time in present ms", "game", tp["dur_us"] / 1000)
            half = next((p for p in P if p["real"] > tt and p["cover"] < 128), None)
            if half:
                add(pre + "exec -> title half shown ms (cover < 50%)", "game", (half["real"] - t0) / 1000)
            up = next((p for p in P if p["real"] > tt and p["cover"] <= 0 and p["drawn"] != 0), None)
            if up:
                add(pre + "exec -> title fully shown ms (cover gone)", "game", (up["real"] - t0) / 1000)
# hyperfine
hf = {}
try:
    j = json.load(open(os.path.join(OUT, "startup.json")))
    for res in j["results"]:
        hf[res["command"]] = (res["median"] * 1000, res["stddev"] * 1000 if res.get("stddev") else 0, res["min"] * 1000, res["max"] * 1000)
except Exception as e:  # noqa
    hf["error"] = str(e)

# ---- (b)(c)(e) windows
scen_name = {"idle": "idle", "anim": "animating 10 fps", "title": "title screen", "room": "room view, still",
             "endanim": "ending cut-scene", "splash": "splash fade", "room-audio": "room, with audio device"}
W = {}
for r in raw:
    if r[0] != "win" or len(r) < 17:
        continue
    _, prog, scen, rnd, tl, s0, s1, dns, dtk, dcs, dx, hwm, pss, anon, thr, mapped, path = r[:17]
    secs = (int(s1) - int(s0)) / 1e6
    d = plog(path)
    pres = [p for p in d["P"] if int(s0) <= p["real"] <= int(s1)]
    row = dict(pct=100 * int(dns) / 1e9 / secs, cpu_ms_30=int(dns) / 1e6 * 30 / secs, ticks_s=int(dtk) / 100,
               wake=int(dcs) / secs, xvfb_pct=100 * int(dx) / 100 / secs, hwm=int(hwm) / 1024, pss=int(pss) / 1024,
               anon=int(anon) / 1024, threads=int(thr), mapped=int(mapped) / 1048576, presents_s=len(pres) / secs,
               ms_per_present=(int(dns) / 1e6 / len(pres)) if pres else None,
               present_dur_ms=med([p["dur_us"] / 1000 for p in pres]),
               texnew=sum(p["texnew"] for p in pres), ttf=sum(p["ttf"] for p in pres), img=sum(p["img"] for p in pres),
               ttfopen=sum(p["ttfopen"] for p in pres), copies=med([p["copies"] for p in pres]), secs=secs)
    W.setdefault((prog, scen), []).append(row)


def wmed(prog, scen, key):
    return med([x[key] for x in W.get((prog, scen), []) if x[key] is not None])


# ---- (d) clicks
C = {}
FIRST_VISITS = 3  # the game's clicks go round four rooms: the first three are first visits
for r in raw:
    if r[0] != "click":
        continue
    prog, path, ctxt = r[1], r[2], r[3]
    cpu_ns = int(r[4]) if len(r) > 4 else None
    d = plog(path)
    lat, app, cold = [], [], None
    extra = 0
    for line in open(ctxt):
        f = line.split()
        rel = int(f[5])
        press = int(f[4])
        nxt = next((p for p in d["P"] if p["real"] > rel), None)
        if not nxt:
            continue
        v = (nxt["real"] - rel) / 1000
        ev = next((e for e in d["E"] if e[1] >= press - 2000), None)
        if ev:
            app.append((nxt["real"] - ev[1]) / 1000)
        if cold is None:
            cold = v
        lat.append(v)
    t_first = int(open(ctxt).readline().split()[4]) if os.path.getsize(ctxt) else 0
    npres = len([p for p in d["P"] if p["real"] > t_first])
    first, repeat = (lat[:FIRST_VISITS], lat[FIRST_VISITS:]) if prog == "game" else ([], lat)
    C[prog] = dict(n=len(lat), med=med(lat), min=min(lat) if lat else None, max=max(lat) if lat else None,
                   p90=sorted(lat)[int(0.9 * (len(lat) - 1))] if lat else None,
                   p95=sorted(lat)[int(0.95 * (len(lat) - 1))] if lat else None, cold=cold,
                   first_med=med(first), repeat_med=med(repeat),
                   app_med=med(app), presents_after=npres, lat=lat,
                   cpu_ms_per_click=cpu_ns / 1e6 / len(lat) if cpu_ns is not None and lat else None,
                   presents_per_click=npres / len(lat) if lat else None)

# ---- (g) the headless walkthrough
WALK = None
try:
    WALK = json.load(open(os.path.join(OUT, "walk.json")))["results"][0]["median"] * 1000
except Exception:  # noqa: the section may not have run
    pass

# ---- (f) sizes
S = {}
for r in raw:
    if r[0] == "size":
        S[(r[1], r[2])] = int(r[3])

json.dump(dict(F=F, W={f"{k[0]}|{k[1]}": v for k, v in W.items()}, C=C, S={f"{k[0]}|{k[1]}": v for k, v in S.items()},
               hf=hf), open(os.path.join(OUT, "figures.json"), "w"), indent=1)


# ---- print
def fmt(v, d=1):
    if v is None:
        return "?"
    if isinstance(v, str):
        return v
    return f"{v:.{d}f}"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return "-"
    return f"{a / b:.2f}x"


def spread(xs, d=0):
    xs = [x for x in xs if x is not None]
    if not xs:
        return "?"
    return f"{fmt(st.median(xs), d)} ({fmt(min(xs), d)}-{fmt(max(xs), d)}, n={len(xs)})"


def details():
    print("## Start-up (medians, realtime stamps; t0 = just before the shell spawns the program)\n")
    print("| figure | baseline-sdl | peer-godot | game |")
    print("|---|---|---|---|")
    for fig in F:
        vals = F[fig]
        print(f"| {fig} | " + " | ".join(spread(vals.get(p, []), 1 if 'stamp -' in fig else 0) for p in ("baseline-sdl", "peer-godot", "game")) + " |")
    print()
    print("hyperfine (start-and-exit wall, ms: median ± sd [min-max]):")
    for k, v in hf.items():
        if k == "error":
            print("  error:", v)
            continue
        print(f"  {k}: {v[0]:.0f} ± {v[1]:.0f} [{v[2]:.0f}-{v[3]:.0f}]")
    print()

    print("## CPU windows (median of rounds; % of one core from schedstat ns)\n")
    keys = [("pct", "CPU % of a core", 2), ("cpu_ms_30", "CPU ms per 30 s", 0), ("ticks_s", "CPU s (stat ticks)", 2),
            ("wake", "wakeups/s", 0), ("xvfb_pct", "+Xvfb CPU %", 2), ("presents_s", "presents/s", 2),
            ("ms_per_present", "CPU ms per present", 1), ("present_dur_ms", "time in present ms", 2),
            ("copies", "textured draws/frame", 0), ("texnew", "textures made in window", 0), ("ttf", "TTF renders in window", 0),
            ("img", "IMG_Load in window", 0), ("threads", "threads", 0), ("hwm", "VmHWM MB", 1), ("pss", "PSS MB", 1),
            ("anon", "RssAnon MB", 1), ("mapped", "files mapped MB", 0)]
    scen_list = sorted({k for k in W}, key=lambda k: (["baseline-sdl", "peer-godot", "game"].index(k[0]),
                                                      list(scen_name).index(k[1])))
    print("| figure | " + " | ".join(f"{p} {scen_name[s]}" for p, s in scen_list) + " |")
    print("|---|" + "---|" * len(scen_list))
    for key, label, d in keys:
        print(f"| {label} | " + " | ".join(fmt(wmed(p, s, key), d) for p, s in scen_list) + " |")
    print()
    print("rounds (CPU %):", {f"{p}/{s}": [round(x['pct'], 2) for x in W[(p, s)]] for p, s in scen_list})
    print()
    print("## Ratios of the game to the floor and the peer (same run)\n")
    print("| game figure | game | / baseline-sdl | / peer-godot |")
    print("|---|---|---|---|")
    for gs, bs in (("title", "idle"), ("room", "idle"), ("room-audio", "idle"), ("splash", "anim"), ("endanim", "anim"), ("title", "anim")):
        g = wmed("game", gs, "pct")
        print(f"| CPU % {scen_name[gs]} vs their {bs} | {fmt(g, 2)} | {ratio(g, wmed('baseline-sdl', bs, 'pct'))} | {ratio(g, wmed('peer-godot', bs, 'pct'))} |")
    for gs in ("title", "room", "endanim"):
        g = wmed("game", gs, "hwm")
        print(f"| VmHWM MB ({scen_name[gs]}) vs their max | {fmt(g)} | {ratio(g, max(wmed('baseline-sdl', 'idle', 'hwm') or 0, wmed('baseline-sdl', 'anim', 'hwm') or 0))} | {ratio(g, max(wmed('peer-godot', 'idle', 'hwm') or 0, wmed('peer-godot', 'anim', 'hwm') or 0))} |")
        g = wmed("game", gs, "pss")
        print(f"| PSS MB ({scen_name[gs]}) vs their anim | {fmt(g)} | {ratio(g, wmed('baseline-sdl', 'anim', 'pss'))} | {ratio(g, wmed('peer-godot', 'anim', 'pss'))} |")
    print()
    print("## Click -> next present (ms; from the XTest release being flushed)\n")
    print("| program | n | median | p90 | min | max | first click | app: event received -> present (median) | presents after 1st click |")
    print("|---|---|---|---|---|---|---|---|---|")
    for p in ("baseline-sdl", "peer-godot", "game"):
        c = C.get(p)
        if c:
            print(f"| {p} | {c['n']} | {fmt(c['med'])} | {fmt(c['p90'])} | {fmt(c['min'])} | {fmt(c['max'])} | {fmt(c['cold'])} | {fmt(c['app_med'])} | {c['presents_after']} |")
    print()
    print("## Sizes (bytes)\n")
    for k, v in sorted(S.items()):
        print(f"  {k[0]:13s} {k[1]:22s} {v:>12d}  ({v / 1048576:.2f} MB)")


def fig(name, prog):
    return med(F.get(name, {}).get(prog, []))


def summary():
    MB = 1048576
    rows = []  # (figure, game, floor, peer, target ratio or None, "max"/"min"/"abs", note)

    def row(name, g, b, p=None, target=None, note=""):
        rows.append((name, g, b, p, target, note))

    cg, cb, cp = C.get("game", {}), C.get("baseline-sdl", {}), C.get("peer-godot", {})
    row("exec -> first present, ms", fig("exec -> 1st present ms (shim)", "game"),
        fig("exec -> 1st present ms (shim)", "baseline-sdl"), fig("exec -> 1st present ms (shim)", "peer-godot"), 1.5)
    row("exec -> title fully shown, ms", fig("exec -> title fully shown ms (cover gone)", "game"),
        fig("exec -> 1st present ms (shim)", "baseline-sdl"), None, None, "floor: its first present")
    row("CPU % title screen (floor, peer: animating)", wmed("game", "title", "pct"), wmed("baseline-sdl", "anim", "pct"),
        wmed("peer-godot", "anim", "pct"), 1 / 3)
    row("CPU % still room view (floor, peer: idle)", wmed("game", "room", "pct"), wmed("baseline-sdl", "idle", "pct"),
        wmed("peer-godot", "idle", "pct"))
    row("CPU % ending cut-scene (floor, peer: animating)", wmed("game", "endanim", "pct"), wmed("baseline-sdl", "anim", "pct"),
        wmed("peer-godot", "anim", "pct"), 1.5, "and below the peer")
    row("CPU ms per present, ending (floor: a full redraw)", wmed("game", "endanim", "ms_per_present"),
        wmed("baseline-sdl", "anim", "ms_per_present"), wmed("peer-godot", "anim", "ms_per_present"))
    row("click -> present median, ms", cg.get("med"), cb.get("med"), cp.get("med"), 1.2)
    row("click -> present p95, ms", cg.get("p95"), cb.get("p95"), cp.get("p95"))
    row("click -> present, first visit / repeat visit (median ms)", cg.get("first_med"), cg.get("repeat_med"), None, 1.5,
        "floor column: the game's repeat visits")
    row("presents per room change", cg.get("presents_per_click"), cb.get("presents_per_click"), cp.get("presents_per_click"),
        None, "target: 1")
    row("CPU ms per room change (floor: one full redraw)", cg.get("cpu_ms_per_click"),
        wmed("baseline-sdl", "anim", "ms_per_present"), None, 2)
    hw = max([x for x in (wmed("game", s_, "hwm") for s_ in ("title", "room", "endanim")) if x] or [0]) or None
    hb = max([x for x in (wmed("baseline-sdl", s_, "hwm") for s_ in ("idle", "anim")) if x] or [0]) or None
    hp = max([x for x in (wmed("peer-godot", s_, "hwm") for s_ in ("idle", "anim")) if x] or [0]) or None
    row("peak RSS (VmHWM), MB", hw, hb, hp, 1.3)
    pw = max([x for x in (wmed("game", s_, "pss") for s_ in ("title", "room", "endanim")) if x] or [0]) or None
    row("PSS, MB", pw, wmed("baseline-sdl", "anim", "pss"), wmed("peer-godot", "anim", "pss"), 1.3)
    mb = lambda k: S[k] / MB if k in S else None  # noqa: E731
    row("binary, stripped, MB", mb(("game", "bin_stripped")), mb(("baseline-sdl", "bin")), mb(("peer-godot", "bin")))
    row("assets, MB", mb(("game", "assets")), mb(("baseline-sdl", "assets")), mb(("peer-godot", "assets")), None,
        "target: 5 MB")
    row("headless walkthrough, ms", WALK, None, None)

    print("## Summary: the game against the floor (baseline-sdl) and the peer (Godot 3)\n")
    print("| figure | game | floor | game / floor | peer | target (game / floor) |")
    print("|---|---|---|---|---|---|")
    for name, g, b, p, target, note in rows:
        t = f"<= {target:.2f}x" if target else ""
        if target and g is not None and b:
            t += " met" if g / b <= target else " NOT met"
        t = "; ".join(x for x in (t, note) if x)
        print(f"| {name} | {fmt(g, 2)} | {fmt(b, 2)} | {ratio(g, b) if b else '-'} | {fmt(p, 2)} | {t} |")


if not SUMMARY_ONLY:
    details()
summary()
