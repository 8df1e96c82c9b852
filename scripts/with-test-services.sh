#!/usr/bin/env bash
# Runs a command with what the tests need: a virtual X display, a session bus
# and a sound server whose default output is a null sink. All are private to
# this run, share nothing with a desktop the run may be started from, and are
# stopped afterwards.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
work=$(mktemp -d)
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${pulse_pid:-}" ] && kill "$pulse_pid" 2>/dev/null
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# X display, then the sound server; a service that cannot start ends the run.
start_xvfb "$work" || exit 1

# A session bus of the run's own: what the tests ask of a bus (the
# accessibility bus, names they own) never reaches the desktop's.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" \
  >"$work/bus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.05; done
[ -S "$work/bus" ] || { echo "session bus did not start:" >&2; cat "$work/bus.log" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus

# Sound server with a null sink, on its own socket. It is given no bus at
# all: on any bus it would claim the one name org.PulseAudio1, and a second
# server of a test's own (or the desktop's) would then end at start.
export PULSE_RUNTIME_PATH=$work/pulse XDG_RUNTIME_DIR=$work
mkdir -p "$PULSE_RUNTIME_PATH"
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --system=false \
  -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
  -L "module-null-sink sink_name=vokarion_null" -L "module-always-sink" \
  >"$work/pulse.log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER=unix:$work/pulse/native
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl info >/dev/null 2>&1 || { echo "sound server did not start:" >&2; cat "$work/pulse.log" >&2; exit 1; }

"$@"
