#!/usr/bin/env python3
"""The save store campaigns; run by store.sh, which builds the shim first.

Kills at every store system call of a walkthrough, random kills during it, injected
failures of each store call, hostile save folders. Prints counted figures; exits non-zero
when any trial lost progress, crashed or hung.
"""
import concurrent.futures as cf
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.environ.get("FIRTREE_BIN", os.path.join(ROOT, "build", "firtree"))
ASSETS = os.environ.get("FIRTREE_ASSETS", os.path.join(ROOT, "build", "assets"))
OUT = os.environ["STORE_OUT"]
SHIM = os.environ["STORE_SHIM"]
KILLS = int(os.environ.get("STORE_RANDOM_KILLS", "10000"))
JOBS = int(os.environ.get("JOBS", str(os.cpu_count() or 4)))
# Which campaigns run: any of kill, random, fault, hostile (default all).
ONLY = set(os.environ.get("STORE_CAMPAIGNS", "kill,random,fault,hostile").split(","))
WALK = os.path.join(ROOT, "tests", "play", "walkthrough.play")
RESUME = os.path.join(HERE, "resume.play")
LAUNCH = os.path.join(HERE, "launch.play")
STORE_LINES = ("store file", "store folder", "could not save")

failures = []  # (campaign, trial, reason)


def play(script, save, extra=None, timeout=120, verbose=True):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.update(extra or {})
    cmd = [BIN, "play", script, "--assets", ASSETS, "--save-dir", save] + (["--verbose"] if verbose else [])
    return subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def finish(p, timeout=120):
    try:
        out, err = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        return None, out.decode(errors="replace"), err.decode(errors="replace")
    return p.returncode, out.decode(errors="replace"), err.decode(errors="replace")


def shim(save, log, **kw):
    env = {"LD_PRELOAD": SHIM, "SHIM_DIR": save, "SHIM_LOG": log}
    env.update({k: str(v) for k, v in kw.items()})
    return env


