#!/usr/bin/env bash
# Reading aloud with the real speech library through the test's null sink,
# heard in real time: the word being heard is marked in the input field,
# inside its sentence, as a screen reader reads the field's text attributes;
# the mark moves on through the text, and holds still while paused. A stop
# (Escape, the menu, the button) leaves the text cursor at the start of the
# word heard last and no marks; Shift+F5 goes on from there, and from a cursor
# put inside a word by keys. A text file whose speech was stopped comes back,
# opened again, with the cursor there and its line told.
#   reading.sh VOKARION X11-DROP SCREENSHOT
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 drop=$2 screenshot=$3
# The words have umlauts: UTF-8 for the readers and the greps.
export PYTHONIOENCODING=utf-8
g() { LC_ALL=C.UTF-8 grep "$@"; }
pactl info >/dev/null 2>&1 || { echo "no sound server: skipped"; exit 77; }

# Several paragraphs in short lines, as a text file of a book has them.
cat >"$HOME/Spaziergang.txt" <<'EOF'
Am Abend gingen wir langsam am Fluss entlang.
Die Sonne stand schon tief über den Wiesen,
und das Wasser glänzte wie flüssiges Gold.

Auf der Brücke blieben wir eine Weile stehen.
Unten zogen zwei Schwäne ihre Kreise, ruhig
und ohne Eile, als gehöre ihnen der Abend.

Ein alter Mann saß auf einer Bank am Ufer und
fütterte die Enten mit Brot aus seiner Tasche.
Er erzählte uns von dem Hochwasser vor vielen
Jahren, als der Fluss bis an die Häuser kam.

Später wurde es kühl, und der Wind drehte sich.
Wir zogen die Jacken enger und gingen weiter,
vorbei an den Gärten mit ihren hohen Hecken.

Zu Hause kochten wir Tee und saßen noch lange
am Fenster, bis die letzten Lichter erloschen.
EOF

