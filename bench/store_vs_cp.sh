#!/usr/bin/env bash
# Storing 3,000 cache records (bench_store's BM_StoreRecords3000) against
# copying the same tree with cp -r and one sync, side by side in one run.
#   bench/store_vs_cp.sh [BUILD_DIR]   (default build-bench, a Release build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
work=$(mktemp -d "${TMPDIR:-/tmp}/tovik-store-vs-cp-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tovik"
sync
store_ms=$(TOVIK_BENCH_DATA_ROOT="$work/tovik" "$build/bin/bench_store" \
  --benchmark_filter='BM_StoreRecords3000' --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_StoreRecords3000/ {print $3}')
sync
start=$(date +%s%N)
cp -r "$work/tovik/Cache_DB" "$work/copy"
sync
end=$(date +%s%N)
cp_ms=$(( (end - start) / 1000000 ))
bytes=$(du -sb "$work/tovik/Cache_DB" | cut -f1)
printf 'records: 3000 (%s bytes)\n' "$bytes"
printf 'bench_store BM_StoreRecords3000: %.0f ms\n' "$store_ms"
printf 'cp -r + sync:                    %d ms\n' "$cp_ms"
awk -v a="$store_ms" -v b="$cp_ms" 'BEGIN { if (b > 0) printf "ratio: %.2f (target <= 1.3)\n", a / b }'