def log_of(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def renames(lines):
    return sum(1 for l in lines if l.startswith("R "))


def calls(lines):
    return [l.split(" ", 2) for l in lines if not l.startswith("R ")]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def new_dir(tag):
    return tempfile.mkdtemp(prefix=tag + "-", dir=OUT)


# ---- the clean walkthrough: every generation it writes ----

def record(tag):
    d = new_dir(tag)
    save, gens, log = os.path.join(d, "save"), os.path.join(d, "gens"), os.path.join(d, "log")
    os.makedirs(save)
    os.makedirs(gens)
    t = time.monotonic()
    rc, _, err = finish(play(WALK, save, shim(save, log, SHIM_GENS=gens)))
    took = time.monotonic() - t
    if rc != 0:
        sys.exit(f"the clean walkthrough failed:\n{err[-3000:]}")
    n = renames(log_of(log))
    return [None] + [read(os.path.join(gens, f"gen-{k}")) for k in range(1, n + 1)], log_of(log), took


GEN, RECORD_LOG, WALK_SECONDS = None, None, None


def index_of(data, around):
    for k in sorted(range(1, len(GEN)), key=lambda k: abs(k - around)):
        if GEN[k] == data:
            return k
    return None


def half_action(data):
    """Why a stored state is half of one player action (a frame's first save of two), or
    None: the empty pot used without the pot of water taken, Allfairy apart from the 19
    fairies, a slot holding an item not held or one item in two slots."""
    try:
        doc = json.loads(data)
    except ValueError:
        return None
    fairies = all(doc.get(f"fairy{n}_get", 0) for n in range(1, 20))
    if bool(doc.get("Allfairy", 0)) != fairies:
        return "Allfairy apart from the fairies"
    if doc.get("status3") == "used" and doc.get("status4") not in ("got", "used"):
        return "empty pot used, no pot of water"
    slots = [doc.get(f"positions{i}", -1) for i in range(10)]
    held = [n for n in slots if n != -1]
    if len(held) != len(set(held)) or any(doc.get(f"status{n}") != "got" for n in held):
        return "a slot apart from the items"
    return None


def check(save, k, ahead):
    """None when the folder holds the last flushed save (or the one before, or, when
    `ahead`, the one whose rename the log missed) and a backup of a generation."""
    store, bak = os.path.join(save, "store.json"), os.path.join(save, "store.json.bak")
    if not os.path.lexists(store):
        return None if k == 0 else "store missing"
    data = read(store)
    if not data:
        return "empty store"
    s = index_of(data, k)
    allowed = {k - 1, k} | ({k + 1} if ahead else set())
    if s is None:
        return "store is no generation (torn or mixed)"
    if s not in allowed:
        return f"store is generation {s}, last flushed {k}"
    if s >= 2:
        if not os.path.exists(bak):
            return f"backup missing (store generation {s})"
        b = index_of(read(bak), s - 1)
        if b not in (s - 1, s):
            return f"backup is generation {b}, store {s}"
        half = half_action(read(bak))
        if half:
            return f"backup is half of one action ({half})"
    return None


def reload_ok(save):
    """The game launches on the folder with no store complaint."""
    d = tempfile.mkdtemp(prefix="reload-", dir=OUT)
    try:
        copy = os.path.join(d, "save")
        shutil.copytree(save, copy, symlinks=True)
        rc, _, err = finish(play(LAUNCH, copy))
        bad = [l for l in err.splitlines() if any(s in l for s in STORE_LINES)]
        if rc != 0:
            return f"reload failed (exit {rc})"
        return f"reload: {bad[0]}" if bad else None
    finally:
        shutil.rmtree(d, ignore_errors=True)


# ---- kills ----

def kill_at(n, after):
    d = new_dir("kill")
    save, log = os.path.join(d, "save"), os.path.join(d, "log")
    os.makedirs(save)
    env = shim(save, log, SHIM_KILL_AT=n, **({"SHIM_KILL_AFTER": 1} if after else {}))
    rc, _, _ = finish(play(WALK, save, env, verbose=False))
    lines = log_of(log)
    why = None
    if rc != -signal.SIGKILL:
        why = f"not killed (exit {rc})"
    why = why or check(save, renames(lines), False) or reload_ok(save)
    shutil.rmtree(d, ignore_errors=True)
    return why


def random_kill(seed):
    rng = random.Random(seed)
    d = new_dir("rkill")
    save, log = os.path.join(d, "save"), os.path.join(d, "log")
    os.makedirs(save)
    p = play(WALK, save, shim(save, log), verbose=False)
    time.sleep(rng.uniform(0, WALK_SECONDS * 1.05))
    p.send_signal(signal.SIGKILL)
    rc, _, _ = finish(p)
    finished = rc == 0
    why = check(save, renames(log_of(log)), True) or reload_ok(save)
    shutil.rmtree(d, ignore_errors=True)
    return why, finished


# ---- injected failures ----

def kept(save, gens, k):
    """None when every save of the run wrote a clean generation, never an older one than
    the save before it, and the store holds the last of them with a backup beside it."""
    store = os.path.join(save, "store.json")
    written = [index_of(read(os.path.join(gens, f"gen-{i}")), i) for i in range(1, k + 1)]
    if None in written:
        return "a save wrote a state the clean run never had"
    if any(b < a for a, b in zip(written, written[1:])):
        return "a save went back to an older state"
    if k and (not os.path.exists(store) or read(store) != read(os.path.join(gens, f"gen-{k}"))):
        return "the store is not the last save"
    if k >= 2 and not os.path.exists(store + ".bak"):
        return "backup missing"
    return None


ERRNOS = {"ENOSPC": 28, "EIO": 5, "EACCES": 13}
KINDS = ["open", "read", "write", "fsync", "dirsync", "rename", "link", "unlink"]


def fault(kind, err, once, start):
    d = new_dir("fault")
    save, log, gens = os.path.join(d, "save"), os.path.join(d, "log"), os.path.join(d, "gens")
    os.makedirs(save)
    os.makedirs(gens)
    env = shim(save, log, SHIM_GENS=gens, SHIM_FAIL=kind, SHIM_FAIL_ERRNO=ERRNOS[err], SHIM_FAIL_FROM=start,
               **({"SHIM_FAIL_ONCE": 1} if once else {}))
    rc, out, errtext = finish(play(WALK, save, env))
    lines = log_of(log)
    injected = sum(1 for c in calls(lines) if c[1] == kind) - (start - 1)
    injected = max(0, injected if not once else min(1, injected))
    said = [l for l in errtext.splitlines() if any(s in l for s in STORE_LINES)]
    told = errtext.count("notice shown")
    why = None
    if rc != 0:
        why = f"the game did not play on (exit {rc}): {out.strip()[-300:]}"
    elif injected and kind != "link" and not said:
        why = "no log line for the failed save"
    elif injected and kind != "link" and told != 1:
        why = f"notice shown {told} times"
    else:
        why = kept(save, gens, renames(lines))
    first = said[0].split("ERROR: ", 1)[-1] if said else ""
    shutil.rmtree(d, ignore_errors=True)
    return why, injected, len(said), first


# ---- hostile folders ----

def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def mount_tmpfs(path, size):
    return subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", path],
                          capture_output=True).returncode == 0