drop_file() {
    printf 'file://%s\r\n' "$HOME/Spaziergang.txt" >"$work/uri-list"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$drop" "$window" $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) "$work/uri-list" || fail "drop refused"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}
status_matches() { status_text | g -qE "$1"; }
# The status message without its time starts with $1.
status_starts() { [[ "$(status_text | flat | sed -E 's/^\[[0-9:]{8}\] //')" == "$1"* ]]; }
# Waits up to 10 s for a reading of the marks, which takes a while each time.
marked_after() { local m; m=$(text marks); [ -n "$m" ] && [ "${m%% *}" -gt "$1" ]; }
# Line breaks as blanks, for comparing the status line with the field.
flat() { tr -s ' \r\n\t' ' ' | sed 's/^ //'; }
field_text() { text range "$1" "$2" | /usr/bin/python3 -c 'import ast, sys; sys.stdout.write(ast.literal_eval(sys.stdin.read()))'; }
# The marked word of $marks is a whole word of the text, inside its sentence.
check_word() {
    local ws we ss se word around
    read -r ws we ss se <<<"$marks"
    word=$(field_text "$ws" "$we")
    around=$(field_text $((ws > 0 ? ws - 1 : 0)) $((we + 1)))
    g -qxE '[[:alpha:]]+' <<<"$word" || fail "marked '$word' ($marks) is no word"
    g -qE "(^|[^[:alpha:]])$word([^[:alpha:]]|$)" <<<"$around" || fail "marked '$word' lies inside '$around'"
    [ "$ss" -le "$ws" ] && [ "$we" -le "$se" ] || fail "word $ws-$we outside its sentence $ss-$se"
    g -qF "$word" "$HOME/Spaziergang.txt" || fail "'$word' is not in the file"
}
# Speech stopped: no marks, the cursor at the start of a word, not before $1.
check_stopped() {
    marks_until no_marks || fail "marks left after the stop: $(text marks)"
    caret=$(text caret)
    [ "$caret" -ge "$1" ] || fail "cursor at $caret, before the word heard ($1)"
    local before at
    before=$(field_text $((caret - 1)) "$caret") at=$(field_text "$caret" $((caret + 1)))
    ! g -qE '^[[:alpha:]]$' <<<"$before" && g -qE '^[[:alpha:]]$' <<<"$at" ||
        fail "cursor at $caret is not at a word's start: '$before' '$at'"
}
# Shift+F5 speaks from the start of the word at $1.
check_from() {
    local expected
    expected=$(field_text "$1" $(($1 + 60)) | flat | cut -c1-40)
    xdotool key shift+F5
    e2e_until status_starts "Sprachausgabe ausgeführt: $expected" ||
        fail "Shift+F5 from $1 ('$expected'): status reads '$(status_text)'"
}

e2e_start "$program"

# --- Paragraphs in the field (put in as a screen reader would), spoken whole:
# the mark moves on, word by word.
text put "$HOME/Spaziergang.txt"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' count)\" -gt 600 ]" ||
    fail "the field holds $(text count) characters"
xdotool key F5
marks_until has_marks || fail "no word marked while speaking"
first= last=0
for _ in 1 2 3 4; do
    marks=$(text marks)
    [ -n "$marks" ] || fail "the marks went while speaking"
    check_word
    start=${marks%% *}
    [ -z "$first" ] && first=$start
    [ "$start" -ge "$last" ] || fail "the mark went back from $last to $start"
    last=$start
    echo "--- marked: $(field_text "$start" "$(cut -d' ' -f2 <<<"$marks")") ($marks)"
    sleep 0.4
done
[ "$last" -gt "$first" ] || fail "the mark stayed at $first"

# --- Escape: the cursor at the word heard last; Shift+F5 goes on from there.
xdotool key Escape
check_stopped "$last"
stopped=$caret
check_from "$stopped"
marks_until has_marks || fail "nothing marked after Shift+F5"
marks=$(text marks)
[ "${marks%% *}" -ge "$stopped" ] || fail "after Shift+F5 from $stopped the mark is at $marks"
# Stopped by the menu this time.
xdotool key --window "$window" alt+s
sleep 0.3
xdotool key t
check_stopped "$stopped"

# --- The cursor put by keys inside the third word of the eleventh line.
xdotool key ctrl+Home
for _ in $(seq 10); do xdotool key Down; done
xdotool key Home ctrl+Right ctrl+Right Right Right
placed=$(text caret)
g -qE '^[[:alpha:]]{2}$' <<<"$(field_text $((placed - 1)) $((placed + 1)))" ||
    fail "the keys put the cursor at $placed, not inside a word"
word_start=$placed
while g -qE '^[[:alpha:]]$' <<<"$(field_text $((word_start - 1)) "$word_start")"; do
    word_start=$((word_start - 1))
done
check_from "$word_start"
# A word further on in mid-text, marked as it is heard.
marks_until marked_after "$word_start" || fail "no word after $word_start marked: $(text marks)"
marks=$(text marks)
check_word
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$screenshot" || fail "no screenshot"
# Paused, the mark holds still; the stop button, clicked, then leaves the
# cursor at that very word. Then back into the field.
xdotool key F6
e2e_until status_matches '^\[[0-9:]{8}\] Sprachausgabe angehalten$' || fail "status reads '$(status_text)'"
held=
for _ in $(seq 20); do
    sleep 0.3
    marks=$(text marks)
    [ -n "$marks" ] && [ "$marks" = "$held" ] && break
    held=$marks
done
[ -n "$held" ] && [ "$marks" = "$held" ] || fail "paused, the mark moved from '$held' to '$marks'"
read -r bx by <<<"$(atspi centerof "push button" "Sprache stoppen")"
xdotool mousemove "$bx" "$by" click 1
check_stopped "$word_start"
[ "$caret" = "${held%% *}" ] || fail "stopped at the word $held, the cursor is at $caret"
xdotool mousemove $((X + WIDTH - 40)) $((Y + 60)) click 1

# --- A text file (its lines joined in the field), stopped further on,
# then opened again.
drop_file
e2e_until status_matches '^\[[0-9:]{8}\] Datei geöffnet$' || fail "status reads '$(status_text)'"
xdotool key ctrl+Home
for _ in $(seq 26); do xdotool key ctrl+Right; done
from=$(text caret)
xdotool key shift+F5
marks_until marked_after "$from" || fail "nothing marked in the file: $(text marks)"
xdotool key Escape
check_stopped "$from"
place=$caret
# How far into the text the place is, as the status line tells it.
length=$(/usr/bin/python3 -c 'import ast, sys; print(len(ast.literal_eval(sys.argv[1])))' "$(atspi input)")
percent=$((place * 100 / length))
xdotool key ctrl+End
drop_file
e2e_until status_starts "Datei geöffnet, der Cursor steht an der zuletzt gehörten Stelle (bei" ||
    fail "reopened: status reads '$(status_text)'"
[ "$(text caret)" = "$place" ] || fail "reopened with the cursor at $(text caret), not at $place"
status_starts "Datei geöffnet, der Cursor steht an der zuletzt gehörten Stelle (bei $percent % des Textes)" ||
    fail "place $place of $length is at $percent %; status reads '$(status_text)'"

xdotool key ctrl+q
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "reading end to end: passed (marks from $first to $last, stopped at $stopped, file place $place at $percent %)"
