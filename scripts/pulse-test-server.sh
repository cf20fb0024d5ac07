#!/usr/bin/env bash
# A private PulseAudio server for the tests, so that playback, recording and mixer tests run
# against real devices without a sound card:
#   nullsink   the default output: plays into nothing
#   sine       the default input: a 440 Hz tone at half scale
#   nullmon    an input that records what nullsink plays
#   silence    an input that hears nothing: a steady stream of silence
#
#   eval "$(scripts/pulse-test-server.sh start FOLDER)"   starts it; prints the PULSE_SERVER
#                                                         export for its clients
#   scripts/pulse-test-server.sh stop FOLDER              stops it and removes FOLDER
# FOLDER holds the server's socket, pid file and log. Without pulseaudio, or when the server
# does not answer, start prints nothing and the tests that need devices skip.
#
# The tone is a sine generator playing into a null sink of its own, recorded from that sink's
# monitor: the server's sine source sends its samples in blocks of two seconds, too late for a
# one-second recording. Silent loopbacks keep both null sinks running at a low latency; a null
# sink without a stream takes the first buffer of a new stream and then stalls for a second or
# two, and its monitor sends nothing meanwhile.
set -euo pipefail

command=${1:-}
folder=${2:-}
if [ -z "$command" ] || [ -z "$folder" ]; then
  echo "usage: $0 start|stop FOLDER" >&2
  exit 2
fi

case "$command" in
start)
  if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
    echo "pulse-test-server: pulseaudio is not installed; audio device tests will skip" >&2
    exit 0
  fi
  mkdir -p "$folder"
  chmod 700 "$folder"
  server="unix:$folder/pulse/native"
  fixed="source_dont_move=true sink_dont_move=true"
  if ! XDG_RUNTIME_DIR="$folder" pulseaudio --daemonize=yes --exit-idle-time=-1 \
      --disallow-exit --system=false -n \
      --load="module-native-protocol-unix auth-anonymous=1" \
      --load="module-null-sink sink_name=nullsink" \
      --load="module-null-source source_name=silence" \
      --load="module-loopback source=silence sink=nullsink latency_msec=20 $fixed" \
      --load="module-remap-source master=nullsink.monitor source_name=nullmon" \
      --load="module-null-sink sink_name=sinesink" \
      --load="module-sine sink=sinesink frequency=440" \
      --load="module-loopback source=silence sink=sinesink latency_msec=20 $fixed" \
      --load="module-remap-source master=sinesink.monitor source_name=sine" \
      --log-target="file:$folder/pulse.log" 2>>"$folder/pulse.log"; then
    echo "pulse-test-server: pulseaudio did not start (see $folder/pulse.log)" >&2
    exit 0
  fi
  export PULSE_SERVER="$server"
  answered=0
  for _ in $(seq 50); do
    if pactl info >/dev/null 2>&1; then
      answered=1
      break
    fi
    sleep 0.1
  done
  if [ "$answered" = 0 ]; then
    echo "pulse-test-server: the server does not answer; audio device tests will skip" >&2
    exit 0
  fi
  pactl set-default-sink nullsink
  pactl set-default-source sine
  # Ready once the loopbacks run: both monitors then send samples at once.
  prompt() {
    local bytes
    bytes=$( (timeout 0.5 parec --latency-msec=20 --raw -d "$1" 2>/dev/null || true) \
      | head -c 8000 | wc -c)
    [ "$bytes" -ge 8000 ]
  }
  for _ in $(seq 20); do
    if prompt sine && prompt nullmon; then
      break
    fi
  done
  echo "export PULSE_SERVER='$server'"
  ;;
stop)
  pidfile="$folder/pulse/pid"
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "pulseaudio" ]; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
  fi
  rm -rf "$folder"
  ;;
*)
  echo "usage: $0 start|stop FOLDER" >&2
  exit 2
  ;;
esac
