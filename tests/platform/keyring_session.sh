#!/bin/sh
# Runs a command on a private session bus with a keyring daemon of its own,
# in a throw-away home, so that tests never reach the user's keyring.
#   keyring_session.sh COMMAND [ARGUMENTS]
set -eu
for tool in dbus-run-session gnome-keyring-daemon secret-tool; do
  command -v "$tool" >/dev/null || { echo "keyring_session.sh: $tool is missing (scripts/packages.txt)" >&2; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run" TOVIK_KEYRING_SESSION=1
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A non-empty unlock password makes the daemon create its login keyring
# without asking through a prompt window.
status=0
dbus-run-session -- sh -c '
  printf keyring-test | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null || exit 1
  exec "$@"' keyring-session "$@" || status=$?
exit "$status"
