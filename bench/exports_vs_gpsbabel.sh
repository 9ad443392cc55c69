#!/bin/sh
# Times tovik-cli's OziExplorer, OV2 and KML exports of 3,000 stored caches
# against gpsbabel converting the GPX export of the same list to each format.
# The caches are those bench_exports makes, or those of a GPX file imported
# first (the 3,000-cache pocket query of bench/gpx.sh, with its companion).
# Usage: bench/exports_vs_gpsbabel.sh BUILD_DIR [GPX]
set -eu
build=${1:?usage: $0 BUILD_DIR}
command -v gpsbabel >/dev/null || { echo "gpsbabel is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/tovik.conf"
export TOVIK_CONFIG="$work/tovik.conf" XDG_CONFIG_HOME="$work/config"
cli="$build/bin/tovik-cli --data-root $work/data"
$cli settings set REG_CACHE_LIST_MAX 3000  # the list holds all 3,000
if [ -n "${2:-}" ]; then
  $cli import gpx "$2" > /dev/null 2>&1
else
  TOVIK_BENCH_DATA_ROOT="$work/data" "$build/bin/bench_exports" --benchmark_filter=Prepare > /dev/null
fi
$cli export gpx Bench --overwrite > /dev/null 2>&1
gpx="$work/data/GPX/Bench.gpx"
[ -f "$gpx" ] || { echo "no GPX export of the list" >&2; exit 1; }
echo "GPX: $(grep -o '<wpt ' "$gpx" | wc -l) caches, $(wc -c < "$gpx") bytes"
mkdir -p "$work/poi"
seconds() { t0=$(date +%s.%N); "$@" > /dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }
for run in 1 2 3; do
  echo "run $run"
  echo "  ozi: tovik $(seconds $cli export ozi Bench) s   gpsbabel $(seconds gpsbabel -i gpx -f "$gpx" -o ozi -F "$work/b.wpt") s"
  echo "  ov2: tovik $(seconds $cli export ov2 --merge --folder "$work/poi") s   gpsbabel $(seconds gpsbabel -i gpx -f "$gpx" -o tomtom -F "$work/b.ov2") s"
  echo "  kml: tovik $(seconds $cli export kml) s   gpsbabel $(seconds gpsbabel -i gpx -f "$gpx" -o kml -F "$work/b.kml") s"
done
