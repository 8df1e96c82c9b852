#!/usr/bin/env bash
# The real program's start-up failures: without its speech library it tells so
# in two boxes and ends with exit status 0; with a library whose InitSpeech
# fails, one box, no DeInitSpeech, exit status 0. The boxes are read through
# the accessibility tree, as a screen reader reads them, and closed with the
# Return key.
#   failures.sh VOKARION FAKE-SPEECH-FOLDER
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 fake=$2

date_pattern='[0-3][0-9]\.[01][0-9]\.20[0-9]{2} [0-2][0-9]:[0-5][0-9]'

# Reads the message box now shown into $box (caption, text, kind on three
# lines); fails when it is not the expected one: the sentence and the moment,
# then the reason (starting as given) and what to try.
expect_box() {
    local text=$1 reason=$2
    box=$(atspi box) || fail "no message box; program log: $(cat "$work/app.log")"
    [ "$(sed -n 1p <<<"$box")" = Vokarion ] || fail "caption: $box"
    grep -qE "^$text\\\\n\\\\n$date_pattern\\\\n\\\\nGrund: $reason.*\\\\n\\\\nWas Sie versuchen können: " \
        <(sed -n 2p <<<"$box") || fail "text: $box"
    [ "$(sed -n 3p <<<"$box")" = Fehler ] || fail "not an error box: $box"
}

# Closes the box with a real key press on it.
press_ok() {
    local win
    win=$(xdotool search --onlyvisible --name '^Vokarion$' 2>/dev/null | tail -n 1)
    [ -n "$win" ] || fail "message box window not found"
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key --clearmodifiers Return
}

# Waits until the box with this text is gone (closed, or replaced by the next).
wait_box_gone() {
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || return 0
        atspi box 2>/dev/null | sed -n 2p | grep -q "^$1" || return 0
        sleep 0.1
    done
    fail "box '$1' did not close"
}

# A copy of the program in a folder without libSpeech.so, started from a
# folder that holds one: the current folder is never searched.
mkdir -p "$work/alone" "$work/cwd"
cp "$program" "$work/alone/vokarion"
cp "$fake/libSpeech.so" "$work/cwd/"
export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
(cd "$work/cwd" && exec env -u LD_LIBRARY_PATH "$work/alone/vokarion") >"$work/app.log" 2>&1 &
app_pid=$!
expect_box 'Die Speech-Bibliothek konnte nicht geöffnet werden\.' "gesucht in $work/alone"
echo "--- $(sed -n 2p <<<"$box")"
press_ok
wait_box_gone 'Die Speech-Bibliothek'
expect_box 'Die Initialisierung der Speech-Bibliothek schlug fehl' 'InitSpeech fehlt'
press_ok
e2e_wait_exit
[ "$app_status" = 0 ] || { cat "$work/app.log"; fail "exit status $app_status without the library"; }
[ ! -e "$VOKARION_FAKE_SPEECH_LOG" ] || fail "a library from the current folder was loaded"
# Standard error says where the library was looked for, and why InitSpeech failed.
grep -qF "vokarion: die Speech-Bibliothek libSpeech.so konnte nicht geöffnet werden: gesucht in $work/alone" \
    "$work/app.log" || fail "no reason on standard error: $(cat "$work/app.log")"
grep -qF "vokarion: InitSpeech fehlt" "$work/app.log" || fail "standard error: $(cat "$work/app.log")"

# InitSpeech refuses: one box, then the end.
LD_LIBRARY_PATH=$fake VOKARION_FAKE_INIT_RESULT=0 VOKARION_FAKE_SPEECH_ERROR="Kein Soundserver." \
    "$program" >"$work/app.log" 2>&1 &
app_pid=$!
expect_box 'Die Initialisierung der Speech-Bibliothek schlug fehl' 'Kein Soundserver\.'
press_ok
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status after a failed InitSpeech"
grep -qF "vokarion: InitSpeech der Speech-Bibliothek meldete einen Fehler" "$work/app.log" ||
    fail "standard error: $(cat "$work/app.log")"
[ "$(awk '{print $2}' "$VOKARION_FAKE_SPEECH_LOG")" = InitSpeech ] ||
    fail "speech calls: $(cat "$VOKARION_FAKE_SPEECH_LOG")"

# The program's own library with no sound server to speak to: its own words.
PULSE_SERVER=unix:$work/no-sound-server "$program" >"$work/app.log" 2>&1 &
app_pid=$!
expect_box 'Die Initialisierung der Speech-Bibliothek schlug fehl' 'Keine Tonausgabe'
echo "--- $(sed -n 2p <<<"$box")"
grep -q "espeak-ng-data" <<<"$box" || fail "no word of the voice data: $box"
press_ok
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status without a sound server"
echo "start-up failures end to end: passed"
