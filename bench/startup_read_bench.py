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

        # One fresh process per reading, so that each peak memory figure holds one reading only;
        # the two readers take turns, so that both meet the same load of the machine.
        report = os.path.join(folder, "report.json")
        python, ours, preparing = [], [], []
        for _ in range(repetitions):
            python.append(python_reading(path))
            subprocess.run(
                [program, "--store=" + path, "--benchmark_out=" + report, "--benchmark_out_format=json"],
                check=True, capture_output=True)
            with open(report, encoding="utf-8") as f:
                run = json.load(f)["benchmarks"][0]
            ours.append((run["real_time"] / 1000.0, run["peak_rss_mb"]))
            preparing.append(run["worker_prepare_ms"] / 1000.0)

        size = os.path.getsize(path) / 1e6
    py_times, our_times = [t for t, _ in python], [t for t, _ in ours]
    py_memory, our_memory = max(m for _, m in python), max(m for _, m in ours)
    # The ratio of each turn's pair, whose two readings met about the same load.
    pair_ratio = median([o / p for p, o in zip(py_times, our_times)])
    print(f"file: {size:.1f} MB, {repetitions} readings each; times in seconds, highest peak memory")
    print(f"{'reader':<40}{'median':>9}{'best':>9}{'peak memory (MB)':>20}")
    print(f"{'Python json.load':<40}{median(py_times):>9.3f}{min(py_times):>9.3f}{py_memory:>20.1f}")
    print(f"{'start-up read (file to working copy)':<40}{median(our_times):>9.3f}{min(our_times):>9.3f}"
          f"{our_memory:>20.1f}")
    print(f"{'ratio':<40}{median(our_times) / median(py_times):>9.2f}{min(our_times) / min(py_times):>9.2f}"
          f"{our_memory / py_memory:>20.2f}")
    print(f"median ratio of the turns' pairs: {pair_ratio:.2f}")
    print(f"then, on the store's writing thread, the first save prepared in: median {median(preparing):.3f}, "
          f"best {min(preparing):.3f}")

if __name__ == "__main__":
    main()
