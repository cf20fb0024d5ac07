#!/usr/bin/env bash
# Builds the two Debian packages (glossarion and glossarion-data, with a one-category demo to stay
# quick), unpacks them into a temporary root made read-only and runs a learner on it: the
# read-only installation test of <build folder> through the first-run installation, a loaded pair
# and a finished test, then the unpacked program itself, which goes straight to the learner's
# pair. Fails when anything under the root changed, when the learner's files are not in their own
# folders, or when lintian reports an error or a warning on either package.
#   scripts/check-packages.sh <build folder>
# The packages are built in build-package/ beside the sources (GLOSSARION_PACKAGE_BUILD names
# another folder); GLOSSARION_PACKAGES_OUT, when set, receives the packages and the unpacked root.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
package_build=${GLOSSARION_PACKAGE_BUILD:-$source_dir/build-package}
work=$(mktemp -d "${TMPDIR:-/tmp}/glossarion-packages.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

echo "-- building the packages in $package_build"
cmake -S "$source_dir" -B "$package_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLOSSARION_INSTALL_DEMO=ON -DGLOSSARION_DEMO_CATEGORIES=gettingstarted \
  -DGLOSSARION_TESTS=OFF -DGLOSSARION_BENCH=OFF >/dev/null
cmake --build "$package_build" -j "$(nproc)" \
  --target glossarion glossarion-xls-reader Refreshor glossarion-demo glossarion-docs
(cd "$work" && cpack -G DEB --config "$package_build/CPackConfig.cmake" -B "$work/packages") \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
program=$(ls "$work"/packages/glossarion_*.deb)
data=$(ls "$work"/packages/glossarion-data_*.deb)
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "glossarion-data is not Architecture: all"
[[ "$(dpkg-deb -f "$program" Depends)" == *"glossarion-data (= "* ]] \
  || fail "glossarion does not depend on glossarion-data: $(dpkg-deb -f "$program" Depends)"
dpkg-deb -c "$program" >"$work/contents"
grep ' \./usr/lib/glossarion/English/packaged$' "$work/contents" >/dev/null \
  || fail "glossarion does not mark its installation as the package manager's"

echo "-- lintian"
if ! lintian --fail-on error,warning "$program" "$data"; then
  fail "lintian reports errors or warnings"
fi

echo "-- a learner on the unpacked, read-only installation"
root="$work/root"
mkdir -p "$root"
dpkg-deb -x "$program" "$root"
dpkg-deb -x "$data" "$root"
chmod -R a-w "$root"
listing() { (cd "$root" && find . -printf '%p %y %s %T@ %m %l\n' | LC_ALL=C sort); }
listing >"$work/before"

# The learner: a fresh home; an unprivileged user when this runs as the superuser.
home="$work/home"
mkdir -p "$home/Documents" "$work/runtime"
chmod 700 "$work/runtime"
journey="$build/tests/tools/tools_read_only_installation_tests"
as_learner=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$work"
  nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  if "${nobody[@]}" test -x "$journey"; then
    chown -R nobody:nogroup "$home" "$work/runtime"
    as_learner=("${nobody[@]}")
  else
    # A checkout in a folder closed to other users (a private temporary folder, root's home):
    # the learner runs as root, for whom the installation is read-only by its permission bits.
    echo "-- $build is closed to other users: the learner runs as $(id -un)"
  fi
fi
learner_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config"
  XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen)

"${as_learner[@]}" "${learner_env[@]}" GLOSSARION_INSTALLED_ROOT="$root/usr/lib/glossarion" \
  "$journey" >"$work/journey.log" 2>&1 || { cat "$work/journey.log" >&2; fail "the learner's journey"; }

# The unpacked program itself, through its link: the learner's default pair loads at once.
out=$("${as_learner[@]}" "${learner_env[@]}" GLOSSARION_STARTUP_MARK=1 \
  timeout 60 "$root/usr/bin/glossarion" 2>&1) || true
[[ "$out" == *"glossarion: main window shown"* ]] \
  || fail "the unpacked program did not reach the main window: $out"

for file in "$home/.local/share/glossarion/English/ads/ada.dbf" \
  "$home/.config/glossarion/machine.ini" \
  "$home/Documents/Glossarion Data/Anna/Spanish/gettingstarted.dbf" \
  "$home/Documents/Glossarion Data/Anna/Spanish/tk.dbf"; do
  [ -f "$file" ] || fail "the learner's folders lack ${file#"$home"/}"
done

listing >"$work/after"
diff -u "$work/before" "$work/after" || fail "files under the unpacked root changed"

if [ -n "${GLOSSARION_PACKAGES_OUT:-}" ]; then
  mkdir -p "$GLOSSARION_PACKAGES_OUT"
  cp "$program" "$data" "$GLOSSARION_PACKAGES_OUT/"
  chmod -R u+w "$root"
  rm -rf "$GLOSSARION_PACKAGES_OUT/root"
  cp -a "$root" "$GLOSSARION_PACKAGES_OUT/root"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "packages built, unpacked and used read-only: all checks passed"
