#!/usr/bin/env bash
# vokarion --audio with the real speech library and no display at all: a
# folder of inputs, a document and bad ones among them, standard input, a file name of
# each format, the voice of the settings file, usage errors, plain lines into
# a pipe, and a stop by SIGTERM or SIGINT that leaves no file behind.
#   audio-cli.sh VOKARION
set -u
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in soxi opusinfo; do
    command -v $tool >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config TMPDIR=$work/tmp
mkdir -p "$HOME" "$TMPDIR" "$work/in"
cd "$work/in" || exit 1

printf 'Guten Morgen.\n' >brief.txt
printf 'Sch\xf6ne Gr\xfc\xdfe aus K\xf6ln.\r\n' >gruss.txt  # Windows-1252
printf '<!DOCTYPE html>\n<html><body><h1>Kapitel</h1><p>Ein Absatz.</p></body></html>\n' >seite.htm
printf '%%PDF-1.4 kaputt' >kaputt.pdf
run() { "$program" "$@" >"$work/out.log" 2>"$work/err.log"; status=$?; }
no_control() { ! grep -q $'[\r\x1b]' "$1" || fail "$2: a carriage return or escape in $(cat -A "$1")"; }
duration() { soxi -D "$1" 2>/dev/null; }
longer() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# A folder: one file per input (a document too), each bad one named with its
# reason, the rest made.
mkdir "$work/out"
run --audio "$work/out" brief.txt fehlt.txt gruss.txt "$work/in" seite.htm kaputt.pdf
[ $status = 1 ] || fail "folder with a bad input: exit $status, $(cat "$work/err.log")"
grep -qx 'vokarion: fehlt.txt: nicht gefunden' "$work/err.log" || fail "no reason for fehlt.txt: $(cat "$work/err.log")"
grep -qx 'vokarion: in: keine Textdatei' "$work/err.log" || fail "no reason for the folder: $(cat "$work/err.log")"
grep -q '^vokarion: kaputt.pdf: .' "$work/err.log" || fail "no reason for kaputt.pdf: $(cat "$work/err.log")"
grep -qx "brief.txt -> $work/out/brief.ogg" "$work/err.log" || fail "brief.txt not told: $(cat "$work/err.log")"
for name in brief gruss seite; do
    [ "$(soxi -t "$work/out/$name.ogg" 2>/dev/null)" = vorbis ] || fail "$name.ogg is no Ogg Vorbis file"
done
[ "$(ls "$work/out")" = "$(printf 'brief.ogg\ngruss.ogg\nseite.ogg')" ] || fail "the folder holds $(ls "$work/out")"
[ ! -s "$work/out.log" ] || fail "standard output not empty: $(cat "$work/out.log")"
no_control "$work/err.log" "folder"

# Standard input, into a folder as "stdin" and into a name of each format.
run --audio "$work/out/" --format wav - <<<'Hallo von der Standardeingabe.'
[ $status = 0 ] || fail "standard input: exit $status, $(cat "$work/err.log")"
[ "$(soxi -t "$work/out/stdin.wav")" = wav ] || fail "no stdin.wav"
for pair in wav:wav flac:flac ogg:vorbis mp3:mp3; do
    extension=${pair%%:*}
    run --audio "$work/out/datei.$extension" <<<'Eins zwei drei.'
    [ $status = 0 ] || fail "datei.$extension: exit $status, $(cat "$work/err.log")"
    [ "$(soxi -t "$work/out/datei.$extension" 2>/dev/null)" = "${pair#*:}" ] ||
        fail "datei.$extension: $(soxi "$work/out/datei.$extension" 2>&1)"
done
run --audio "$work/out/datei.OPUS" --format opus brief.txt
[ $status = 0 ] || fail "datei.OPUS: exit $status, $(cat "$work/err.log")"
opusinfo "$work/out/datei.OPUS" >/dev/null 2>&1 || fail "datei.OPUS is no Opus file"
# A name without one of the extensions gets that of the format.
run --audio "$work/out/ohne" --format flac brief.txt
[ "$(soxi -t "$work/out/ohne.flac" 2>/dev/null)" = flac ] || fail "no ohne.flac: $(cat "$work/err.log")"
[ ! -e "$work/out/ohne" ] || fail "ohne written without its extension"

# The voice of the settings file: the slowest rate speaks longer than the fastest.
mkdir -p "$XDG_CONFIG_HOME/vokarion"
for rate in 80 450; do
    printf '[Stimme]\nTempo=%s\n' $rate >"$XDG_CONFIG_HOME/vokarion/vokarion.conf"
    run --audio "$work/out/tempo$rate.wav" gruss.txt
    [ $status = 0 ] || fail "rate $rate: exit $status, $(cat "$work/err.log")"
done
longer "$(duration "$work/out/tempo80.wav")" "$(duration "$work/out/tempo450.wav")" ||
    fail "the settings file's rate was not heard"
rm "$XDG_CONFIG_HOME/vokarion/vokarion.conf"

# Usage errors: exit 2, nothing written.
while IFS='|' read -r case; do
    eval "run $case"
    [ $status = 2 ] || fail "$case: exit $status"
    grep -q '^vokarion: ' "$work/err.log" || fail "$case: no message"
done <<'EOF'
--audio "$work/out/zwei.ogg" brief.txt gruss.txt
--audio "$work/out/x.wav" --format ogg brief.txt
--audio "$work/out" - -
--audio "$work/out" brief.txt "$work/in/brief.txt"
--audio "$work/out" --format aiff brief.txt
--audio
EOF
[ ! -e "$work/out/zwei.ogg" ] && [ ! -e "$work/out/x.wav" ] || fail "a usage error wrote a file"

# A long text stopped by SIGTERM or SIGINT: exit 128 + the signal, no file
# nor a piece of one.
/usr/bin/python3 -c '
import sys
open(sys.argv[1], "w").write("Wir lesen heute einen langen Text, der nicht so bald zu Ende ist. " * 600)' lang.txt
cp lang.txt lang2.txt
for pair in TERM:143 INT:130; do
    rm -rf "$work/stop"
    mkdir "$work/stop"
    "$program" --audio "$work/stop" lang.txt lang2.txt 2>"$work/err.log" &
    pid=$!
    for _ in $(seq 600); do
        grep -q ' %$' "$work/err.log" && break
        sleep 0.05
    done
    grep -q ' %$' "$work/err.log" || fail "no progress told: $(cat "$work/err.log")"
    kill -${pair%:*} $pid
    wait $pid
    status=$?
    [ $status = ${pair#*:} ] || fail "SIG${pair%:*}: exit $status, $(cat "$work/err.log")"
    grep -qx 'vokarion: lang.txt: abgebrochen' "$work/err.log" || fail "the stop not told: $(cat "$work/err.log")"
    [ -z "$(ls -A "$work/stop")" ] || fail "SIG${pair%:*} left $(ls -A "$work/stop")"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "left in the temporary folder: $(ls -A "$TMPDIR")"
done
no_control "$work/err.log" "progress"
# On a terminal: a progress bar redrawn in place, gone at the end.
if command -v script >/dev/null; then
    head -c 3000 lang.txt >mittel.txt
    script -qec "'$program' --audio '$work/stop' mittel.txt" /dev/null >"$work/tty.log" </dev/null
    grep -q $'\r.*mittel.txt \\[#*-*\\] [0-9]* %' "$work/tty.log" || fail "no progress bar: $(cat -A "$work/tty.log")"
    grep -q "mittel.txt -> $work/stop/mittel.ogg" "$work/tty.log" || fail "not told on a terminal"
fi
echo "audio command line: all good"
