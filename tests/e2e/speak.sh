#!/usr/bin/env bash
# Speaking with the real speech library into a WAV file: a German sentence with
# %DATUM% typed into the real window, F5 speaks it and reports the expanded
# text, Enter speaks again without adding a line break.
#   speak.sh VOKARION X11-CLOSE SCREENSHOT
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 close=$2 screenshot=$3

export VOKARION_SPEECH_WAV=$work/speech.wav VOKARION_SPEECH_RATE=350

e2e_start "$program"
wav_settle  # the welcome text
welcome=$samples

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 100)) $((Y + 100)) click 1
sentence="Heute ist der %DATUM%, schön."
# The umlaut is on a key of the test display's keymap (scripts/xvfb-keys.py).
LC_ALL=C.UTF-8 xdotool type --delay 60 "$sentence"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' input)\" = \"'$sentence'\" ]" ||
    fail "typed text reads $(atspi input)"

today=$(date +%d.%m.%Y)
xdotool key F5
expected="Sprachausgabe ausgeführt: Heute ist der $today, schön."
e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' status | grep -qxE '\[[0-9]{2}:[0-9]{2}:[0-9]{2}\] $expected'" ||
    fail "status bar reads '$(status_text)'"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$screenshot" || fail "no screenshot"
wav_settle
first=$samples
[ "$first" -gt "$welcome" ] || fail "WAV did not grow"
loudness=$(rms_after "$welcome")
awk -v r="$loudness" 'BEGIN { exit !(r > 0.01) }' || fail "spoken sentence is silent (RMS $loudness)"

xdotool key Return
e2e_until bash -c "[ \$(soxi -s '$VOKARION_SPEECH_WAV') -gt $first ]" || fail "Enter spoke nothing"
wav_settle
[ "$(atspi input)" = "'$sentence'" ] || fail "input field now reads $(atspi input)"
loudness=$(rms_after "$first")
awk -v r="$loudness" 'BEGIN { exit !(r > 0.01) }' || fail "second output is silent (RMS $loudness)"

"$close" "$window"
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "speak end to end: passed ($welcome, $first, $samples samples)"
