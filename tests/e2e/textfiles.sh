#!/usr/bin/env bash
# A UTF-8 text file opened through the real open dialog with real key presses,
# spoken into a WAV file, and saved under a new name through the save dialog:
# the file then holds the input field's Windows-1252 bytes. Then a file with a
# Latin-1 name, as old archives have, dropped on the window the way a file
# manager drops it: that very file is opened.
#   textfiles.sh VOKARION X11-CLOSE SCREENSHOT X11-DROP
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 close=$2 screenshot=$3 drop=$4

export VOKARION_SPEECH_WAV=$work/speech.wav VOKARION_SPEECH_RATE=350
# UTF-8, decomposed "ö" included, in a file whose name is not Windows-1252 only.
printf 'Sch\xc3\xb6ne Gr\xc3\xbc\xc3\x9fe\r\naus Ko\xcc\x88ln \xe2\x80\x9ezu Hause\xe2\x80\x9c\n' >"$HOME/Grüße.txt"
expected=$' Sch\xf6ne Gr\xfc\xdfe aus K\xf6ln \x84zu Hause\x93'

e2e_start "$program"
wav_settle  # the welcome text
welcome=$samples

# Lesen > Datei vorlesen...
open_dialog d
# What the user sees of it: every label and button in German.
texts=$(atspi texts Vokarion)
for german in "Suchen in:" "Dateiname:" "Dateien des Typs:" "Öffnen" "Abbrechen"; do
    grep -qxF "$german" <<<"${texts//&/}" || fail "dialog lacks '$german': $texts"
done
eval "$(xdotool getwindowgeometry --shell "$dialog")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$screenshot" || fail "no screenshot"
type_name "Grüße.txt"

e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' status | grep -qE '^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\] Datei geöffnet$'" ||
    fail "status bar reads '$(status_text)'"
shown=$(printf '%s' "$expected" | iconv -f WINDOWS-1252 -t UTF-8)
[ "$(atspi input)" = "'$shown'" ] || fail "input field reads $(atspi input)"

xdotool key F5
e2e_until bash -c "[ \$(soxi -s '$VOKARION_SPEECH_WAV') -gt $welcome ]" || fail "F5 spoke nothing"
wav_settle
loudness=$(rms_after "$welcome")
awk -v r="$loudness" 'BEGIN { exit !(r > 0.01) }' || fail "spoken file is silent (RMS $loudness)"

# Lesen > Eingabe speichern...: a new name, ".txt" is added.
open_dialog s
type_name "Kopie"
e2e_until test -s "$HOME/Kopie.txt" || fail "nothing saved: $(ls -la "$HOME")"
cmp <(printf '%s' "$expected") "$HOME/Kopie.txt" || fail "saved bytes: $(od -c "$HOME/Kopie.txt")"
[ ! -e "$HOME/Kopie" ] || fail "saved without .txt too"

# A drop of a file whose name is not UTF-8: the desktop sends its bytes
# percent-encoded.
printf 'Alte Gr\xfc\xdfe\r\n' >"$HOME/Gr"$'\xfc\xdf'"e.txt"
printf 'file://%s/Gr%%FC%%DFe.txt\r\n' "$HOME" >"$work/uri-list"
eval "$(xdotool getwindowgeometry --shell "$window")"
"$drop" "$window" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$work/uri-list" || fail "drop refused"
e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' input | grep -qF 'Alte Grüße'" ||
    fail "after the drop the input field reads $(atspi input)"
# Not a file of another name beside it.
! ls "$HOME" | grep -q $'\xef\xbf\xbd' || fail "the drop made a file: $(ls "$HOME")"
[ "$(cat "$HOME/Gr"$'\xfc\xdf'"e.txt")" = $'Alte Gr\xfc\xdfe\r' ] || fail "the dropped file changed"

"$close" "$window"
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "text files end to end: passed ($welcome, $samples samples)"
