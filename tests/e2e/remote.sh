#!/usr/bin/env bash
# One running program: a second start hands its file to the first and ends at
# once (a relative name taken from the caller's folder); a text selected in
# another X client is spoken through --auswahl, into the input field and the
# WAV capture; --pause, --stopp; with no program running, --stopp ends alone.
# Ctrl+Alt+V reads the selection from whichever window has the focus; a key
# another program holds is said in the status line.
#   remote.sh VOKARION X11-GRAB
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 grab=$2
command -v xclip >/dev/null || { echo "xclip missing: skipped"; exit 77; }

export VOKARION_SPEECH_WAV=$work/speech.wav VOKARION_SPEECH_RATE=350
e2e_start "$program"
wav_settle  # the welcome text
e2e_until bash -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames | grep -q io.github.vokarion.vokarion' ||
    fail "the program took no name on the session bus"

# A second start with a file, from another folder: handed over, loaded, not spoken.
mkdir -p "$work/texte"
printf 'Post aus Bremen.\n' >"$work/texte/Brief.txt"
before=$(wav_samples)
start=$(date +%s%N)
(cd "$work/texte" && "$program" Brief.txt) || fail "the second start ended with $?"
took=$((($(date +%s%N) - start) / 1000000))
[ "$took" -lt 1000 ] || fail "the second start took $took ms"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' input)\" = \"' Post aus Bremen.'\" ]" ||
    fail "input field reads $(atspi input)"
[ "$(xdotool search --onlyvisible --name '^Vokarion 1\.6$' | wc -l)" = 1 ] || fail "a second window opened"
sleep 0.5
[ "$(wav_samples)" = "$before" ] || fail "opening the file spoke"

# A selection made in another X client, spoken through the command line.
printf 'Markiert in einem anderen Programm' | xclip -selection primary -i &
clip_pid=$!
sleep 0.3
"$program" --auswahl || fail "--auswahl ended with $?"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' input)\" = \"'Markiert in einem anderen Programm'\" ]" ||
    fail "input field reads $(atspi input) after --auswahl"
e2e_until bash -c "[ \$(soxi -s '$VOKARION_SPEECH_WAV') -gt $before ]" || fail "--auswahl spoke nothing"
status_text | grep -q 'Sprachausgabe ausgeführt: Markiert in einem anderen Programm' ||
    fail "status reads '$(status_text)'"
kill "$clip_pid" 2>/dev/null

# The desktop's key, pressed while another window (the root) has the focus.
printf 'Mit der Taste gelesen' | xclip -selection primary -i &
clip_pid=$!
sleep 0.3
xdotool windowfocus --sync "$(xdotool search --maxdepth 0 '' | head -n 1)" 2>/dev/null || true
wav_settle
heard=$samples
xdotool key ctrl+alt+v
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi.py' input)\" = \"'Mit der Taste gelesen'\" ]" ||
    fail "input field reads $(atspi input) after Ctrl+Alt+V"
e2e_until bash -c "[ \$(soxi -s '$VOKARION_SPEECH_WAV') -gt $heard ]" || fail "Ctrl+Alt+V spoke nothing"
kill "$clip_pid" 2>/dev/null
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Pause and stop from outside, on a text long enough to be still speaking
# (the WAV capture is written as fast as it is made).
printf 'Ein langer Text, der eine Weile dauert, damit er angehalten werden kann, und noch viel mehr. %.0s' $(seq 1000) |
    xclip -selection clipboard -i &
sleep 0.5
"$program" --zwischenablage || fail "--zwischenablage ended with $?"
e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' status | grep -q 'Sprachausgabe ausgeführt: Ein langer Text'" ||
    fail "status reads '$(status_text)' after --zwischenablage"
"$program" --pause || fail "--pause ended with $?"
e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' status | grep -q 'Sprachausgabe angehalten'" ||
    fail "status reads '$(status_text)' after --pause"
"$program" --stopp || fail "--stopp ended with $?"

# Usage errors and the help need nothing running.
DISPLAY= "$program" --help | grep -q '^Aufruf: vokarion' || fail "no help"
DISPLAY= "$program" --gibtsnicht 2>/dev/null
[ $? = 2 ] || fail "a usage error does not end with 2"

kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=
out=$("$program" --stopp 2>&1) || fail "--stopp with no program ended with $?"
echo "$out" | grep -q 'läuft nicht' || fail "--stopp with no program said '$out'"

# Another program holds the key: the status line says so.
"$grab" v >"$work/grab.out" &
grab_pid=$!
e2e_until grep -q grabbed "$work/grab.out" || fail "the other program grabbed nothing"
e2e_start "$program"
e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' status | grep -q 'Strg+Alt+V gehört schon einem anderen Programm'" ||
    fail "status reads '$(status_text)' with the key held elsewhere"
kill "$grab_pid"
echo "remote: handed over in $took ms"
