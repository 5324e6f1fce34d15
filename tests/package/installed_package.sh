#!/bin/sh
# The package on a fresh system, used as a user would use it. The fresh system is a root made
# by copying this machine's Essential packages, man-db and the package's own dependencies, each
# with its dpkg record, so that dpkg in it knows only those: it installs the package only when
# the dependencies the package declares are enough, and the programs run on those alone. (No
# package is fetched, so this works without a network, and no maintainer script of the copied
# packages is run.) In the root: dpkg -i, tavorn --version, tavorn-fbd --help, man -w, tavorn in
# a pseudo-terminal with F1 showing the installed help file, then dpkg -r, after which nothing
# is left but the catalog the user made.
# Usage: installed_package.sh PACKAGE.deb SCREEN-CAPTURE (as root, for chroot and mount)
set -eu
deb=$(realpath "$1")
capture=$(realpath "$2")
[ "$(id -u)" = 0 ] || { echo "installed_package.sh: needs root (chroot, mount)"; exit 2; }
version=$(dpkg-deb -f "$deb" Version)
version=${version%-*}
work=$(mktemp -d "${TMPDIR:-/tmp}/tavorn-root-XXXXXX")
root=$work/root
trap 'rm -rf --one-file-system "$work"' EXIT
passed=0
failed=0
ok() {
  echo "ok: $1"
  passed=$((passed + 1))
}
bad() {
  echo "FAILED: $1"
  failed=$((failed + 1))
}

# Both programs stripped, each one's debug information in the -dbgsym package beside it, under
# its build id.
dbgsym=$(ls "$(dirname "$deb")"/tavorn-dbgsym_*.deb 2>/dev/null | head -1)
mkdir "$work/x" "$work/dbg"
dpkg-deb -x "$deb" "$work/x"
[ -n "$dbgsym" ] && dpkg-deb -x "$dbgsym" "$work/dbg"
for program in tavorn tavorn-fbd; do
  elf=$work/x/usr/bin/$program
  id=$(readelf -n "$elf" | sed -n 's/.*Build ID: *//p')
  if readelf -S "$elf" | grep -q -e '\.symtab' -e '\.debug_'; then
    bad "$program is not stripped"
  elif [ -z "$id" ] || ! readelf -S "$work/dbg/usr/lib/debug/.build-id/$(echo "$id" |
    cut -c1-2)/$(echo "$id" | cut -c3-).debug" 2>/dev/null | grep -q '\.debug_info'; then
    bad "no debug information for $program (build id ${id:-none}) in ${dbgsym:-a -dbgsym package}"
  else
    ok "$program stripped, its debug information in the -dbgsym package"
  fi
done

# The packages: the Essential ones, man-db, and what the package depends on, with everything
# they depend on in turn, as installed here. Of alternatives the first installed one is taken; a
# virtual package, the installed package that provides it.
installed() { dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^ii'; }
providers=$(dpkg-query -W -f='${Package} ${Provides}\n' | sed 's/([^)]*)//g; s/,/ /g')
provider() { printf '%s\n' "$providers" | awk -v want="$1" '{for (i = 2; i <= NF; i++) if ($i == want) {print $1; exit}}'; }
dependencies() { # fields of the control data, read from stdin
  sed 's/([^)]*)//g; s/:[a-z0-9]*//g; s/ //g' | tr ',' '\n' | while read -r group; do
    [ -n "$group" ] || continue
    chosen=
    for alt in $(printf '%s' "$group" | tr '|' ' '); do
      if installed "$alt"; then chosen=$alt; else chosen=$(provider "$alt"); fi
      [ -n "$chosen" ] && break
    done
    [ -n "$chosen" ] || { echo "MISSING:$group"; continue; }
    echo "$chosen"
  done
}
todo=$( (dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" {print $1}'
  echo man-db
  dpkg-deb -f "$deb" Pre-Depends Depends | sed 's/^[A-Za-z-]*://' | tr '\n' ',' | dependencies) |
  sort -u)
if printf '%s\n' "$todo" | grep -q '^MISSING:'; then
  echo "this machine lacks what the package depends on: $(printf '%s\n' "$todo" | grep '^MISSING:')"
  exit 2
fi
chosen=""
while [ -n "$todo" ]; do
  next=""
  for p in $todo; do
    case " $chosen " in *" $p "*) continue ;; esac
    chosen="$chosen $p"
    next="$next $(dpkg-query -W -f='${Pre-Depends},${Depends}\n' "$p" | dependencies | grep -v '^MISSING:' || true)"
  done
  todo=$(printf '%s\n' $next | sort -u)
done

# Their files and their dpkg records, the merged /usr as here.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" \
  "$root/etc" "$root/tmp" "$root/root" "$root/home/user" "$root/dev" "$root/proc"
