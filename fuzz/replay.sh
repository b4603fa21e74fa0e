#!/usr/bin/env bash
# Replays a fuzz target's seed corpus and fuzzes on from it for a fixed
# number of runs with a fixed seed: fuzz/replay.sh FUZZER CORPUS RUNS.
# New inputs go to a temporary folder, never into the committed corpus.
set -euo pipefail
fuzzer=$1 corpus=$2 runs=$3
# SQLite syncs every commit: a memory-backed folder keeps the store target fast.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/heavyhaul-fuzz-XXXXXX")
mkdir "$scratch/new" "$scratch/artifacts"
if "$fuzzer" -runs="$runs" -seed=1 -timeout=25 -print_final_stats=1 \
  -artifact_prefix="$scratch/artifacts/" "$scratch/new" "$corpus"; then
  rm -rf "$scratch"
else
  status=$?
  echo "replay.sh: the failing input is kept in $scratch/artifacts" >&2
  exit $status
fi
