#!/usr/bin/env bash
# The input saved as audio files with the real speech library, through the
# save dialog by keys: the name's extension chooses the format (WAV, FLAC, Ogg
# Vorbis, Opus, MP3; a name without one gets ".wav"), and each file holds the
# whole text, mono, at the voice's rate (or one of Opus). A long text's saving,
# begun while it was read aloud, is cancelled by Escape and leaves no file, and
# the reading it ended leaves no marks.
#   audiofiles.sh VOKARION
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1
title="Als Audiodatei speichern"

status_is() { [[ "$(status_text)" =~ ^\[[0-9:]{8}\]\ $1$ ]]; }
status_is_warning() { [ "$(status_text)" = "$1" ]; }
# Waits up to 10 s for a reading of the marks, which takes a while each time.
audio_dialog() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1; }
no_dialog() { [ -z "$(audio_dialog)" ]; }
has_dialog() { [ -n "$(audio_dialog)" ]; }
entry_reads() { [ "$(atspi entry "$title")" = "$1" ]; }
# Ctrl+Shift+S, the name typed into the dialog, Return.
save_as() {
    local dialog=
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key ctrl+shift+s
    e2e_until has_dialog || fail "Ctrl+Shift+S opened no dialog"
    dialog=$(audio_dialog)
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.3
    for _ in 1 2 3; do
        xdotool key ctrl+a BackSpace
        xdotool type --delay 40 "$1"
        e2e_until entry_reads "$1" && break
    done
    entry_reads "$1" || fail "file name box reads '$(atspi entry "$title")'"
    xdotool key Return
    e2e_until no_dialog || fail "the dialog stayed open"
    # Without a window manager nobody hands the focus back.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}
# Close to the WAV file's length: the whole text.
about() { awk -v d="$1" -v w="$wav_seconds" 'BEGIN { exit !(d > 0.9 * w && d < 1.1 * w + 0.2) }'; }
check_file() {
    local file=$HOME/$1 type=$2 rate channels seconds
    if [ "$type" = opus ]; then
        # SoX of Debian 12 reads no Opus.
        info=$(opusinfo "$file") || fail "$1: $(opusinfo "$file" 2>&1 | tail -n 3)"
        channels=$(sed -nE 's/^\s*Channels: ([0-9]+).*/\1/p' <<<"$info")
        rate=$(sed -nE 's/^\s*Original sample rate: ([0-9]+) ?Hz.*/\1/p' <<<"$info")
        seconds=$(sed -nE 's/^\s*Playback length: ([0-9]+)m:([0-9.]+)s.*/\1 \2/p' <<<"$info" |
            awk '{ print $1 * 60 + $2 }')
    else
        [ "$(soxi -t "$file")" = "$type" ] || fail "$1 is of type '$(soxi -t "$file")'"
        channels=$(soxi -c "$file") rate=$(soxi -r "$file") seconds=$(soxi -D "$file")
    fi
    echo "--- $1: $type, $rate Hz, $channels channel(s), $seconds s"
    [ "$channels" = 1 ] || fail "$1 has $channels channels"
    # Opus codes at rates of its own; its header may tell the voice's.
    [ "$rate" = 22050 ] || { [ "$type" = opus ] && [[ " 8000 12000 16000 24000 48000 " == *" $rate "* ]]; } ||
        fail "$1 at $rate Hz"
    about "$seconds" || fail "$1 lasts $seconds s, the WAV file $wav_seconds s"
}

e2e_start "$program"
printf 'Guten Tag. Dieser kurze Text wird als Audiodatei gespeichert.' >"$work/short.txt"
text put "$work/short.txt"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' count)\" = 61 ]" ||
    fail "the field holds $(text count) characters"

# name|type it is of|name written
for case in "Satz.wav|wav|Satz.wav" "Satz.flac|flac|Satz.flac" "Satz.ogg|vorbis|Satz.ogg" \
    "Satz.opus|opus|Satz.opus" "Satz.mp3|mp3|Satz.mp3" "Ohne|wav|Ohne.wav"; do
    IFS='|' read -r name type written <<<"$case"
    save_as "$name"
    e2e_until status_is "Audiodatei gespeichert: ${written//./\\.}" ||
        fail "$name: status reads '$(status_text)'"
    [ "$written" = Satz.wav ] && wav_seconds=$(soxi -D "$HOME/Satz.wav")
    check_file "$written" "$type"
done
[ ! -e "$HOME/Ohne" ] || fail "a file without extension was written"

# A long text, cancelled while its file is written.
/usr/bin/python3 -c '
import sys
sentence = "Dieser Text ist zu lang, um schnell gespeichert zu werden. "
open(sys.argv[1], "w", encoding="utf-8").write(sentence * 4000)' "$work/long.txt"
text put "$work/long.txt"
e2e_until bash -c "[ \"\$(/usr/bin/python3 '$(dirname "$0")/atspi-text.py' count)\" -gt 200000 ]" ||
    fail "the field holds $(text count) characters"
# Read aloud meanwhile: writing the file takes the library from that speech.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F5
marks_until has_marks || fail "no word marked while speaking"
save_as Lang.flac
e2e_until status_is "Audiodatei wird gespeichert: [0-9]+ % \(Esc bricht ab\)" ||
    fail "no progress: status reads '$(status_text)'"
xdotool key Escape
e2e_until status_is "Speichern der Audiodatei abgebrochen" || fail "cancelled: status reads '$(status_text)'"
[ ! -e "$HOME/Lang.flac" ] || fail "the cancelled file is left: $(ls -l "$HOME/Lang.flac")"
# That speech is over: no marks left, nothing to pause.
marks_until no_marks || fail "the marks of the speech that the file stopped stay: $(text marks)"
xdotool key F6
e2e_until status_is_warning "Es wird gerade nichts vorgelesen" ||
    fail "F6 after the file: status reads '$(status_text)'"

xdotool key ctrl+q
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "audio files end to end: passed"
