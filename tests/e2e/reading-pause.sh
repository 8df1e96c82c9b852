#!/usr/bin/env bash
# Pause and resume of the real speech library speaking into a WAV file: while
# paused the file stops growing, and it grows again once resumed; by F6 and by
# the menu "Sprache", whose item then reads "Fortsetzen" as a screen reader
# finds it. A stop while paused ends it all; F6 with nothing spoken warns.
#   reading-pause.sh VOKARION
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1

export VOKARION_SPEECH_WAV=$work/speech.wav
# A text whose audio is written for far longer than the test runs: the stop
# ends it.
/usr/bin/python3 -c '
import sys
sentence = "Wir lesen heute einen langen Text, der nicht so bald zu Ende ist. "
open(sys.argv[1], "w", encoding="utf-8").write(sentence * 3000)' "$work/long.txt"

status_is() { [[ "$(status_text)" =~ ^\[[0-9:]{8}\]\ $1$ ]]; }
grows_past() { [ "$(wav_samples)" -gt "$1" ]; }
# Paused: the file holds still for half a second (what was on its way is in).
check_paused() {
    e2e_until status_is "Sprachausgabe angehalten" || fail "$1: status reads '$(status_text)'"
    atspi find "menu item" Fortsetzen || fail "$1: the menu item does not read Fortsetzen"
    sleep 0.3
    held=$(wav_samples)
    sleep 0.5
    [ "$(wav_samples)" = "$held" ] || fail "$1: the file grew from $held to $(wav_samples) while paused"
}
check_resumed() {
    e2e_until status_is "Sprachausgabe fortgesetzt" || fail "$1: status reads '$(status_text)'"
    atspi find "menu item" Pause || fail "$1: the menu item does not read Pause again"
    e2e_until grows_past "$held" || fail "$1: the file stayed at $held samples"
}
# An item of the menu "Sprache" by its access key.
speech_menu() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" alt+s
    sleep 0.3
    xdotool key "$1"
}

e2e_start "$program"
wav_settle  # the welcome text
welcome=$samples
text put "$work/long.txt"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' count)\" -gt 100000 ]" ||
    fail "the field holds $(text count) characters"

xdotool key F5
e2e_until grows_past "$welcome" || fail "F5 spoke nothing"
xdotool key F6
check_paused F6
xdotool key F6
check_resumed F6

speech_menu p
check_paused "Sprache > Pause"
speech_menu f
check_resumed "Sprache > Fortsetzen"

# Stopped while paused: the item reads Pause again.
xdotool key F6
check_paused "F6 again"
xdotool key Escape
e2e_until atspi find "menu item" Pause || fail "after the stop the menu item does not read Pause"
wav_settle
# Stopped, not spoken to its end: the cursor at the word heard last.
caret=$(text caret)
[ "$caret" -gt 0 ] && [ "$caret" -lt 100000 ] || fail "after the stop the cursor is at $caret"
echo "--- $samples samples written, held at $held, stopped at $caret"
xdotool key F6
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' status)\" = 'Es wird gerade nichts vorgelesen' ]" ||
    fail "F6 after the stop: status reads '$(status_text)'"

xdotool key ctrl+q
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "pause end to end: passed"
