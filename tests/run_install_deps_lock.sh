#!/usr/bin/env bash
# scripts/install-deps.sh waits while another package manager holds the package lists' lock:
# run with stand-ins for dpkg-query (one package missing), id (root), sleep (instant) and
# apt-get (refuses twice with the lock message, then works), it must say it waits and end well.
set -euo pipefail
src=$1
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/dpkg-query" <<'X'
#!/bin/sh
case "$*" in *cmake*) exit 1 ;; esac
echo "install ok installed"
X
printf '#!/bin/sh\necho 0\n' >"$fake/id"
printf '#!/bin/sh\nexit 0\n' >"$fake/sleep"
cat >"$fake/apt-get" <<X
#!/bin/sh
n=\$(cat "$fake/count" 2>/dev/null || echo 0)
echo \$((n + 1)) >"$fake/count"
echo "\$*" >>"$fake/calls"
if [ "\$n" -lt 2 ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
exit 0
X
chmod +x "$fake"/*
out=$(PATH="$fake:$PATH" bash "$src/scripts/install-deps.sh" 2>&1)
echo "$out"
grep -q "waiting for it" <<<"$out" || { echo "no line about waiting"; exit 1; }
grep -q "/var/lib/apt/lists/lock" <<<"$out" || { echo "the line does not name the lock"; exit 1; }
[ "$(grep -c ' update' "$fake/calls")" -eq 3 ] || { echo "update was not retried"; exit 1; }
grep -q "install --no-install-recommends cmake" "$fake/calls" || { echo "no install"; exit 1; }
# A failure that is not a lock still fails at once.
rm -f "$fake/calls"
printf '#!/bin/sh\necho "E: Unable to locate package cmake" >&2\nexit 100\n' >"$fake/apt-get"
if PATH="$fake:$PATH" bash "$src/scripts/install-deps.sh" >/dev/null 2>&1; then
  echo "a real apt failure was reported as success"
  exit 1
fi
echo "ok"
