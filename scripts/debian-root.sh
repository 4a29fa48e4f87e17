# What scripts/debian13.sh and scripts/foreign-arch.sh share, sourced by both: a minimal
# Debian root made by debootstrap from the mirror this machine's apt already uses, kept in a
# cache folder ($POMURIKA_CACHE, by default $XDG_CACHE_HOME/pomurika, ~/.cache/pomurika) and
# made anew when a week old; a clean copy of the tree in it; commands run in it in mount and
# process namespaces of their own, so its mounts and processes end with the run.

# Takes the root of this name in the cache for this run alone: sets cache and root.
take_root() {
  cache=${POMURIKA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pomurika}
  root=$cache/$1-root
  mkdir -p "$cache"
  exec 9>"$cache/$1.lock"
  flock 9
}

# New mount and process namespaces, ended with every process in them when the namespaces'
# first process ends, or the script does, however it ends (killed too).
namespaces=(setpriv --pdeathsig KILL
            unshare --mount --pid --fork --kill-child --propagation private)

# Sets mirror and security: the Debian mirror this machine's apt reads its own release from,
# and its security archive.
find_mirror() {
  local host_codename sites
  host_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  sites=$(apt-get indextargets --format '$(SITE) $(CODENAME) $(ORIGIN)' 'Identifier: Packages')
  mirror=$(awk -v c="$host_codename" '$2 == c && $3 == "Debian" { print $1; exit }' <<<"$sites")
  security=$(awk -v c="$host_codename-security" '$2 == c { print $1; exit }' <<<"$sites")
  [ -n "$mirror" ] || {
    echo "apt reads no Debian mirror for $host_codename here (apt-get indextargets):" >&2
    echo "$sites" >&2
    exit 1
  }
}

# make_root SUITE [ARCH]: the root made where it is missing or a week old, of another
# architecture than this machine's through its emulator; its apt pointed at the mirror.
make_root() {
  local suite=$1 arch=${2:-} made=$root/.pomurika-made started=$SECONDS
  find_mirror
  if [ ! -f "$made" ] || [ -n "$(find "$made" -mtime +6 -print)" ]; then
    echo "Making a Debian $suite ${arch:+$arch }root from $mirror in $root"
    rm -rf "$root.new"
    # debootstrap mounts in the root as it works: in a namespace of its own, those mounts
    # end with it even if it is stopped half way.
    if [ -n "$arch" ]; then
      "${namespaces[@]}" debootstrap --arch="$arch" --foreign --variant=minbase \
        "$suite" "$root.new" "$mirror"
      # The second stage runs the root's own programs, through the emulator.
      "${namespaces[@]}" chroot "$root.new" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        /debootstrap/debootstrap --second-stage
    else
      "${namespaces[@]}" debootstrap --variant=minbase "$suite" "$root.new" "$mirror"
    fi
    # Services that packages would start as they install are not started in the root.
    printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
    chmod 755 "$root.new/usr/sbin/policy-rc.d"
    rm -rf "$root"
    mv "$root.new" "$root"
    touch "$made"
    echo "The root was made in $((SECONDS - started)) s"
  fi
  {
    echo "deb $mirror $suite main"
    echo "deb $mirror $suite-updates main"
    if [ -n "$security" ]; then echo "deb $security $suite-security main"; fi
  } >"$root/etc/apt/sources.list"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
}

# A clean copy of the tree as it stands in its work tree, in the root's /src/pomurika.
copy_tree_into_root() {
  rm -rf "$root/src"
  mkdir -p "$root/src/pomurika"
  bash "$source_dir/scripts/copy-tree.sh" "$source_dir" "$root/src/pomurika"
}

# in_root COMMAND...: a command in the root's copy of the tree, with the root's own /proc,
# /sys, /dev and an empty /tmp.
in_root() {
  local environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb
                     JOBS="${JOBS:-$(nproc)}")
  "${namespaces[@]}" bash -euo pipefail -c '
    root=$1; count=$2; shift 2
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mkdir -p "$root/run/lock" "$root/run/user"
    chroot "$root" env -i "${@:1:count}" bash -c "cd /src/pomurika && exec \"\$@\"" - \
      "${@:count+1}"
  ' in-root "$root" "${#environment[@]}" "${environment[@]}" "$@"
}

# run_mode ARGS...: with "run COMMAND...", that command in the tree as the last run left
# it, and the script ends there.
run_mode() {
  [ "${1:-}" = run ] || return 0
  shift
  [ -d "$root/src/pomurika" ] || { echo "No root with a tree yet: $root" >&2; exit 1; }
  in_root "$@"
  exit
}
