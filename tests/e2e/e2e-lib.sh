# Shared steps of the end-to-end tests: the real program in a private virtual
# display, with its own session bus so that its accessibility tree can be read
# the way a screen reader reads it. Sourced by the test scripts.
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the calling script again inside its own Xvfb and session bus.
e2e_enter() {
    if [ -z "${VOKARION_E2E_INSIDE:-}" ]; then
        command -v Xvfb >/dev/null || { echo "Xvfb missing: skipped"; exit 77; }
        local top display_dir status
        top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
        . "$top/scripts/xvfb.sh"
        display_dir=$(mktemp -d)
        start_xvfb "$display_dir" 1024x768x24 || exit 1
        VOKARION_E2E_INSIDE=1 dbus-run-session -- bash "$0" "$@"
        status=$?
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        rm -rf "$display_dir"
        exit $status
    fi
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
    unset QT_QPA_PLATFORM
    work=$(mktemp -d)
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
    mkdir -p "$HOME"
    trap 'e2e_cleanup' EXIT
}

e2e_cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    rm -rf "$work"
}

# Starts the program in the background and waits for its main window.
e2e_start() {
    "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^Vokarion 1\.6$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; fail "program ended before its window showed"; }
        sleep 0.05
    done
    [ -n "$window" ] || fail "no main window"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.3
}

# Waits for the program to end; its exit status goes into $app_status.
e2e_wait_exit() {
    for _ in $(seq 200); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$app_pid" 2>/dev/null && fail "program still running"
    wait "$app_pid"
    app_status=$?
    app_pid=
}

# Polls a command until it succeeds (up to about 10 s).
e2e_until() {
    for _ in $(seq 200); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

status_text() { /usr/bin/python3 "$(dirname "$0")/atspi.py" status; }
# The input field's text interface (atspi-text.py), and its word marks.
text() { /usr/bin/python3 "$(dirname "$0")/atspi-text.py" "$@"; }
# Polls a command for up to 10 s (mark checks run often, so not e2e_until's 200 forks).
marks_until() {
    local end=$((SECONDS + 10))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}
has_marks() { [ -n "$(text marks)" ]; }
no_marks() { [ -z "$(text marks)" ]; }
atspi() { /usr/bin/python3 "$(dirname "$0")/atspi.py" "$@"; }

# The speech captured into $VOKARION_SPEECH_WAV: its sample count (0 while empty).
wav_samples() { [ -s "$VOKARION_SPEECH_WAV" ] && soxi -s "$VOKARION_SPEECH_WAV" 2>/dev/null || echo 0; }
# Waits until the WAV file has stopped growing; leaves its sample count in $samples.
wav_settle() {
    local last=-1
    for _ in $(seq 100); do
        samples=$(wav_samples)
        [ "$samples" = "$last" ] && [ "$samples" != 0 ] && return 0
        last=$samples
        sleep 0.2
    done
    fail "speech output did not end"
}
# The loudness (RMS amplitude) of the samples after the first $1.
rms_after() { sox "$VOKARION_SPEECH_WAV" -n trim "${1}s" stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }

# Opens a file dialog from the menu "Lesen" by its access keys, again if the
# keys went by before the menu took them.
open_dialog() {
    dialog=
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$window" 2>/dev/null || true
        xdotool key --window "$window" alt+l
        sleep 0.3
        xdotool key "$1"
        for _ in $(seq 60); do
            dialog=$(xdotool search --onlyvisible --name '^Vokarion$' 2>/dev/null | head -n 1)
            [ -n "$dialog" ] && break 2
            sleep 0.05
        done
        xdotool key Escape
    done
    [ -n "$dialog" ] || fail "no file dialog"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.5
}
# Types a name into the dialog's file name box until it reads right, then Return.
type_name() {
    for _ in 1 2 3; do
        xdotool key ctrl+a BackSpace
        LC_ALL=C.UTF-8 xdotool type --delay 80 "$1"
        e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' entry Vokarion)\" = '$1' ]" && break
    done
    [ "$(atspi entry Vokarion)" = "$1" ] || fail "file name box reads '$(atspi entry Vokarion)'"
    xdotool key Return
    e2e_until bash -c '[ -z "$(xdotool search --onlyvisible --name "^Vokarion\$" 2>/dev/null)" ]' ||
        fail "file dialog still open"
    # Without a window manager nobody hands the focus back.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.3
}
