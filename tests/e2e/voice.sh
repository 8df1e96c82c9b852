#!/usr/bin/env bash
# The voice window with the real speech library, by keys alone: a voice and
# the sliders chosen, OK saves them to the settings file and they apply at
# once; after a restart the window shows them again (read through AT-SPI's
# value interface) and the speech keeps them: the same sentence at Tempo 300
# is clearly shorter in the WAV file than at 120. The probe speaks; Escape
# leaves the window without saving.
#   voice.sh VOKARION SCREENSHOT
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 screenshot=$2
text() { /usr/bin/python3 "$(dirname "$0")/atspi-text.py" "$@"; }
title="Stimme und Tempo"
conf=$XDG_CONFIG_HOME/vokarion/vokarion.conf

export VOKARION_SPEECH_WAV=$work/speech.wav
sentence="Dieser Satz wird zuerst langsam und dann schnell gesprochen."
printf '%s' "$sentence" >"$work/sentence.txt"

voice_window() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(voice_window)" ]; }
no_window() { [ -z "$(voice_window)" ]; }
status_is() { [[ "$(status_text)" =~ ^\[[0-9:]{8}\]\ $1$ ]]; }
grows_past() { [ "$(wav_samples)" -gt "$1" ]; }
open_voice_window() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key F8
    e2e_until has_window || fail "F8 opened no voice window"
    xdotool windowfocus --sync "$(voice_window)" 2>/dev/null || true
    sleep 0.3
}
# The keys, one at a time, then the slider's value.
set_slider() {
    local name=$1 want=$2
    shift 2
    for key in "$@"; do xdotool key "$key"; done
    [ "$(atspi value "$name")" = "$want" ] || fail "$name reads $(atspi value "$name"), not $want"
    atspi texts "$title" | grep -x "$want" >/dev/null || fail "no number $want beside $name: $(atspi texts "$title")"
}
# The group [Stimme] of the settings file, one KEY=VALUE a line.
saved() { awk '/^\[/ { group = $0 } group == "[Stimme]" && /=/' "$conf" | sort | tr '\n' ' '; }
# The samples of the sentence spoken once.
speak_sentence() {
    text put "$work/sentence.txt"
    e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' count)\" = ${#sentence} ]" ||
        fail "the field holds $(text count) characters"
    wav_settle
    local before=$samples
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key F5
    e2e_until grows_past "$before" || fail "F5 spoke nothing"
    wav_settle
    spoken=$((samples - before))
}
restart() {
    xdotool key ctrl+q
    e2e_wait_exit
    [ "$app_status" = 0 ] || fail "exit status $app_status"
    e2e_start "$program"
}

e2e_start "$program"
# --- The next voice, Tempo 120.
open_voice_window
atspi focused | grep -q '^combo box|' || fail "the voice list has not the focus: $(atspi focused)"
xdotool key Down
voice=$(atspi focused | cut -d'|' -f2)
[ -n "$voice" ] && [ "$voice" != de ] || fail "Down chose no other voice: $(atspi focused)"
xdotool key Tab
set_slider Tempo 120 Home Prior Right Right Right
xdotool key Return  # the default button, OK
e2e_until no_window || fail "Return did not close the voice window"
e2e_until status_is "Stimme und Tempo gespeichert" || fail "status reads '$(status_text)'"
[ "$(saved)" = "Lautstaerke=100 Name=$voice Tempo=120 Tonhoehe=50 " ] || fail "saved: $(saved)"
speak_sentence
slow=$spoken

# --- Tempo 300, pitch and volume changed too; the probe speaks.
open_voice_window
atspi find "combo box" "$voice" || fail "the window does not show the voice $voice"
[ "$(atspi value Tempo)" = 120 ] || fail "Tempo reads $(atspi value Tempo) when opened again"
xdotool key Tab
set_slider Tempo 300 End Next Next Next Next Left Left
xdotool key Tab
set_slider Tonhöhe 70 Home Prior Prior Prior Prior Prior Prior Prior
xdotool key Tab
set_slider Lautstärke 80 Next
wav_settle
before_probe=$samples
xdotool key alt+p
e2e_until grows_past "$before_probe" || fail "the probe spoke nothing"
has_window || fail "the probe closed the window"
wav_settle
xdotool windowfocus --sync "$(voice_window)" 2>/dev/null || true
xdotool key Return
e2e_until no_window || fail "Return did not close the voice window"
[ "$(saved)" = "Lautstaerke=80 Name=$voice Tempo=300 Tonhoehe=70 " ] || fail "saved: $(saved)"

# --- After a restart: the window shows the saved values, the speech keeps them.
restart
speak_sentence
fast=$spoken
echo "--- the sentence: $slow samples at Tempo 120, $fast at 300"
[ $((fast * 10)) -lt $((slow * 6)) ] || fail "at Tempo 300 the sentence took $fast samples, at 120 $slow"
open_voice_window
atspi find "combo box" "$voice" || fail "after the restart the voice is not $voice"
for slider in Tempo=300 Tonhöhe=70 Lautstärke=80; do
    [ "$(atspi value "${slider%=*}")" = "${slider#*=}" ] ||
        fail "after the restart ${slider%=*} reads $(atspi value "${slider%=*}")"
done
atspi texts "$title" | grep -x 300 >/dev/null || fail "no number 300 beside Tempo: $(atspi texts "$title")"
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$screenshot" || fail "no screenshot"
# Escape is Abbrechen: nothing changes.
xdotool key Tab Home
xdotool key Escape
e2e_until no_window || fail "Escape did not close the voice window"
[ "$(saved)" = "Lautstaerke=80 Name=$voice Tempo=300 Tonhoehe=70 " ] || fail "after Escape: $(saved)"

xdotool key ctrl+q
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "voice end to end: passed"
