#!/usr/bin/env bash
# Builds Glossarion and its demo installation (installing what is missing) and starts it from the
# demo installation in demo/.
#   ./run.sh --fresh   starts it instead from a new copy of the demo in demo-fresh/, not installed
#                      and without a user, as on a machine where Glossarion was just unpacked: the
#                      first-run installation asks for the learner's name and address.
set -euo pipefail
cd "$(dirname "$0")"

fresh=0
args=()
for arg in "$@"; do
  if [ "$arg" = "--fresh" ]; then fresh=1; else args+=("$arg"); fi
done

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target glossarion make-demo Refreshor glossarion-next

# The demo installation: built once, and again when data/, the builder, the newer program its
# update server offers or the key that signs it changed.
make_demo=build/tools/make-demo/make-demo
update_key=build/update-key/update.pub
demo_stamp() {
  {
    (cd data && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
    sha256sum <"$make_demo"
    sha256sum <build/src/app/glossarion-next
    sha256sum <build/src/updater/Refreshor
    cat "$update_key" 2>/dev/null || true
  } | sha256sum | cut -d' ' -f1
}
if [ ! -f demo/.stamp ] || [ "$(cat demo/.stamp)" != "$(demo_stamp)" ]; then
  echo "Building the demo installation in demo/ ..."
  "$make_demo" demo
  demo_stamp >demo/.stamp # the key pair exists from the first build on
fi

# The programs run from the program folder of the installation.
for program in build/src/app/glossarion build/src/app/glossarion-xls-reader \
  build/src/updater/Refreshor; do
  if [ -x "$program" ]; then
    cp "$program" "demo/English/.$(basename "$program").new"
    mv -f "demo/English/.$(basename "$program").new" "demo/English/$(basename "$program")"
  fi
done

# The installation to start from: the demo, or a fresh copy of it made anew on every --fresh.
root=demo
if [ "$fresh" = 1 ]; then
  if [ -e demo-fresh ] && [ ! -e demo-fresh/.glossarion-demo ]; then
    echo "demo-fresh/ holds files that run.sh did not make; move it away first." >&2
    exit 1
  fi
  rm -rf demo-fresh.new
  cp -a demo demo-fresh.new
  "$make_demo" --fresh demo-fresh.new
  rm -rf demo-fresh
  mv demo-fresh.new demo-fresh
  root=demo-fresh
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "The demo installation is ready in $root/, but there is no display to show Glossarion on."
  echo "Run it under a virtual display instead:  xvfb-run ./run.sh $*"
  exit 0
fi
# The demo's vendor folder (language packages) is served on 127.0.0.1 for as long as Glossarion
# runs, and the installation's install area points at it, so "Download Now" really downloads.
server_log=$(mktemp)
python3 -u -c '
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1], flush=True)
server.serve_forever()
' "$root/vendor" >"$server_log" 2>/dev/null &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -f "$server_log"' EXIT
port=""
for _ in $(seq 100); do
  port=$(head -n 1 "$server_log" 2>/dev/null || true)
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "The demo's package server did not start; languages cannot be downloaded in this run." >&2
else
  # The install area, the update address and the key that checks updates are machine values
  # of [Software\GlossarionML Full].
  python3 - "$root/machine.ini" "http://127.0.0.1:$port/" "$(cat "$update_key" 2>/dev/null)" <<'PY'
import sys
path, address, key = sys.argv[1], sys.argv[2], sys.argv[3].strip()
values = {"InstallArea": address,
          "UpdateAddress": address + "downloads/updates/642/version.ini"}
if key:
    values["UpdateKey"] = key
section = "software\\glossarionml full"
try:
    lines = open(path, encoding="utf-8").read().splitlines()
except FileNotFoundError:
    lines = []
out, current, found = [], None, False
for line in lines:
    text = line.strip()
    if text.startswith("[") and text.endswith("]"):
        current = text[1:-1].strip().lower()
        out.append(line)
        if current == section and not found:
            out += [name + "=" + value for name, value in values.items()]
            found = True
        continue
    if current == section and text.split("=", 1)[0].strip().lower() in \
            {name.lower() for name in values}:
        continue
    out.append(line)
if not found:
    out += ["[Software\\GlossarionML Full]"] + [name + "=" + value for name, value in values.items()]
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
PY
fi
status=0
"$root/English/glossarion" "${args[@]}" || status=$?
# An update chosen in Glossarion goes on after it ends: the server stays up while Refreshor and
# the program it starts run from this installation.
program_folder=$(cd "$root/English" && pwd)
while pgrep -f "^$program_folder/(Refreshor|glossarion)( |\$)" >/dev/null; do
  sleep 1
done
exit "$status"
