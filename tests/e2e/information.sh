#!/usr/bin/env bash
# The information window, opened from the "?" menu with real key presses: its
# controls as a screen reader reads them, a link that turns blue under the
# pointer and opens its address on a real click, Enter and Escape that leave
# it open, and a close request of the main window that closes only it. Then the
# keyword help box, and a second close request that ends the program.
#   information.sh VOKARION FAKE-SPEECH-FOLDER X11-CLOSE SCREENSHOT
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 fake=$2 close=$3 screenshot=$4

export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
export LD_LIBRARY_PATH=$fake
# A stand-in for the desktop's web handler: it notes the address it is given.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened.txt"
EOF
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH
e2e_start "$program"

info_window() { xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -n 1; }
# The "?" menu by its access key, then its item by its own.
menu_item() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers alt+question
    sleep 0.3
    xdotool key "$1"
}

menu_item i
e2e_until info_window || fail "no information window; program log: $(cat "$work/app.log")"
info=$(info_window)
sleep 0.5
# What a window manager is told: a dialog of its owner, of one fixed size, to
# be moved and closed only (Motif functions: move 0x4 and close 0x20; no
# resize, minimise or maximise), with a title, menu and border.
props=$(xprop -id "$info" _NET_WM_WINDOW_TYPE _MOTIF_WM_HINTS WM_NORMAL_HINTS WM_TRANSIENT_FOR)
grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" || fail "not a dialog: $props"
grep -q '^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0$' <<<"$props" ||
    fail "Motif hints: $props"
grep -q 'minimum size: 300 by 160' <<<"$props" && grep -q 'maximum size: 300 by 160' <<<"$props" ||
    fail "size hints: $props"
grep -q "^WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$window")$" <<<"$props" ||
    fail "not owned by the main window: $props"
# The status message as the tree shows it, whichever role the field has.
status_line() { atspi dump | grep -E "^ +[a-z ]+: '(\[[0-9:]+\] .*|Willkommen in .*)'$" | head -n 1; }
reported() {
    status=$(status_line)
    [[ "$status" =~ \'\[[0-9]{2}:[0-9]{2}:[0-9]{2}\]\ Information\ geöffnet\'$ ]]
}
for _ in $(seq 50); do reported && break; sleep 0.2; done
reported || { atspi dump >&2; cat "$work/app.log" >&2; fail "status bar reads $status"; }

eval "$(xdotool getwindowgeometry --shell "$info")"
[ "$WIDTH" = 300 ] && [ "$HEIGHT" = 160 ] || fail "information window is ${WIDTH}x${HEIGHT}"
ix=$X iy=$Y

# What a screen reader finds, in creation order, with positions and sizes.
atspi controls Information >"$work/controls.txt" || fail "controls not readable"
cat >"$work/expected.txt" <<'EOF'
label|Vokarion 1.6\nVorlesen mit F5 oder der Eingabetaste.\nEntwickelt mit Tavrano, danke an alle Tester und Benutzer.||5 5 290 60
link|Deutsche Tavrano-Homepage|Öffnet die Hilfeseite im Webbrowser, Abschnitt: Über Vokarion|5 68 290 15
link|Deutsches Sprachen-Paket zum Herunterladen|Öffnet die Hilfeseite im Webbrowser, Abschnitt: Deutsche Stimmen installieren|5 86 290 15
link|Deutscher Support-Thread|Öffnet die Hilfeseite im Webbrowser, Abschnitt: Hilfe und Fehler melden|5 104 290 15
push button|OK||5 129 80 25
EOF
diff "$work/expected.txt" "$work/controls.txt" >&2 || fail "controls differ"

# Enter and Escape, pressed in the window, leave it open; Enter opens the
# focused link (the first), as Space would.
xdotool windowfocus --sync "$info" 2>/dev/null || true
xdotool key --clearmodifiers Return Escape KP_Enter
sleep 0.5
[ -n "$(info_window)" ] || fail "Enter or Escape closed the information window"
e2e_until test "$(wc -l <"$work/opened.txt" 2>/dev/null)" = 2 ||
    fail "Enter did not open the focused link twice: $(cat "$work/opened.txt" 2>/dev/null)"
rm -f "$work/opened.txt"

# The pointer over the support link: blue text (0, 0, 255). The screenshot is
# taken in that state.
read -r lx ly < <(atspi centerof link "Deutscher Support-Thread") || fail "no support link"
xdotool mousemove "$lx" "$ly"
sleep 0.5
import -window root -crop "300x160+${ix}+${iy}" "$screenshot" || fail "no screenshot"
convert "$screenshot" -format %c histogram:info:- | grep -qi '#0000FF' ||
    fail "no blue under the pointer"
xdotool mousemove $((ix + 250)) $((iy + 145))
sleep 0.3
import -window root -crop "300x160+${ix}+${iy}" "$work/away.png"
convert "$work/away.png" -format %c histogram:info:- | grep -qi '#0000FF' &&
    fail "the link stays blue after the pointer left"

# Two real clicks on the link: two openings of its address; the window stays.
xdotool mousemove "$lx" "$ly" click 1
sleep 0.3
xdotool click 1
e2e_until test "$(wc -l <"$work/opened.txt" 2>/dev/null)" = 2 || fail "link not opened twice"
# Its section of the help page that lies by the program, in the build tree.
opened=$(sort -u "$work/opened.txt")
page=${opened#file://}
page=${page%#hilfe}
page=$(printf '%b' "${page//%/\\x}")
built=$(realpath "$(dirname "$program")/../share/vokarion/hilfe.html")
[[ "$opened" == file:///*#hilfe ]] && [ "$page" = "$built" ] && grep -q '<section id="hilfe"' "$page" ||
    fail "opened: $(cat "$work/opened.txt")"
[ -n "$(info_window)" ] || fail "a link click closed the window"

# The main window's close request closes only the information window.
"$close" "$window" || fail "close request not sent"
e2e_until test -z "$(info_window)" || { atspi dump >&2; cat "$work/app.log" >&2; fail "information window still open"; }
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the information window"
xdotool search --onlyvisible --name '^Vokarion 1\.6$' >/dev/null || fail "main window gone"

# The keyword help: read through the accessibility tree, closed with Return.
menu_item s
box=$(atspi box) || fail "no keyword help box"
expected_box=$'Vokarion 1.6\nSchlüsselwörter, die verwendet werden können:\\n\\n%DATUM% ; %UHRZEIT% ; %USER% ; %USERDIR% ; %VERSION% ; %PROGRAMMSPRACHE% ; %PROGRAMM%\nInformation'
[ "$box" = "$expected_box" ] || fail "keyword help reads: $box"
xdotool key --clearmodifiers Return
e2e_until sh -c "! /usr/bin/python3 '$(dirname "$0")/atspi.py' find alert 'Vokarion 1.6'" ||
    fail "keyword help box still open"
[ "$(status_line)" = "$status" ] || fail "the keyword help changed the status bar: $(status_line)"

# The second close request ends the program.
"$close" "$window" || fail "close request not sent"
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "information end to end: passed"
