#!/bin/sh
# Runs a command in a private mount namespace whose /dev holds the usual
# nodes, pseudo-terminals of its own and no serial device, or with --com1
# DEVICE that one device as /dev/ttyUSB0, which makes it COM1. A user
# namespace gives it to root and plain users alike; where the kernel refuses
# one (a chroot), root gets a mount namespace alone, if /dev is a mount point.
# Nothing outside the namespace changes.
set -eu
com1=
if [ "${1:-}" = --com1 ]; then com1=$2; shift 2; fi
[ "${1:-}" = -- ] && shift

# Under the tmpfs the old /dev stays reachable as the working folder, so
# the nodes are bound from relative paths, which mount must not resolve.
setup='
  com1=$1; folder=$2; shift 2
  case $com1 in /dev/*) com1=./${com1#/dev/} ;; esac
  cd /dev
  mount -t tmpfs -o mode=755,size=64k zarn-dev /dev
  for node in null zero full random urandom tty; do
    touch "/dev/$node"
    mount --no-canonicalize --bind "$node" "/dev/$node"
  done
  if [ -n "$com1" ]; then
    touch /dev/ttyUSB0
    mount --no-canonicalize --bind "$com1" /dev/ttyUSB0
  fi
  mkdir /dev/pts /dev/shm
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 zarn-pts /dev/pts
  ln -s pts/ptmx /dev/ptmx
  mount -t tmpfs -o mode=1777 zarn-shm /dev/shm
  ln -s /proc/self/fd /dev/fd
  ln -s /proc/self/fd/0 /dev/stdin
  ln -s /proc/self/fd/1 /dev/stdout
  ln -s /proc/self/fd/2 /dev/stderr
  cd "$folder"
  exec "$@"
'
folder=$(pwd)
if refusal=$(unshare --user --map-root-user --mount true 2>&1); then
  exec unshare --user --map-root-user --mount /bin/sh -eu -c "$setup" in-serial-namespace "$com1" "$folder" "$@"
fi
if [ "$(id -u)" = 0 ]; then
  exec unshare --mount --propagation unchanged /bin/sh -eu -c '
    mount --make-rprivate /dev 2>/dev/null || {
      echo "in-serial-namespace: no user namespace ($1), and /dev is no mount point to keep private" >&2
      exit 1
    }
    shift
  '"$setup" in-serial-namespace "$refusal" "$com1" "$folder" "$@"
fi
echo "in-serial-namespace: the kernel refuses a user namespace: $refusal" >&2
exit 1