def umount(path):
    subprocess.run(["umount", path], capture_output=True)


def snapshot(root, skip):
    out = {}
    for base, dirs, files in os.walk(root):
        if os.path.abspath(base).startswith(skip):
            continue
        for f in files:
            p = os.path.join(base, f)
            if os.path.abspath(p).startswith(skip + os.sep) or os.path.abspath(p) == skip:
                continue
            st = os.lstat(p)
            out[p] = (st.st_size, st.st_mtime_ns, read(p) if os.path.isfile(p) and not os.path.islink(p) else b"")
    return out


def huge(save, base):
    path = os.path.join(save, "store.json")
    write(path, base)
    os.truncate(path, 200 << 20)


def hostile_cases(base):
    big_key = json.dumps({"presentScene": "room2", "k" * 100_000: 1})
    cases = [
        ("full disk (16 KB tmpfs)", "full", None),
        ("read-only folder (tmpfs remounted ro)", "ro", None),
        ("store is a folder", "setup", lambda s: os.mkdir(os.path.join(s, "store.json"))),
        ("store is a symlink to a store outside", "setup",
         lambda s: os.symlink(os.path.join(os.path.dirname(s), "outside.json"), os.path.join(s, "store.json"))),
        ("store is a FIFO", "setup", lambda s: os.mkfifo(os.path.join(s, "store.json"))),
        ("store is a link to /dev/zero", "setup", lambda s: os.symlink("/dev/zero", os.path.join(s, "store.json"))),
        ("store is huge (200 MB)", "setup", lambda s: huge(s, base)),
        ("store is NUL bytes", "setup", lambda s: write(os.path.join(s, "store.json"), b"\0" * 4096)),
        ("very long string value (900 KB)", "setup",
         lambda s: write(os.path.join(s, "store.json"), json.dumps({"presentScene": "r" * 900_000}))),
        ("very long key (100 KB)", "setup", lambda s: write(os.path.join(s, "store.json"), big_key)),
        ("invalid UTF-8", "setup", lambda s: write(os.path.join(s, "store.json"), b'{"presentScene": "room\xff"}')),
        ("store unreadable (mode 000, run as nobody)", "nobody", lambda s: unreadable(s, base)),
        ("a second copy of the game on the folder", "second", lambda s: write(os.path.join(s, "store.json"), base)),
    ]
    return cases


def unreadable(save, base):
    path = os.path.join(save, "store.json")
    write(path, base)
    os.chmod(path, 0)
    for p in (save, path):
        os.chown(p, 65534, 65534)


