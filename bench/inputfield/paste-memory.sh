#!/usr/bin/env bash
# What pasting a 10 MB one-line text costs the real program in memory: the
# program in a private display, the text on the desktop's clipboard (xclip),
# Ctrl+V into the input field, then F5 and Escape. Printed beside the anchor,
# the text's own size and three times it.
#   scripts/with-test-services.sh bench/inputfield/paste-memory.sh build/bin/vokarion
set -u
program=${1:?usage: paste-memory.sh VOKARION}
for tool in xclip xdotool; do
  command -v $tool >/dev/null || { echo "needs $tool (apt-get install $tool)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'kill "${pid:-}" "${clip:-}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work VOKARION_SPEECH_WAV=$work/speech.wav
python3 - "$work/text.txt" <<'PY'
import random, sys
random.seed(1)
words = "Haus Garten schön Straße und der die das Kinder spielen Grüße aus Köln".split()
out, size = [], 0
while size < 10_000_000:
    w = random.choice(words); out.append(w); size += len(w.encode()) + 1
open(sys.argv[1], "w").write(" ".join(out))
PY
rss() { awk -v k="$1" '$1 == k":" { print $2 }' "/proc/$pid/status"; }
mib() { echo $((($1) / 1024)); }  # kB in, MiB out

"$program" >"$work/app.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Vokarion' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "${window:-}" ] || { cat "$work/app.log"; exit 1; }
sleep 1
xclip -selection clipboard -i <"$work/text.txt" &
clip=$!
sleep 1
start=$(rss VmRSS)
xdotool windowfocus --sync "$window"; sleep 0.3
xdotool key ctrl+v; sleep 6
pasted=$(rss VmRSS) pastePeak=$(rss VmHWM)
xdotool key F5; sleep 3; xdotool key Escape; sleep 2
spoken=$(rss VmRSS)

text=$(stat -c %s "$work/text.txt")
printf 'Pasting a %d-byte one-line text into the real window (MiB above the idle window)\n' "$text"
printf '  %-40s %6d\n' "anchor: the text itself" "$(mib "text / 1024")"
printf '  %-40s %6d\n' "anchor: three times the text" "$(mib "3 * text / 1024")"
printf '  %-40s %6d  (peak %d)\n' "after the paste" "$(mib "pasted - start")" "$(mib "pastePeak - start")"
printf '  %-40s %6d  (the speech library'"'"'s copies included)\n' "after F5 and Escape" "$(mib "spoken - start")"
