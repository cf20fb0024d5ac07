#!/usr/bin/env bash
# Builds Glossarion and its demo installation (installing what is missing) and starts it from the
# demo installation in demo/.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target glossarion make-demo

# The demo installation: built once, and again when data/ or the builder changed.
make_demo=build/tools/make-demo/make-demo
stamp=$({
  (cd data && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
  sha256sum <"$make_demo"
} | sha256sum | cut -d' ' -f1)
if [ ! -f demo/.stamp ] || [ "$(cat demo/.stamp)" != "$stamp" ]; then
  echo "Building the demo installation in demo/ ..."
  "$make_demo" demo
  echo "$stamp" >demo/.stamp
fi

# The programs run from the program folder of the installation.
for program in build/src/app/glossarion build/src/updater/Refreshor; do
  if [ -x "$program" ]; then
    cp "$program" "demo/English/.$(basename "$program").new"
    mv -f "demo/English/.$(basename "$program").new" "demo/English/$(basename "$program")"
  fi
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "The demo installation is ready in demo/, but there is no display to show Glossarion on."
  echo "Run it under a virtual display instead:  xvfb-run ./run.sh"
  exit 0
fi
exec demo/English/glossarion "$@"
