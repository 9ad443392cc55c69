#!/bin/sh
# GPX import and export of tovik-cli beside gpsbabel converting the same file
# (gpsbabel -i gpx -f F -o gpx -F out): pocket queries of 3,000 caches (about
# 30 MB) and 30,000 caches (about 300 MB) made from the real pocket query
# beside the project (its cache with logs, travel bug and HTML description,
# and its companion waypoint) with new codes and coordinates, imported with
# REG_CACHE_LIST_MAX 3,000: the larger file stops at the list's capacity
# (exit status 1 and its message) without reading the rest.
# Prints wall time and peak memory (/usr/bin/time -v) of each run, and the
# ratios to gpsbabel. The store keeps a folder with its files for each cache
# where gpsbabel writes one file, so the floor of an import is also given:
# cp -r of the folders the import stored, and one sync ("floor").
# Usage: bench/gpx.sh BUILD_DIR [TESTDATA_DIR] [COUNTS]
#   BUILD_DIR: an optimised build (cmake -DCMAKE_BUILD_TYPE=Release)
set -eu
build=${1:?usage: $0 BUILD_DIR [TESTDATA_DIR] [COUNTS]}
here=$(cd "$(dirname "$0")" && pwd)
testdata=${2:-$here/../../shared/testdata}
counts=${3:-3000 30000}
pq="$testdata/gpx/7545915.gpx"
wpts="$testdata/gpx/7545915-wpts.gpx"
[ -f "$pq" ] && [ -f "$wpts" ] || { echo "no pocket query in $testdata/gpx" >&2; exit 1; }
command -v gpsbabel >/dev/null || { echo "gpsbabel is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }
cli="$build/bin/tovik-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The head, the one cache element and the tail of a file.
split_gpx() { # FILE PREFIX
  awk -v p="$2" '
    /<wpt / && !seen { part = 1; seen = 1 }
    { if (part == 0) print > (p ".head"); else if (part == 1) print > (p ".wpt"); else print > (p ".tail") }
    /<\/wpt>/ && part == 1 { part = 2 }' "$1"
}
split_gpx "$pq" "$work/pq"
split_gpx "$wpts" "$work/wp"

# N copies of the element: code GCB00001 …, companion name 00B00001 …, each
# 0.001 degree further north-east.
make_pair() { # N NAME
  { cat "$work/pq.head"
    awk -v n="$1" 'BEGIN { RS = "\0" } { for (i = 1; i <= n; i++) { b = $0; c = sprintf("B%05d", i)
      gsub(/GC31J2H/, "GC" c, b); gsub(/31J2H/, c, b)
      lat = sprintf("%.6f", 49 + i * 0.001); lon = sprintf("%.6f", 8 + i * 0.001)
      sub(/lat="[^"]*"/, "lat=\"" lat "\"", b); sub(/lon="[^"]*"/, "lon=\"" lon "\"", b); printf "%s", b } }' "$work/pq.wpt"
    cat "$work/pq.tail"; } > "$work/$2.gpx"
  { cat "$work/wp.head"
    awk -v n="$1" 'BEGIN { RS = "\0" } { for (i = 1; i <= n; i++) { b = $0; c = sprintf("B%05d", i)
      gsub(/0031J2H/, "00" c, b)
      lat = sprintf("%.6f", 49 + i * 0.001); lon = sprintf("%.6f", 8 + i * 0.001)
      sub(/lat="[^"]*"/, "lat=\"" lat "\"", b); sub(/lon="[^"]*"/, "lon=\"" lon "\"", b); printf "%s", b } }' "$work/wp.wpt"
    cat "$work/wp.tail"; } > "$work/$2-wpts.gpx"
}

# Runs a command under /usr/bin/time -v; prints "seconds peak-KB". With
# ALLOW set, an exit status of 1 is what the run should end with.
measure() {
  status=0
  /usr/bin/time -v "$@" > /dev/null 2> "$work/time.txt" || status=$?
  if [ "$status" -ne 0 ] && ! { [ -n "${ALLOW:-}" ] && [ "$status" -eq 1 ]; }; then cat "$work/time.txt" >&2; exit 1; fi
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = t[n] + (n > 1 ? t[n-1] * 60 : 0) + (n > 2 ? t[n-2] * 3600 : 0) }
              /Maximum resident set size/ { kb = $2 } END { printf "%.2f %d", s, kb }' "$work/time.txt"
}

fmt() { echo "$1" | awk '{ printf "%7.2f / %6.1f", $1, $2 / 1024 }'; }
ratio() { echo "$1 $2" | awk '{ printf "%.2f", ($3 > 0 ? $1 / $3 : 0) }'; }
printf '%-7s %-8s %17s %17s %17s %17s %8s %8s %8s\n' caches file "import s / MB" "export s / MB" "babel in s / MB" \
  "babel exp s / MB" "imp/bab" "exp/bab" "floor s"
for n in $counts; do
  make_pair "$n" "pq$n"
  root="$work/root$n"
  mkdir -p "$root" "$work/config$n"
  export XDG_CONFIG_HOME="$work/config$n" TOVIK_CONFIG="$work/config$n/tovik.conf"
  : > "$TOVIK_CONFIG"
  "$cli" --data-root "$root" settings set REG_CACHE_LIST_MAX 3000 > /dev/null
  size=$(du -k "$work/pq$n.gpx" | cut -f1)
  allow=""
  [ "$n" -gt 3000 ] && allow=1
  imp=$(ALLOW=$allow measure "$cli" --data-root "$root" import gpx "$work/pq$n.gpx")
  exp=$(measure "$cli" --data-root "$root" export gpx "pq$n" --overwrite)
  bab=$(measure gpsbabel -i gpx -f "$work/pq$n.gpx" -o gpx -F "$work/babel.gpx")
  exported=$(ls "$root"/GPX/pq"$n".gpx 2>/dev/null || find "$root" -name "pq$n.gpx" | head -1)
  babexp=$(measure gpsbabel -i gpx -f "$exported" -o gpx -F "$work/babel-export.gpx")
  sync
  start=$(date +%s%N)
  cp -r "$root/Cache_DB" "$work/floor"
  sync
  floor=$(( ($(date +%s%N) - start) / 10000000 ))
  printf '%-7s %-8s %17s %17s %17s %17s %8s %8s %8s\n' "$n" "${size}K" "$(fmt "$imp")" "$(fmt "$exp")" "$(fmt "$bab")" \
    "$(fmt "$babexp")" "$(ratio "$imp" "$bab")" "$(ratio "$exp" "$babexp")" "$(echo "$floor" | awk '{ printf "%.2f", $1 / 100 }')"
  imported=$("$cli" --data-root "$root" --json list | grep -c '"code"' || true)
  # The list holds at most 3,000 caches (REG_CACHE_LIST_MAX): a larger file
  # imports its first 3,000 and the rest is not read.
  [ "$imported" -eq "$n" ] || echo "  (the list holds its first $imported caches)" >&2
  rm -rf "$root" "$work/floor" "$work/babel.gpx" "$work/babel-export.gpx"
done
