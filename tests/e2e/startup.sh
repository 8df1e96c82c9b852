#!/usr/bin/env bash
# Start-up with the logging test speech library: the welcome text is spoken, the
# window is tidy at 425 x 460, and a close request ends the program with exit
# status 0 after DeInitSpeech.
#   startup.sh VOKARION FAKE-SPEECH-FOLDER X11-CLOSE SCREENSHOT
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 fake=$2 close=$3 screenshot=$4

export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
export LD_LIBRARY_PATH=$fake
e2e_start "$program"

grep -q ' InitSpeech$' "$VOKARION_FAKE_SPEECH_LOG" || fail "InitSpeech not called"
grep -q ' PlaySpeech 27 Willkommen in Vokarion 1.6.$' "$VOKARION_FAKE_SPEECH_LOG" ||
    fail "welcome text not spoken: $(cat "$VOKARION_FAKE_SPEECH_LOG")"

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 425 ] && [ "$HEIGHT" = 460 ] || fail "window is ${WIDTH}x${HEIGHT}"

# What a screen reader finds.
[ "$(status_text)" = "Willkommen in Vokarion 1.6" ] || fail "status bar reads '$(status_text)'"
atspi find "push button" "Text sprechen" || fail "speak button not announced"
atspi find "push button" "Sprache stoppen" || fail "stop button not announced"

import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$screenshot" || fail "no screenshot"

"$close" "$window" || fail "close request not sent"
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
tail -n 1 "$VOKARION_FAKE_SPEECH_LOG" | grep -q ' DeInitSpeech$' || fail "DeInitSpeech not last"
grep -q ' StopSpeech$' "$VOKARION_FAKE_SPEECH_LOG" && fail "StopSpeech before DeInitSpeech"
echo "startup end to end: passed"
