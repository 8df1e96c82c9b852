#!/usr/bin/env bash
# With a speech library of only the four entry points (the logging test
# library): the speech menu's Pause, audio file and voice items are greyed
# with the reason in their description, as a screen reader reads them, and
# their keys do nothing; speaking from the cursor and the stop still work.
#   reading-greyed.sh VOKARION FAKE-SPEECH-FOLDER-FOUR
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 fake=$2

export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
export LD_LIBRARY_PATH=$fake
e2e_start "$program"

reason="Nicht verfügbar: Die Speech-Bibliothek"
for item in "Pause" "Als Audiodatei speichern..." "Stimme und Tempo..."; do
    got=$(atspi menuitem "$item") || fail "no menu item '$item'"
    [[ "$got" == "greyed|$reason "* ]] || fail "'$item' reads '$got'"
    echo "--- $item: ${got#*|}"
done
for item in "Ab Cursor vorlesen" "Sprachausgabe stoppen"; do
    [ "$(atspi menuitem "$item")" = "enabled|" ] || fail "'$item' reads '$(atspi menuitem "$item")'"
done

# The greyed items' keys: no window, no message.
sentence="Eins zwei drei vier"
printf '%s' "$sentence" >"$work/sentence.txt"
text put "$work/sentence.txt"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' count)\" = ${#sentence} ]" ||
    fail "the field holds $(text count) characters"
xdotool windowfocus --sync "$window" 2>/dev/null || true
before=$(status_text)
xdotool key F6 ctrl+shift+s F8
sleep 1
[ "$(xdotool search --onlyvisible --classname vokarion 2>/dev/null | wc -l)" = 1 ] ||
    fail "a greyed item's key opened a window"
[ "$(status_text)" = "$before" ] || fail "status reads '$(status_text)'"

# Shift+F5 from the cursor, put inside "drei" by keys, and after a blank at
# the end; the menu's stop item.
xdotool key ctrl+Home ctrl+Right ctrl+Right Right
xdotool key shift+F5
e2e_until grep -q " PlaySpeech 9 drei vier$" "$VOKARION_FAKE_SPEECH_LOG" ||
    fail "Shift+F5 spoke: $(tail -n 1 "$VOKARION_FAKE_SPEECH_LOG")"
xdotool key ctrl+End space shift+F5
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' status)\" = 'Hinter dem Cursor steht nichts mehr zum Lesen' ]" ||
    fail "Shift+F5 at the end: status reads '$(status_text)'"
xdotool key --window "$window" alt+s
sleep 0.3
xdotool key t
e2e_until grep -q ' StopSpeech$' "$VOKARION_FAKE_SPEECH_LOG" || fail "the menu's stop did not stop"

xdotool key ctrl+q
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "greyed items end to end: passed"
