#!/usr/bin/env bash
# The browser keeps the engine's sandbox for a normal user: started as an unprivileged
# user (nobody, when the tests run as root) with a scratch home, its page processes run
# without --no-sandbox and under a seccomp filter. Needs an X display.
# usage: sandbox_test.sh <webshell program>
set -uo pipefail
webshell=$1
scratch=$(mktemp -d /tmp/jorv-sandbox.XXXXXX)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$scratch"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 700 "$scratch"
pid=
cleanup() {
  [ -n "$pid" ] && pkill -KILL -P "$pid" 2>/dev/null
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

"${as_user[@]}" env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$scratch" XDG_RUNTIME_DIR="$scratch" \
  XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" \
  QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 \
  "$webshell" about:blank >"$scratch/output" 2>&1 &
pid=$!

descendants() {  # every process below $1
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}

deadline=$((SECONDS + 25))
while [ "$SECONDS" -lt "$deadline" ]; do
  for p in $(descendants "$pid"); do
    if grep -q '^Seccomp:[[:space:]]*2' "/proc/$p/status" 2>/dev/null; then
      if tr '\0' ' ' <"/proc/$p/cmdline" | grep -q -- '--no-sandbox'; then
        echo "sandbox_test: page process $p runs with --no-sandbox" >&2
        exit 1
      fi
      if grep -q "sandbox is off" "$scratch/output"; then
        echo "sandbox_test: the browser turned its sandbox off" >&2
        exit 1
      fi
      echo "sandbox_test: process $p of the browser (user $(stat -c %U "/proc/$p")) runs under the seccomp sandbox"
      exit 0
    fi
  done
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
echo "sandbox_test: no process of the browser came under the sandbox" >&2
cat "$scratch/output" >&2
ps -o pid,user,args --ppid "$pid" >&2
exit 1
