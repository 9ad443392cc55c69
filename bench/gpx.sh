#!/bin/sh
# GPX import and export of tovik-cli beside gpsbabel reading the same file:
# pocket queries of 300, 3,000 and 30,000 caches made from the real pocket
# query beside the project (its cache with logs, travel bug and HTML
# description, and its companion waypoint) with new codes and coordinates.
# Prints wall time and peak memory (/usr/bin/time -v) of each run.
# Usage: bench/gpx.sh BUILD_DIR [TESTDATA_DIR] [COUNTS]
#   BUILD_DIR: an optimised build (cmake -DCMAKE_BUILD_TYPE=Release)
set -eu
build=${1:?usage: $0 BUILD_DIR [TESTDATA_DIR] [COUNTS]}
here=$(cd "$(dirname "$0")" && pwd)
testdata=${2:-$here/../../shared/testdata}
counts=${3:-300 3000 30000}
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

# Runs a command under /usr/bin/time -v; prints "seconds peak-KB".
measure() {
  /usr/bin/time -v "$@" > /dev/null 2> "$work/time.txt" || { cat "$work/time.txt" >&2; exit 1; }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = t[n] + (n > 1 ? t[n-1] * 60 : 0) + (n > 2 ? t[n-2] * 3600 : 0) }
              /Maximum resident set size/ { kb = $2 } END { printf "%.2f %d", s, kb }' "$work/time.txt"
}

printf '%-8s %-9s %18s %18s %18s\n' caches file "import s / MB" "export s / MB" "gpsbabel s / MB"
for n in $counts; do
  make_pair "$n" "pq$n"
  root="$work/root$n"
  mkdir -p "$root" "$work/config$n"
  export XDG_CONFIG_HOME="$work/config$n" TOVIK_CONFIG="$work/config$n/tovik.conf"
  : > "$TOVIK_CONFIG"
  "$cli" --data-root "$root" settings set REG_CACHE_LIST_MAX "$n" > /dev/null
  size=$(du -k "$work/pq$n.gpx" | cut -f1)
  imp=$(measure "$cli" --data-root "$root" import gpx "$work/pq$n.gpx")
  exp=$(measure "$cli" --data-root "$root" export gpx "pq$n" --overwrite)
  bab=$(measure gpsbabel -i gpx -f "$work/pq$n.gpx" -o gpx -F /dev/null)
  fmt() { echo "$1" | awk '{ printf "%8.2f / %6.1f", $1, $2 / 1024 }'; }
  printf '%-8s %-9s %18s %18s %18s\n' "$n" "${size}K" "$(fmt "$imp")" "$(fmt "$exp")" "$(fmt "$bab")"
  imported=$("$cli" --data-root "$root" --json list | grep -c '"cache_code"' || true)
  # The list holds at most 3,000 caches (REG_CACHE_LIST_MAX): a larger file
  # imports its first 3,000 and the rest is not read.
  [ "$imported" -eq "$n" ] || echo "  (the list holds its first $imported caches)" >&2
  rm -rf "$root"
done