def hostile(name, how, setup, base):
    d = new_dir("hostile")
    save = os.path.join(d, "save")
    os.makedirs(save)
    write(os.path.join(d, "outside.json"), base)
    write(os.path.join(d, "untouched.txt"), "x")
    mounted = False
    if how in ("full", "ro"):
        mounted = mount_tmpfs(save, "16k")
        if not mounted:
            shutil.rmtree(d, ignore_errors=True)
            return name, "skipped: cannot mount a tmpfs here", 0, ""
        write(os.path.join(save, "store.json"), base)
        if how == "full":
            try:
                write(os.path.join(save, "filler"), b"\0" * (64 << 10))
            except OSError:
                pass
        else:
            subprocess.run(["mount", "-o", "remount,ro", save], capture_output=True)
    elif setup:
        setup(save)
    first = None
    if how == "second":
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        first = subprocess.Popen([BIN, "window", "--assets", ASSETS, "--scene", "GameScene", "--save-dir", save],
                                 env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
    stored = read(os.path.join(save, "store.json")) if how in ("nobody", "second") else None
    before = snapshot(d, save)
    t = time.monotonic()
    if how == "nobody":
        os.chmod(d, 0o755)
        p = subprocess.Popen(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", BIN, "play", RESUME,
                              "--assets", ASSETS, "--save-dir", save, "--verbose"],
                             env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    else:
        p = play(RESUME, save)
    rc, out, err = finish(p, timeout=60)
    took = time.monotonic() - t
    after = snapshot(d, save)
    if stored is not None and read(os.path.join(save, "store.json")) != stored:
        rc, out = 99, "the second copy or the unreadable store was written over"
    if first:
        first.send_signal(signal.SIGTERM)
        first.wait(timeout=30)
    said = [l.split("ERROR: ", 1)[-1] for l in err.splitlines() if any(s in l for s in STORE_LINES)]
    if mounted:
        umount(save)
    shutil.rmtree(d, ignore_errors=True)
    if rc is None:
        return name, f"hung (killed after {took:.0f} s)", len(said), ""
    if rc < 0:
        return name, f"crashed (signal {-rc})", len(said), ""
    if before != after:
        return name, "wrote outside the save folder", len(said), ""
    if rc != 0:
        return name, f"the game did not play on (exit {rc}): {out.strip()[-200:]}", len(said), ""
    if not said:
        return name, "no log line", 0, ""
    return name, None, len(said), said[0][:160] + ("…" if len(said[0]) > 160 else "")


DEFAULTS = {"presentScene": "room1", "se": 1, "bgm": 1, "jpn": 1}


def default_of(key):
    if key in DEFAULTS:
        return DEFAULTS[key]
    if key.startswith("status"):
        return ""
    if key.startswith("positions"):
        return -1
    return 0


def wrong_kind(key, kind, base):
    d = new_dir("kind")
    save = os.path.join(d, "save")
    os.makedirs(save)
    doc = json.loads(base)
    doc[key] = json.loads(kind)
    write(os.path.join(save, "store.json"), json.dumps(doc))
    rc, _, err = finish(play(LAUNCH, save))
    try:
        after = json.loads(read(os.path.join(save, "store.json")))
    except (OSError, ValueError):
        after = None
    shutil.rmtree(d, ignore_errors=True)
    want = json.loads(base)
    want[key] = default_of(key)
    want.setdefault("jpn", 1)  # the inventory's quit save adds it
    lines = [l for l in err.splitlines() if "wrong kind" in l]
    if rc != 0:
        return f"exit {rc}"
    if after != want:
        lost = [k for k in want if after is None or after.get(k) != want[k]]
        return "keys changed: " + ", ".join(lost[:5])
    if len(lines) != 1:
        return f"{len(lines)} log lines"
    return None


# ---- the campaigns ----

def campaign(title, jobs, fn):
    t = time.monotonic()
    with cf.ThreadPoolExecutor(JOBS) as pool:
        results = list(pool.map(lambda a: fn(*a), jobs))
    print(f"  ({time.monotonic() - t:.0f} s)")
    return results


def main():
    global GEN, RECORD_LOG, WALK_SECONDS
    os.makedirs(OUT, exist_ok=True)
    GEN, RECORD_LOG, WALK_SECONDS = record("record")
    again, _, _ = record("record2")
    saves = len(GEN) - 1
    ncalls = len(calls(RECORD_LOG))
    kinds = {}
    for c in calls(RECORD_LOG):
        kinds[c[1]] = kinds.get(c[1], 0) + 1
    print(f"walkthrough: {saves} saves, {ncalls} store calls ({', '.join(f'{k} {v}' for k, v in sorted(kinds.items()))}),"
          f" {WALK_SECONDS:.2f} s; generations the same on a second run: {'yes' if again == GEN else 'NO'}")
    if again != GEN:
        failures.append(("record", "", "the walkthrough's saves differ between runs"))
    halves = [k for k in range(1, len(GEN)) if half_action(GEN[k])]
    distinct = len(set(GEN[1:]))
    print(f"generations that are half of one action: {len(halves)} of {saves} ({distinct} distinct)")
    if halves:
        failures.append(("record", f"generation {halves[0]}", f"half of one action ({half_action(GEN[halves[0]])})"))

    if "kill" in ONLY:
        kills_at_every_call(ncalls)
    if "random" in ONLY:
        random_kills()
    if "fault" in ONLY:
        faults(kinds)
    if "hostile" in ONLY:
        hostile_folders(saves)
    print(f"failures: {len(failures)}")
    for f in failures[:40]:
        print("  ", " | ".join(f))
    return 1 if failures else 0


def kills_at_every_call(ncalls):
    print(f"1. SIGKILL before and after every store call of the walkthrough ({2 * ncalls} kills)")
    jobs = [(n, a) for n in range(1, ncalls + 1) for a in (False, True)]
    res = campaign("kill", jobs, kill_at)
    bad = [(j, r) for j, r in zip(jobs, res) if r]
    for (n, a), r in bad[:10]:
        failures.append(("kill", f"call {n} {'after' if a else 'before'}", r))
    print(f"   kills: {len(jobs)}, losses (torn, empty, rolled back, backup missing, reload complaint): {len(bad)}")


def random_kills():
    print(f"2. SIGKILL at a random moment of the walkthrough, in a child ({KILLS} kills)")
    res = campaign("random", [(i,) for i in range(KILLS)], random_kill)
    bad = [(i, r[0]) for i, r in enumerate(res) if r[0]]
    done = sum(1 for r in res if r[1])
    for i, r in bad[:10]:
        failures.append(("random kill", f"seed {i}", r))
    print(f"   kills: {KILLS} ({done} runs ended before their kill), losses: {len(bad)}")


def faults(kinds):
    print("3. injected failures of each store call (persistent from mid-game, and once)")
    jobs = []
    for kind in KINDS:
        n = kinds.get(kind, 0)
        start = max(1, n // 2)
        for err in ERRNOS:
            for once in (False, True):
                jobs.append((kind, err, once, start))
    res = campaign("fault", jobs, fault)
    total_injected = 0
    for (kind, err, once, start), (why, injected, said, first) in zip(jobs, res):
        total_injected += injected
        mode = "once" if once else f"from #{start}"
        state = "LOSS: " + why if why else ("not reached (no such call in a clean run)" if not injected else "ok")
        print(f"   {kind:8} {err:6} {mode:10} injected {injected:4}  log lines {said:4}  {state}"
              + (f"  | {first[:110]}" if first and not why and once and err == "EIO" else ""))
        if why:
            failures.append(("fault", f"{kind} {err} {mode}", why))
    print(f"   cases: {len(jobs)}, faults injected: {total_injected},"
          f" losses: {sum(1 for r in res if r[0])}")


def hostile_folders(saves):
    print("4. hostile save folders")
    base = GEN[saves // 2]
    cases = hostile_cases(base)
    res = campaign("hostile", [(n, h, s, base) for n, h, s in cases], hostile)
    for name, why, nlines, first in res:
        print(f"   {name:40} {('FAIL: ' + why) if why and not why.startswith('skipped') else (why or 'ok')}"
              f"  [{nlines} line(s)] {first}")
        if why and not why.startswith("skipped"):
            failures.append(("hostile", name, why))
    keys = list(json.loads(base).keys())
    kinds_json = ["true", "1.5", "null", "[]", "{}"]
    jobs = [(k, w, base) for k in keys for w in kinds_json]
    res = campaign("kinds", jobs, wrong_kind)
    bad = [(j, r) for j, r in zip(jobs, res) if r]
    for (k, w, _), r in bad[:10]:
        failures.append(("wrong kind", f"{k}={w}", r))
    print(f"   wrong kind under one key ({len(keys)} keys x {len(kinds_json)} kinds): {len(jobs)} cases,"
          f" every other key kept and one log line in {len(jobs) - len(bad)}, failures {len(bad)}")


if __name__ == "__main__":
    sys.exit(main())
