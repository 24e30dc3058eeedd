#!/usr/bin/env bash
# Runs the start-up benchmark as a user meets the program: the local cloud emulators running and
# a (virtual) X server. Usage: bench/startup_bench.sh [benchmark arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BREVANTO_BUILD_DIR:-$root/build}"

cmake --build "$build" --target startup_bench >/dev/null
cloud_state="$(mktemp -d "${TMPDIR:-/tmp}/brevanto-cloud.XXXXXX")"
stop_cloud() { "$root/scripts/local-cloud" stop "$cloud_state" >/dev/null || true; rm -rf "$cloud_state"; }
trap stop_cloud EXIT
"$root/scripts/local-cloud" start "$cloud_state" >/dev/null
while IFS='=' read -r key value; do
  case "$key" in
    FIREBASE_AUTH_EMULATOR_HOST | FIRESTORE_EMULATOR_HOST) export "$key=$value" ;;
  esac
done <"$cloud_state/env"
xvfb-run -a -s "-screen 0 1920x1200x24" "$build/bench/startup_bench" "$@"
