#!/usr/bin/env bash
# The template file across restarts, driven with real key presses: the first
# start creates it empty; a sentence typed into the input field and saved with
# the menu's access keys lands in the file as Windows-1252 with CR LF and comes
# back in the template box at the next start; chosen there and deleted, it is
# gone from the file and from the box of the start after.
#   templates.sh VOKARION FAKE-SPEECH-FOLDER X11-CLOSE
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 fake=$2 close=$3

export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
export LD_LIBRARY_PATH=$fake
file=$HOME/VokarionVorlagen.txt
sentence="Mein Satz, schön."
templates() { atspi templates; }
hex() { od -An -tx1 -v "$file" | tr -d ' \n'; }
status_is() {
    e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' status | grep -qxE '\[[0-9]{2}:[0-9]{2}:[0-9]{2}\] $1'" ||
        fail "status bar reads '$(status_text)', not '$1'"
}
stop() {
    "$close" "$window" || fail "close request not sent"
    e2e_wait_exit
    [ "$app_status" = 0 ] || fail "exit status $app_status"
}

# First start: the file is made empty, the box holds the three defaults.
e2e_start "$program"
[ -f "$file" ] && [ ! -s "$file" ] || fail "no empty template file at the first start"
[ "$(templates | wc -l)" = 3 ] || fail "box at the first start: $(templates)"

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 100)) $((Y + 100)) click 1
LC_ALL=C.UTF-8 xdotool type --delay 60 "$sentence"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' input)\" = \"'$sentence'\" ]" ||
    fail "typed text reads $(atspi input)"
# Vorlagen > Als Vorlage übernehmen.
xdotool key alt+v
sleep 0.3
xdotool key v
status_is "Neue Vorlage eingefügt: $sentence"
# "Mein Satz, schön." in Windows-1252, then CR LF.
[ "$(hex)" = 4d65696e205361747a2c20736368f66e2e0d0a ] || fail "file after saving: $(hex)"
[ "$(templates | tail -n 1)" = "$sentence" ] || fail "box after saving: $(templates)"
stop

# Second start: the template is back, behind the defaults; choose it and delete it.
e2e_start "$program"
[ "$(templates | wc -l)" = 4 ] && [ "$(templates | tail -n 1)" = "$sentence" ] ||
    fail "box after the restart: $(templates)"
read -r bx by < <(atspi center "combo box") || fail "no template box on the screen"
xdotool mousemove "$bx" "$by" click 1
sleep 0.5
xdotool key End Return
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' input)\" = \"'$sentence'\" ]" ||
    fail "choosing the template put $(atspi input) into the input field"
# Vorlagen > Aktuelle Vorlage löschen.
xdotool key alt+v
sleep 0.3
xdotool key l
status_is "Vorlage gelöscht: $sentence"
[ -f "$file" ] && [ ! -s "$file" ] || fail "file after deleting: $(hex)"
[ "$(templates | wc -l)" = 3 ] || fail "box after deleting: $(templates)"
stop

# Third start: gone.
e2e_start "$program"
[ "$(templates | wc -l)" = 3 ] || fail "box after the second restart: $(templates)"
templates | grep -qxF "$sentence" && fail "deleted template came back"
stop
echo "templates end to end: passed"
