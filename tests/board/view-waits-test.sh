#!/bin/bash
# zarn-board --with-zarn --run where the program cannot start: the reason
# and the sudo steps stay on its terminal until an upload begins, and only
# then does the board's view take the terminal over.
#   view-waits-test.sh BOARD
set -u
board=$(realpath "$1")
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "$work/screen.log" ] && cat -v "$work/screen.log"; exit 1; }
script=$(command -v script) || skip "script is not installed"

work=$(mktemp -d /tmp/zarn-view.XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Alone in a folder and with no zarn on PATH, the program cannot be found.
mkdir "$work/empty"
cp "$board" "$work/zarn-board"
(cd "$work" && PATH="$work/empty" exec "$script" -qfec "./zarn-board --with-zarn --run" "$work/screen.log") \
  </dev/null >/dev/null 2>&1 &
pid=$!

wait_for() {  # seconds, command...
  local limit=$(($1 * 10))
  shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}
shows() { grep -a -q -- "$1" "$work/screen.log" 2>/dev/null; }
view_open() { shows $'\e\\[?1049h'; }

wait_for 20 shows "once an upload begins" || fail "no word that the board waits for an upload"
shows "cannot start the program" || fail "no reason given"
shows "sudo mount --bind /dev/pts/" || fail "no sudo steps"
! view_open || fail "the view hid the reason"
echo "ok: reason and steps stay on screen"

terminal=$(grep -a -o -m 1 '^/dev/pts/[0-9]*' "$work/screen.log")
printf '\002' >"$terminal" || fail "cannot write to $terminal"
wait_for 20 view_open || fail "no view after the upload began"
wait_for 20 shows "loading: 1 bytes" || fail "the view does not show the upload"
echo "ok: the view opens with the upload"
