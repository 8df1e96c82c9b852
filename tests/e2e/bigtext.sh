#!/usr/bin/env bash
# A book of 10 MB in one line, opened through the real open dialog: it shows,
# a screen reader finds its middle and reads it by word and line, the caret
# goes there and typed keys (dead keys and compose too) land there, and F5
# speaks the whole text. Bounds are generous: they catch a window that hangs,
# not one that is slow.
#   bigtext.sh VOKARION FAKE-SPEECH-FOLDER X11-CLOSE SCREENSHOT
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 fake=$2 close=$3 screenshot=$4

export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
export LD_LIBRARY_PATH=$fake

# About 10 MB of German in UTF-8 on one line, a marked sentence in its middle.
/usr/bin/python3 - "$HOME/Buch.txt" <<'EOF'
import sys
words = "Es war einmal ein schöner Tag, an dem die Sprachausgabe lange Bücher las. "
half = words * (5_000_000 // len(words))
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write(half + "Hier ist die Mitte des Buches. " + half)
EOF
# The field shows each line of a file after a blank.
chars=$(/usr/bin/python3 -c "import sys; print(1 + len(open(sys.argv[1], encoding='utf-8').read()))" "$HOME/Buch.txt")

e2e_start "$program"
open_dialog d
type_name Buch.txt

e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' count)\" = $chars ]" ||
    fail "the field holds $(text count) characters, not $chars"

# A screen reader finds the middle and reads there by character, word and line.
middle=$(text find "Mitte des Buches")
[ "$middle" -gt 4000000 ] || fail "middle sentence at $middle"
[ "$(text at "$middle" word)" = "'Mitte '" ] || fail "word at the middle: $(text at "$middle" word)"
[ "$(text at "$middle" char)" = "'M'" ] || fail "character at the middle: $(text at "$middle" char)"
[ "$(text at 10 line | wc -c)" -gt 10000000 ] || fail "the line is not the whole book"
[ "$(text caret "$middle")" = "$middle" ] || fail "caret not set"
sleep 0.2  # drawn, and still within the cursor's first half second of blinking
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$screenshot" || fail "no screenshot"

# Keys typed there land there, each answered at once.
start=$(date +%s%N)
xdotool type --delay 20 "neu "
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' range $middle $((middle + 9)))\" = \"'neu Mitte'\" ]" ||
    fail "typed text not at the middle: $(text range "$middle" $((middle + 9)))"
typed=$((($(date +%s%N) - start) / 1000000))
[ "$typed" -lt 10000 ] || fail "four keys took $typed ms"
# A dead key and compose, as the input method delivers them.
xdotool key dead_diaeresis u Multi_key o e
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' range $middle $((middle + 11)))\" = \"'neu üœMitte'\" ]" ||
    fail "composed text not at the middle: $(text range "$middle" $((middle + 11)))"

# F5 speaks the whole text; the window then still answers.
xdotool key F5
e2e_until grep -q " PlaySpeech $((chars + 6)) " "$VOKARION_FAKE_SPEECH_LOG" ||
    fail "the whole text was not spoken: $(cut -c 1-80 "$VOKARION_FAKE_SPEECH_LOG")"
[ "$(text count)" = $((chars + 6)) ] || fail "count after speaking: $(text count)"

"$close" "$window" || fail "close request not sent"
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "big text end to end: passed"
