#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks what a desktop needs of it, then builds
# the Debian package and checks its contents and dependencies.
#   scripts/check-install.sh <build folder> <application id> <version>
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

expected=(
  lib/glossarion/English/glossarion
  lib/glossarion/English/glossarion-xls-reader
  bin/glossarion
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  "share/icons/hicolor/48x48/apps/$id.png"
  "share/icons/hicolor/128x128/apps/$id.png"
  "share/icons/hicolor/256x256/apps/$id.png"
)
for f in "${expected[@]}"; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -L "$prefix/bin/glossarion" ] || fail "bin/glossarion is not a symbolic link"
# Only a package marks its installation as the package manager's: an installation of one's own
# stays writable.
[ ! -e "$prefix/lib/glossarion/English/packaged" ] || fail "cmake --install marked the installation read-only"
[ -e "$prefix/share/man/man1/glossarion.1.gz" ] || fail "no manual page installed"
[ "$(readlink -f "$prefix/bin/glossarion")" = "$(readlink -f "$prefix/lib/glossarion/English/glossarion")" ] \
  || fail "bin/glossarion does not lead to the program"
[ -x "$prefix/lib/glossarion/English/glossarion" ] || fail "the program is not executable"
[ -x "$prefix/lib/glossarion/English/glossarion-xls-reader" ] \
  || fail "the .xls reader is not executable"
if [ -e "$build/src/updater/Refreshor" ]; then
  [ -x "$prefix/lib/glossarion/English/Refreshor" ] || fail "the update utility is not installed"
fi
for size in 48 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -e "$png" ] || continue
  # width and height from the PNG header
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "$size px icon is $dims"
done

# The installed program starts through the link, and ends at --version without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/glossarion" --version) || fail "--version failed"
[ "$out" = "Glossarion $version" ] || fail "--version printed '$out'"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "desktop file names another icon"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/package/glossarion_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ]; then
  fail "no package built"
else
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$work/contents"
  for f in "${expected[@]}"; do
    grep -qx "usr/$f" "$work/contents" || fail "package lacks usr/$f"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libqt6widgets6 libqt6multimedia6 libsodium23 libzip4 libsndfile1 libpulse0 libfreexl1; do
    [[ "$depends" == *"$lib"* ]] || fail "package does not depend on $lib: $depends"
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed and packaged: all checks passed"