chmod 1777 "$root/tmp"
for d in bin sbin lib lib32 lib64 libx32; do
  if [ -L "/$d" ]; then
    mkdir -p "$root/$(readlink "/$d")"
    ln -s "$(readlink "/$d")" "$root/$d"
  fi
done
for p in $chosen; do
  dpkg-query -L "$p"
  dpkg-query -s "$p" >>"$root/var/lib/dpkg/status"
  echo >>"$root/var/lib/dpkg/status"
  for f in /var/lib/dpkg/info/"$p".* /var/lib/dpkg/info/"$p":*; do
    [ -e "$f" ] && cp -a "$f" "$root/var/lib/dpkg/info/"
  done
done | sort -u | while read -r f; do
  if [ -L "$f" ] || [ -e "$f" ]; then printf '%s\n' "${f#/}"; fi
done >"$work/files"
tar -C / --no-recursion -cf - -T "$work/files" | tar -C "$root" --keep-directory-symlink -xf -
[ -f /var/lib/dpkg/arch ] && cp /var/lib/dpkg/arch "$root/var/lib/dpkg/"
: >"$root/var/lib/dpkg/available"
: >"$root/var/lib/dpkg/diversions"
: >"$root/var/lib/dpkg/statoverride"
cp /etc/passwd /etc/group "$root/etc/"
cp "$deb" "$root/tmp/"
chroot "$root" ldconfig
echo "a fresh root of $(echo $chosen | wc -w) packages in $root"

# What the root holds before the package comes, dpkg's own records and log left aside.
files_now() {
  (cd "$root" && find . -xdev | grep -v -e '^\./var/lib/dpkg' -e '^\./var/log' -e '^\./tmp' |
    sort)
}
files_now >"$work/before"

# Everything that runs in the root runs in a mount namespace of its own, where /dev and /proc
# are mounted into the root and vanish with the namespace.
in_root() {
  unshare -m sh -c 'mount --rbind /dev "$0/dev" && mount -t proc proc "$0/proc" &&
    exec "$@"' "$root" "$@"
}

if in_root chroot "$root" dpkg -i "/tmp/$(basename "$deb")" >"$work/out" 2>&1; then
  ok "dpkg -i in the fresh root"
else
  cat "$work/out"
  bad "dpkg -i in the fresh root"
fi
said=$(in_root chroot "$root" tavorn --version 2>&1) || true
[ "$said" = "tavorn $version" ] && ok "tavorn --version: $said" ||
  bad "tavorn --version says '$said', the package is $version"
if in_root chroot "$root" tavorn-fbd --help >"$work/out" 2>&1 && grep -q 'usage: tavorn-fbd' "$work/out"
then ok "tavorn-fbd --help"
else
  cat "$work/out"
  bad "tavorn-fbd --help"
fi
pages=$(in_root chroot "$root" man -w tavorn tavorn-fbd 2>&1) || true
want="/usr/share/man/man1/tavorn.1.gz
/usr/share/man/man1/tavorn-fbd.1.gz"
[ "$pages" = "$want" ] && ok "man -w tavorn tavorn-fbd" || bad "man -w tavorn tavorn-fbd says: $pages"

# tavorn in a pseudo-terminal, in a user's folder without a help file of its own: F1 shows the
# first page of the installed one, Esc closes it, F10 and Enter quit.
if in_root "$capture" "$work/screen.bin" "$root/home/user" chroot "$root" sh -c \
  'cd /home/user && HOME=/home/user exec tavorn' >"$work/out" 2>&1 <<'STEPS'
wait 10Quit
key F1
wait TAVORN help
wait 1 of
key Esc
settle
key F10
settle
key Enter
settle
STEPS
then ok "F1 shows the installed help"
else
  cat "$work/out"
  bad "F1 shows the installed help"
fi
[ -f "$root/home/user/BASE.FBD" ] && ok "the user's catalog is made" ||
  bad "no catalog in the user's folder"

if in_root chroot "$root" dpkg -r tavorn >"$work/out" 2>&1; then
  ok "dpkg -r tavorn"
else
  cat "$work/out"
  bad "dpkg -r tavorn"
fi
status=$(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}' tavorn 2>/dev/null || true)
case $status in
"" | un*) ok "dpkg knows tavorn no more" ;;
*) bad "dpkg still holds tavorn as '$status'" ;;
esac
files_now | diff "$work/before" - >"$work/left" || true
if [ "$(grep '^[<>]' "$work/left")" = "> ./home/user/BASE.FBD" ]; then
  ok "after dpkg -r nothing is left but the user's catalog"
else
  cat "$work/left"
  bad "dpkg -r leaves the root other than it was, with the user's catalog"
fi

echo "installed package: $passed passed, $failed failed"
[ "$failed" = 0 ]
