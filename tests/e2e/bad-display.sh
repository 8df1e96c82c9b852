#!/usr/bin/env bash
# A display that cannot be reached ends the program with exit status 1 and the
# reason in German on standard error, never with Qt's abort.
#   bad-display.sh VOKARION
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case: the reason expected on standard error (a pattern), then the
# environment settings.
check() {
    local expected=$1; shift
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "$@" timeout 20 "$program" \
        >"$work/out" 2>&1
    local status=$?
    [ "$status" = 1 ] || fail "$* gave exit status $status: $(cat "$work/out")"
    grep -qE "vokarion: $expected" "$work/out" || fail "$*: $(cat "$work/out")"
    grep -qF "vokarion: die Oberfläche konnte nicht gestartet werden" "$work/out" ||
        fail "$*: $(cat "$work/out")"
}
check "die Anzeige :4711 antwortet nicht" DISPLAY=:4711
check "die Anzeige garbage antwortet nicht" DISPLAY=garbage
check "keine Anzeige" DISPLAY=
check 'die Qt-Plattform "nonsense" gibt es nicht' DISPLAY=:4711 QT_QPA_PLATFORM=nonsense
check "die Anzeige :4711 antwortet nicht" DISPLAY=:4711 QT_QPA_PLATFORM=xcb
# Without Qt's Wayland plugin installed, that is the reason instead.
check 'die (Wayland-Anzeige antwortet nicht|Qt-Plattform "wayland" gibt es nicht)' \
    WAYLAND_DISPLAY=nowhere QT_QPA_PLATFORM=wayland
echo "unreachable displays: passed"
