#!/usr/bin/env bash
# Takes the screenshot of the main window that the AppStream metadata shows: the
# real program in a private Xvfb, a German sentence typed and spoken (into a WAV
# file, so nothing sounds), at a scale factor of 1 or 2. Run by hand:
#   packaging/take-screenshot.sh BUILD-DIR OUTPUT.png [SCALE]
# Needs xvfb, xdotool and imagemagick.
set -euo pipefail
build=$(cd "$1" && pwd) out=$2 scale=${3:-1}
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/xvfb.sh"
work=$(mktemp -d)
trap 'kill "${app:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
start_xvfb "$work" "$((1024 * scale))x$((768 * scale))x24"

export HOME=$work/home QT_SCALE_FACTOR=$scale VOKARION_SPEECH_WAV=$work/speech.wav USERNAME=Anna
mkdir -p "$HOME"
unset QT_QPA_PLATFORM
"$build/bin/vokarion" >"$work/app.log" 2>&1 &
app=$!
window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Vokarion 1\.6$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { cat "$work/app.log" >&2; echo "take-screenshot.sh: no window" >&2; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 100 * scale)) $((Y + 100 * scale)) click 1
LC_ALL=C.UTF-8 xdotool type --delay 40 "Guten Morgen! Heute ist der %DATUM%, es ist %UHRZEIT% Uhr."
xdotool key F5
xdotool mousemove $((X + WIDTH + 50)) $((Y + HEIGHT + 50))  # no tooltip, no hover
sleep 1
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$out"
echo "take-screenshot.sh: $out (${WIDTH}x${HEIGHT} at scale $scale)"
