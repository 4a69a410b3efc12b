#!/bin/bash
# zarn-board --with-zarn --run on a terminal of its own, where the program
# does not come up:
#   not-started  it cannot be found: the reason and the sudo steps stay on
#                the terminal until an upload begins, and only then does the
#                board's view take the terminal over;
#   failed       it ends at once (no display): once the view has given the
#                terminal back, its status and its own words show there.
#   with-zarn-terminal-test.sh BOARD not-started|failed
set -u
board=$(realpath "$1")
case=$2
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

source "$(dirname "$0")/../support/wait-for.sh"
shows() { grep -a -q -- "$1" "$work/screen.log" 2>/dev/null; }
view_open() { shows $'\e\\[?1049h'; }

if [ "$case" = not-started ]; then
  # Alone in a folder and with no zarn on PATH, the program cannot be found.
  mkdir "$work/empty"
  cp "$board" "$work/zarn-board"
  (cd "$work" && PATH="$work/empty" exec "$script" -qfec "./zarn-board --with-zarn --run" "$work/screen.log") \
    </dev/null >/dev/null 2>&1 &
  pid=$!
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
else
  (cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$script" -qfec "$(printf '%q ' "$board" --with-zarn --run)" "$work/screen.log") </dev/null >/dev/null 2>&1 &
  pid=$!
  ended() { ! kill -0 "$pid" 2>/dev/null || shows "cannot start the program"; }
  wait_for 30 ended || fail "the stand-in outlived the program"
  shows "cannot start the program" && skip "the program cannot be started here"
  view_open || fail "the view never opened"
  # What the terminal shows after the view gave it back.
  ended=$(grep -a -o $'\e\\[?1049l.*' "$work/screen.log" | head -n 1 | tr -d '\r')
  [[ "$ended" == $'\e[?1049l'"zarn-board: the program ended with status "[1-9]* ]] || fail "no status after the view"
  words=$(sed -n $'/\e\\[?1049l/,$p' "$work/screen.log" | sed '1d; /^Script done/d' | tr -d '\r' | grep -c .)
  [ "$words" -gt 0 ] || fail "none of the program's words after the view"
  echo "ok: status and the program's words once the terminal is given back"
fi
