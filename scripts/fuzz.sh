#!/usr/bin/env bash
# Build the libFuzzer targets (clang, address + undefined sanitizers) and run each for a while on
# a scratch copy of its corpus in fuzz/corpus, which is removed afterwards.
#   scripts/fuzz.sh [SECONDS [TARGET...]]   (default: 3 seconds each, every target)
# A finding stops with the fuzzer's report and exit status 1; the crashing input is kept in
# build-fuzz/findings for a regression case.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
pelagor_install_packages "${PELAGOR_BUILD_PACKAGES[@]}" "${PELAGOR_FUZZ_PACKAGES[@]}"

seconds="${1:-3}"
shift || true
(cd "$PELAGOR_ROOT" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz --parallel "$PELAGOR_JOBS")

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  targets=()
  for corpus in "$PELAGOR_ROOT"/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

findings="$PELAGOR_ROOT/build-fuzz/findings"
mkdir -p "$findings"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  cp "$PELAGOR_ROOT/fuzz/corpus/$target/"* "$scratch/$target/"
  echo "fuzz: $target for ${seconds} s"
  # Picture sizes are bounded, so a run that needs more than this is a finding in itself.
  (cd "$scratch" && "$PELAGOR_ROOT/build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$scratch/$target" 2>"$scratch/$target.log") || { tail -n 60 "$scratch/$target.log"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$scratch/$target.log" | sed "s/^/fuzz: $target /" || true
done
