#!/usr/bin/env bash
# The real program's start-up failures: without its speech library it tells so
# in two boxes and ends with exit status 0; with a library whose InitSpeech
# fails, one box, no DeInitSpeech, exit status 0.
#   failures.sh VOKARION FAKE-SPEECH-FOLDER
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 fake=$2

export VOKARION_MESSAGEBOX_LOG=$work/boxes.log VOKARION_MESSAGEBOX_AUTOCLOSE_MS=300
date_pattern='[0-3][0-9]\.[01][0-9]\.20[0-9]{2} [0-2][0-9]:[0-5][0-9]'

# A copy of the program in a folder without libSpeech.so, started from a
# folder that holds one: the current folder is never searched.
mkdir -p "$work/alone" "$work/cwd"
cp "$program" "$work/alone/vokarion"
cp "$fake/libSpeech.so" "$work/cwd/"
export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
(cd "$work/cwd" && env -u LD_LIBRARY_PATH timeout 60 "$work/alone/vokarion") >"$work/app.log" 2>&1
status=$?
[ "$status" = 0 ] || { cat "$work/app.log"; fail "exit status $status without the library"; }
[ ! -e "$VOKARION_FAKE_SPEECH_LOG" ] || fail "a library from the current folder was loaded"
[ "$(wc -l <"$VOKARION_MESSAGEBOX_LOG")" = 2 ] || fail "boxes: $(cat "$VOKARION_MESSAGEBOX_LOG")"
grep -qE "^Vokarion	Die Speech-Bibliothek konnte nicht geöffnet werden\.\\\\r\\\\r$date_pattern	error$" \
    <(sed -n 1p "$VOKARION_MESSAGEBOX_LOG") || fail "first box: $(sed -n 1p "$VOKARION_MESSAGEBOX_LOG")"
grep -qE "^Vokarion	Die Initialisierung der Speech-Bibliothek schlug fehl\\\\r\\\\r$date_pattern	error$" \
    <(sed -n 2p "$VOKARION_MESSAGEBOX_LOG") || fail "second box: $(sed -n 2p "$VOKARION_MESSAGEBOX_LOG")"

# InitSpeech refuses.
rm -f "$VOKARION_MESSAGEBOX_LOG"
LD_LIBRARY_PATH=$fake VOKARION_FAKE_INIT_RESULT=0 timeout 60 "$program" >"$work/app.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "exit status $status after a failed InitSpeech"
[ "$(wc -l <"$VOKARION_MESSAGEBOX_LOG")" = 1 ] || fail "boxes: $(cat "$VOKARION_MESSAGEBOX_LOG")"
grep -q 'schlug fehl' "$VOKARION_MESSAGEBOX_LOG" || fail "box: $(cat "$VOKARION_MESSAGEBOX_LOG")"
[ "$(awk '{print $2}' "$VOKARION_FAKE_SPEECH_LOG")" = InitSpeech ] ||
    fail "speech calls: $(cat "$VOKARION_FAKE_SPEECH_LOG")"
echo "start-up failures end to end: passed"
