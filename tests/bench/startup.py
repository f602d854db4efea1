#!/usr/bin/env python3
"""Start to first painted frame and peak memory: ktr90-wizard beside a bare Qt window of
the same size, alternating runs in one go, on the offscreen platform.

Usage: tests/bench/startup.py [BIN_DIR] [RUNS]   (BIN_DIR default build/release/bin, RUNS 30)

Each program is started with KTR90_MEASURE_STARTUP=1, prints the monotonic clock and its peak
resident memory so far once its first frame is painted (the window and every control in it)
and exits; start-up is that clock minus the clock just before the program was started, peak
memory the one printed. (The wizard opens its port, and so loads its network library, once
that frame is complete: what it adds shows in the idle figures below.) The wizard's port is a private one of this run (not the
devices' 27155), bound to 127.0.0.1 with requests going to 127.255.255.255: pressing Setup
sends a discovery request, which no simulator or device on the devices' port then hears.

Then each program once more, left idle for a second after its start: its peak resident memory
then (VmHWM), the wizard's port open. And, for the record, the wizard alone with KTR90_MEASURE_STARTUP=first-action: after the
first frame it presses Setup once (which makes the pages' controls) and prints how long
that took and the peak memory after it.
"""
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time

bindir = sys.argv[1] if len(sys.argv) > 1 else "build/release/bin"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
programs = {
    "ktr90-wizard": [os.path.join(bindir, "ktr90-wizard")],
    "bare window": [os.path.join(bindir, "startup_bare")],
}
env = dict(os.environ, KTR90_MEASURE_STARTUP="1", QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
cfg = tempfile.mkdtemp(prefix="ktr90-startup.")
env["XDG_CONFIG_HOME"] = cfg
ini = os.path.join(cfg, "ktr90.ini")
with open(ini, "w") as f:
    f.write("[network]\nBroadcastAddress = 127.255.255.255\nBindAddress = 127.0.0.1\n")
with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
programs["ktr90-wizard"] += ["--config", ini, "--port", str(port)]


def once(cmd, run_env=env):
    start = time.monotonic_ns()
    p = subprocess.Popen(cmd, env=run_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = p.stdout.read().decode()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = status
    fields = out.split()
    if "first-paint-ns" not in fields:
        raise SystemExit("%s printed no first paint: %r" % (cmd[0], out))
    painted = int(fields[fields.index("first-paint-ns") + 1])
    return (painted - start) / 1e6, int(fields[fields.index("maxrss-kb") + 1])


def idle(cmd):
    """Peak resident memory (kB) of the program a second after its start, left alone."""
    idle_env = {k: v for k, v in env.items() if k != "KTR90_MEASURE_STARTUP"}
    p = subprocess.Popen(cmd, env=idle_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    with open("/proc/%d/status" % p.pid) as f:
        hwm = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
    p.terminate()
    p.wait()
    return hwm


results = {name: ([], []) for name in programs}
for name, cmd in programs.items():  # one warm-up each: the page cache, font caches
    once(cmd)
# Each pair runs its two programs one after the other, in turn in either order: a program
# started right after the other finds the machine as that one's exit left it (the memory it
# handed back, what it pushed out of the caches), which on a virtual machine shows.
for pair in range(runs):
    order = list(programs.items())
    if pair % 2:
        order.reverse()
    for name, cmd in order:
        ms, rss = once(cmd)
        results[name][0].append(ms)
        results[name][1].append(rss)

print("start-up to first paint and peak RSS, %d runs each, alternating, QT_QPA_PLATFORM=%s"
      % (runs, env["QT_QPA_PLATFORM"]))
print("%-14s %10s %10s %10s %14s %14s" % ("program", "median ms", "min ms", "max ms", "median peak kB", "max peak kB"))
med = {}
for name, (ms, rss) in results.items():
    med[name] = (statistics.median(ms), statistics.median(rss))
    print("%-14s %10.1f %10.1f %10.1f %14d %14d" % (name, med[name][0], min(ms), max(ms), med[name][1], max(rss)))
idle_kb = {name: [] for name in programs}
for _ in range(min(runs, 5)):
    for name, cmd in programs.items():
        idle_kb[name].append(idle(cmd))
print("idle a second after start, peak RSS: " +
      ", ".join("%s %d kB" % (name, statistics.median(kb)) for name, kb in idle_kb.items()) +
      "; ratio %.2f" % (statistics.median(idle_kb["ktr90-wizard"]) / statistics.median(idle_kb["bare window"])))
action_env = dict(env, KTR90_MEASURE_STARTUP="first-action")
setup_ms, setup_kb = [], []
for _ in range(runs):
    p = subprocess.run(programs["ktr90-wizard"], env=action_env, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, check=False)
    fields = p.stdout.decode().split()
    if "first-action-ns" not in fields:
        raise SystemExit("ktr90-wizard printed no first action: %r" % p.stdout)
    setup_ms.append(int(fields[fields.index("first-action-ns") + 1]) / 1e6)
    setup_kb.append(int(fields[fields.index("maxrss-kb-after") + 1]))
print("first Setup press (makes the pages): median %.1f ms, max %.1f ms; peak RSS after it: median %d kB"
      % (statistics.median(setup_ms), max(setup_ms), statistics.median(setup_kb)))
# Runs next to each other share the machine's state; on a machine whose speed jumps between
# runs their ratio is the steadier figure, printed for the record.
pairs = [w / b for w, b in zip(results["ktr90-wizard"][0], results["bare window"][0])]
print("median of the %d pairs' time ratios: %.2f" % (runs, statistics.median(pairs)))
# The machine's slow spells (its speed jumps by a quarter for seconds at a time) weigh least
# on each program's faster runs: the ratio of the first quartiles, for the record.
quartiles = {name: statistics.quantiles(ms, n=4)[0] for name, (ms, _) in results.items()}
print("ratio of the first quartiles: %.2f" % (quartiles["ktr90-wizard"] / quartiles["bare window"]))
t = med["ktr90-wizard"][0] / med["bare window"][0]
m = med["ktr90-wizard"][1] / med["bare window"][1]
print("ratio wizard / bare: time %.2f, memory %.2f (target: time at most 1.05, memory at most 1.10)" % (t, m))
sys.exit(0 if t <= 1.05 and m <= 1.10 else 1)
