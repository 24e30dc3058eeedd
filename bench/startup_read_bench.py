#!/usr/bin/env python3
"""Reads the largest realistic data file (five saved timetables of the 300-class school) with
the program's start-up reader and with Python's json.load, side by side, and prints both with
their ratio. Usage: bench/startup_read_bench.py [build directory] [repetitions]"""

import json
import os
import resource
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def python_reading(path):
    """Time of one json.load of the file, and the peak resident memory of that process (MB)."""
    child = (
        "import json, resource, sys, time\n"
        "start = time.perf_counter()\n"
        "with open(sys.argv[1], encoding='utf-8') as f:\n"
        "    data = json.load(f)\n"
        "elapsed = time.perf_counter() - start\n"
        "print(elapsed, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)\n"
    )
    out = subprocess.run([sys.executable, "-c", child, path], check=True, capture_output=True, text=True)
    seconds, megabytes = out.stdout.split()
    return float(seconds), float(megabytes)


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    program = os.path.join(build, "bench", "startup_read_bench")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "preferences.json")
        subprocess.run([program, "--write-store=" + path], check=True)

        # One fresh process per reading, so that each peak memory figure holds one reading only.
        python = [python_reading(path) for _ in range(repetitions)]
        ours = []
        report = os.path.join(folder, "report.json")
        for _ in range(repetitions):
            subprocess.run(
                [program, "--store=" + path, "--benchmark_out=" + report, "--benchmark_out_format=json"],
                check=True, capture_output=True)
            with open(report, encoding="utf-8") as f:
                run = json.load(f)["benchmarks"][0]
            ours.append((run["real_time"] / 1000.0, run["peak_rss_mb"]))

        size = os.path.getsize(path) / 1e6
    py_time, py_memory = median([t for t, _ in python]), max(m for _, m in python)
    our_time, our_memory = median([t for t, _ in ours]), max(m for _, m in ours)
    print(f"file: {size:.1f} MB, {repetitions} readings each, median time, highest peak memory")
    print(f"{'reader':<40}{'time (s)':>10}{'peak memory (MB)':>20}")
    print(f"{'Python json.load':<40}{py_time:>10.3f}{py_memory:>20.1f}")
    print(f"{'start-up read (file to working copy)':<40}{our_time:>10.3f}{our_memory:>20.1f}")
    print(f"{'ratio':<40}{our_time / py_time:>10.2f}{our_memory / py_memory:>20.2f}")


if __name__ == "__main__":
    main()
