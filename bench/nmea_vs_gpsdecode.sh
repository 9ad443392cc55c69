#!/bin/sh
# Times tovik-cli nmea against gpsdecode on the same log of about 65,000
# sentences, made by repeating the real receiver logs beside the project.
# Usage: bench/nmea_vs_gpsdecode.sh BUILD_DIR [TESTDATA_DIR]
set -eu
build=${1:?usage: $0 BUILD_DIR [TESTDATA_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
testdata=${2:-$here/../../shared/testdata}
logs="$testdata/nmea"
[ -d "$logs" ] || { echo "no receiver logs in $logs" >&2; exit 1; }
command -v gpsdecode >/dev/null || { echo "gpsdecode is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/one.log"
for f in "$logs"/*.log; do grep '^\$' "$f" >> "$work/one.log"; done
per=$(wc -l < "$work/one.log")
: > "$work/big.log"
n=0
while [ "$n" -lt 65000 ]; do cat "$work/one.log" >> "$work/big.log"; n=$((n + per)); done
head -n 65000 "$work/big.log" > "$work/log"
echo "log: $(wc -l < "$work/log") sentences"
: > "$work/tovik.conf"
export TOVIK_CONFIG="$work/tovik.conf"
cli="$build/bin/tovik-cli"
if command -v hyperfine >/dev/null; then
  # The end state (target: at least 20 times faster than gpsdecode) and the
  # state after every sentence (target: at most half its time).
  hyperfine -w 2 -N "$cli --data-root $work nmea $work/log" \
    "$cli --data-root $work nmea --each $work/log" \
    "sh -c 'gpsdecode < $work/log > /dev/null'"
else
  for run in 1 2 3; do
    t0=$(date +%s.%N); "$cli" --data-root "$work" nmea "$work/log" > /dev/null; t1=$(date +%s.%N)
    gpsdecode < "$work/log" > /dev/null; t2=$(date +%s.%N)
    echo "tovik-cli nmea: $(echo "$t1 - $t0" | bc) s   gpsdecode: $(echo "$t2 - $t1" | bc) s"
  done
fi
