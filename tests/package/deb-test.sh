#!/bin/bash
# Builds the Debian package of a build with cpack and checks, without
# installing it, its name, files, desktop entry, hardening and declared
# dependencies: every library the programs link must come with a package it
# depends on.
#   deb-test.sh BUILD
set -u
build=$(realpath "$1")
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb dpkg-query objdump readelf ldd; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d /tmp/zarn-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -n 5 "$work/cpack.log")"
deb="$work/zarn_$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work")"
echo "ok: $(basename "$deb")"

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/zarn ./usr/bin/tasm.exe ./usr/bin/zarn-board \
            ./usr/share/applications/zarn.desktop ./usr/share/icons/hicolor/scalable/apps/zarn.svg \
            ./usr/share/doc/zarn/copyright ./usr/share/doc/zarn/changelog.gz \
            ./usr/share/man/man1/zarn.1.gz ./usr/share/man/man1/tasm.exe.1.gz \
            ./usr/share/man/man1/zarn-board.1.gz ./usr/share/metainfo/org.morvanezarn.zarn.metainfo.xml; do
  grep -qx -- "$file" <<<"$files" || fail "$file is not in the package"
done
echo "ok: files"

dpkg-deb -x "$deb" "$work/root"
entry="$work/root/usr/share/applications/zarn.desktop"
[ "$(sed -n 's/^Exec=//p' "$entry")" = /usr/bin/zarn ] || fail "the entry starts $(grep ^Exec= "$entry")"
[ "$(sed -n 's/^Icon=//p' "$entry")" = zarn ] || fail "the entry's icon is $(grep ^Icon= "$entry")"
echo "ok: desktop entry"

# Hardened and stripped as Debian wants every program: a position-independent
# executable, bound at start with a read-only relocation table, no .comment.
for program in zarn tasm.exe zarn-board; do
  file="$work/root/usr/bin/$program"
  readelf -h "$file" | grep -q 'Type: *DYN' || fail "$program is not position-independent"
  readelf -d "$file" | grep -q 'FLAGS.*BIND_NOW' || fail "$program is not bound at start"
  readelf -lW "$file" | grep -q GNU_RELRO || fail "$program has no read-only relocations"
  ! readelf -SW "$file" | grep -qE '\.comment|\.debug' || fail "$program is not stripped"
done
echo "ok: hardened and stripped"

depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
needed=$(for program in zarn tasm.exe zarn-board; do
  objdump -p "$work/root/usr/bin/$program" | awk '$1 == "NEEDED" { print $2 }'
done | sort -u)
# Where this machine finds each library, looked up once for all of them.
found=$(ldd "$build/bin/zarn" "$build/bin/tasm.exe" "$build/bin/zarn-board")
for library in $needed; do
  path=$(awk -v lib="$library" '$1 == lib { print $3; exit }' <<<"$found")
  [ -n "$path" ] || fail "$library is not found on this machine"
  owner=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "/usr$path" 2>/dev/null || dpkg-query -S "${path#/usr}" 2>/dev/null)
  package=${owner%%:*}
  [ -n "$package" ] || fail "no package owns $path"
  grep -qx -- "$package" <<<"$depends" || fail "$library comes with $package, which the package does not depend on"
done
for package in qt6-qpa-plugins libqt6svg6 fonts-dejavu-core fonts-liberation; do
  grep -qx -- "$package" <<<"$depends" || fail "the package does not depend on $package"
done
echo "ok: dependencies"
