#!/usr/bin/env python3
"""Start-up cost of the whole program, measured from outside as a user starts it.

For a headless start that writes its first frame (velmora --headless --seconds 0
--screenshot FILE), with and without a place given on the command line, prints the
median over several runs of: the processor time of the whole process (user + system,
every thread), its peak resident memory, the time until the first frame is being
written (the screenshot file appears) and the time until the process has ended.
One run before them is not counted (it sets up the home and warms the caches).

    bench/process/startup.py [VELMORA] [--runs N] [--vs OTHER_VELMORA]

VELMORA defaults to build/velmora, with the bundle beside it. With --vs, the two
programs run alternately (A B A B ...), so that a change of the machine's load falls
on both. The home is a fresh temporary folder per program; the content server is a
loopback port nothing answers on. Pin it (taskset -c 2,3) and read it next to the
machine's load.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CASES = [("headless start", []), ("with --location", ["--location", "48.8566,2.3522,Europe/Paris"])]


def bundle_of(program):
    beside = os.path.join(os.path.dirname(os.path.abspath(program)), "bundle")
    return beside if os.path.isdir(beside) else os.path.join(ROOT, "build", "bundle")


def run_once(program, home, extra):
    shot = os.path.join(home, "first.png")
    if os.path.exists(shot):
        os.remove(shot)
    env = dict(os.environ, VELMORA_CONTENT_SERVER="http://127.0.0.1:9/", EGL_PLATFORM="surfaceless")
    args = [program, "--home", home, "--bundle", bundle_of(program), "--headless", "--seconds", "0",
            "--screenshot", shot] + extra
    start = time.monotonic()
    child = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first_frame = None
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        now = time.monotonic()
        if first_frame is None and os.path.exists(shot):
            first_frame = now - start
        if pid:
            break
        time.sleep(0.002)
    child.returncode = os.waitstatus_to_exitcode(status)
    return {"cpu": usage.ru_utime + usage.ru_stime, "peak": usage.ru_maxrss / 1024.0,
            "first": first_frame if first_frame is not None else float("nan"), "end": now - start,
            "ok": child.returncode == 0}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", nargs="?", default=os.path.join(ROOT, "build", "velmora"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--vs", help="a second program, run alternately with the first")
    options = parser.parse_args()
    programs = [options.program] + ([options.vs] if options.vs else [])
    work = tempfile.mkdtemp(prefix="velmora-startup-")
    failures = 0
    try:
        for label, extra in CASES:
            figures = {p: [] for p in programs}
            homes = {p: os.path.join(work, "home%d" % i) for i, p in enumerate(programs)}
            for p in programs:
                run_once(p, homes[p], extra)  # warm-up, not counted
            for _ in range(options.runs):
                for p in programs:
                    figures[p].append(run_once(p, homes[p], extra))
            for i, p in enumerate(programs):
                runs = figures[p]
                median = lambda key: statistics.median(r[key] for r in runs)
                failed = sum(not r["ok"] for r in runs)
                failures += failed
                print("%-16s %s  cpu %.3f s  peak %.1f MiB  first frame %.3f s  ended %.3f s  (medians of %d%s)" %
                      (label, "AB"[i] if options.vs else " ", median("cpu"), median("peak"), median("first"),
                       median("end"), len(runs), ", %d failed" % failed if failed else ""))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if options.vs:
        print("A = %s\nB = %s" % tuple(programs))
    return 1 if failures else 0


if __name__ == "__main__":
    raise SystemExit(main())
