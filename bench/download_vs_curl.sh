#!/usr/bin/env bash
# Download-all of the test listing site's caches with their images and maps
# (tovik-cli download --all) against curl fetching the same addresses, one
# after the other over one connection, side by side in one run.
#   bench/download_vs_curl.sh [BUILD_DIR]   (default build-bench, a Release build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
work=$(mktemp -d "${TMPDIR:-/tmp}/tovik-download-vs-curl-XXXXXX")
site_pid=
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
[ -n "${KEEP:-}" ] && trap - EXIT
export no_proxy=127.0.0.1,localhost XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$build/bin/tovik-test-site" --state-dir "$work/site" --config-out "$work/tovik.conf" >"$work/site.out" &
site_pid=$!
for _ in $(seq 100); do grep -q ready "$work/site.out" 2>/dev/null && break; sleep 0.1; done
[ -n "${PARALLEL:-}" ] && printf "\n[download]\nparallel_images = %s\n" "$PARALLEL" >>"$work/tovik.conf"
cli() { "$build/bin/tovik-cli" --config "$work/tovik.conf" "$@"; }
cli settings set REG_LOGIN_ID tovik-demo >/dev/null
echo demo-pass-42 | cli settings set REG_LOGIN_PW >/dev/null
cli search near 35.69397 139.82838 --max 500 >/dev/null
caches=$(cli list | wc -l)
: >"$work/site/requests.jsonl"
runs=${RUNS:-3}
# Each run starts from a copy of the data root the search left, so every run
# downloads everything, and writes into fresh folders (nothing is deleted
# during the runs, so no run pays for the one before); the best of the runs
# counts, as the machine is shared.
run=0
run_tovik() {
  cp -r "$work/data" "$work/data$run"
  : >"$work/site/requests.jsonl"
  local start end
  start=$(date +%s%N)
  ${PROFILE:-} env ${TOVIK_PRELOAD:+LD_PRELOAD=$TOVIK_PRELOAD} /usr/bin/time -f "tovik-cli cpu: user %U s, sys %S s, wall %e s" \
    -o "$work/time.txt" env XDG_DATA_HOME="$work/data$run" "$build/bin/tovik-cli" --config "$work/tovik.conf" --json download --all --logs 20 \
    >"$work/result.json" 2>/dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
https=$(sed -n 's/^https=//p' "$work/site.out")
# curl logs in as the same account first, so it gets the same pages.
curl -s --cacert "$work/site/ca.pem" -c "$work/jar" -o /dev/null "$https/login/default.aspx"
curl -s --cacert "$work/site/ca.pem" -b "$work/jar" -c "$work/jar" -o /dev/null \
  --data '__VIEWSTATE=&ctl00$SiteContent$tbUsername=tovik-demo&ctl00$SiteContent$tbPassword=demo-pass-42&ctl00$SiteContent$btnSignIn=Login' \
  "$https/login/default.aspx"
run_curl() {
  # The same GETs: every address the run asked for, in its order, each body
  # stored in a file of its own as Tovik stores it.
  mkdir -p "$work/curl$run"
  python3 - "$work/requests.jsonl" "$https" "$work/curl$run" >"$work/curl.conf" <<'PY'
import json, sys
n = 0
for line in open(sys.argv[1], encoding='utf-8'):
    r = json.loads(line)
    if r['method'] == 'GET':
        n += 1
        print('url = "%s%s"' % (sys.argv[2], r['path']))
        print('output = "%s/%d"' % (sys.argv[3], n))
PY
  local start end
  start=$(date +%s%N)
  ${CURL_TIME:-} curl -s --cacert "$work/site/ca.pem" -b "$work/jar" -K "$work/curl.conf"
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
tovik_ms=999999999
curl_ms=999999999
for run in $(seq "$runs"); do
  t=$(run_tovik)
  cp "$work/site/requests.jsonl" "$work/requests.jsonl"
  c=$(run_curl)
  echo "run: tovik-cli $t ms, curl $c ms"
  [ "$t" -lt "$tovik_ms" ] && tovik_ms=$t
  [ "$c" -lt "$curl_ms" ] && curl_ms=$c
done
urls=$(grep -c '^url' "$work/curl.conf")
echo "caches in the list: $caches; result: $(cat "$work/result.json")"
echo "GET requests: $urls"
cat "$work/time.txt"
echo "tovik-cli download --all: $tovik_ms ms (best of $runs)"
echo "curl, one connection:     $curl_ms ms (best of $runs)"
awk -v a="$tovik_ms" -v b="$curl_ms" 'BEGIN { if (b > 0) printf "ratio: %.2f (target <= 1.2)\n", a / b }'
