#!/bin/bash
# tools/install-deps as root, as a plain user with sudo and without, and
# with everything there already, against stand-ins for id, dpkg-query,
# sudo and apt-get that only log what they are asked.
#   install-deps-test.sh INSTALL_DEPS
set -u
install_deps=$(realpath "$1")
work=$(mktemp -d /tmp/zarn-deps.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0

mkdir "$work/bin" "$work/sudo"
stub() {  # folder/name body
  printf '#!/bin/sh\n%s\n' "$2" >"$work/$1"
  chmod +x "$work/$1"
}
stub bin/id 'echo "$FAKE_UID"'
stub bin/dpkg-query 'for p in $FAKE_MISSING; do [ "$p" = "$4" ] && exit 1; done; printf installed'
stub bin/apt-get 'echo "apt-get $*" >>"$CALLS"'
stub sudo/sudo 'echo "sudo $*" >>"$CALLS"; FAKE_UID=0 exec "$@"'

missing="libgtest-dev xdotool"
install="apt-get install -y --no-install-recommends libgtest-dev xdotool"
# case | uid | sudo | missing | exit status | calls | words on stderr
cases=(
  "all there|1000|yes||0||"
  "root|0|no|$missing|0|apt-get update;$install|"
  "user with sudo|1000|yes|$missing|0|sudo $install_deps;apt-get update;$install|"
  "user without sudo|1000|no|$missing|1||su -c 'apt-get update && apt-get install --no-install-recommends libgtest-dev xdotool'"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name uid sudo packages status calls words <<<"$row"
  path="$work/bin"
  [ "$sudo" = yes ] && path="$path:$work/sudo"
  : >"$work/calls"
  env -i PATH="$path" FAKE_UID="$uid" FAKE_MISSING="$packages" CALLS="$work/calls" \
    "$install_deps" >"$work/out" 2>"$work/err"
  got_status=$?
  got_calls=$(paste -sd ';' "$work/calls")
  if [ "$got_status" != "$status" ] || [ "$got_calls" != "$calls" ] ||
     { [ -n "$words" ] && ! grep -qF -- "$words" "$work/err"; }; then
    echo "FAIL: $name: exit status $got_status, calls \"$got_calls\""
    sed 's/^/  /' "$work/out" "$work/err"
    failed=1
  else
    echo "ok: $name"
  fi
done
exit "$failed"
