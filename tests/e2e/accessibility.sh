#!/usr/bin/env bash
# The program as a screen-reader user meets it, with the keyboard alone: every
# control has a German name and role in the accessibility tree; each new status
# message raises an event that Orca speaks (a notification shown), the same
# text twice included, but for the report of speech, which is heard anyway; Ctrl+Tab leaves the input field; the Menu key and
# Shift+F10 open the context menu at the text cursor, not at the mouse; Escape
# stops the speech; Ctrl+Q quits.
#   accessibility.sh VOKARION FAKE-SPEECH-FOLDER
source "$(dirname "$0")/e2e-lib.sh"
e2e_enter "$@"
program=$1 fake=$2

# How often an event line matches (grep -E pattern).
events() { grep -cE -- "$1" "$work/events.log"; }
at_least() { [ "$(events "$1")" -ge "$2" ]; }
focus_is() { [ "$(atspi focused)" = "$1" ]; }
# The screen position of the open popup menu, a window of its own (Qt keeps
# popups out of the accessibility tree; Orca follows their focus events).
menu_at() {
    local popup
    for popup in $(xdotool search --onlyvisible --classname vokarion 2>/dev/null); do
        [ "$popup" != "$window" ] || continue
        (eval "$(xdotool getwindowgeometry --shell "$popup")" && echo "$X $Y")
        return
    done
    return 1
}
no_menu() { ! menu_at >/dev/null; }
heard_within_half_a_second() {
    for _ in $(seq 10); do at_least "$field_focused" 1 && return 0; sleep 0.05; done
    return 1
}

export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
export LD_LIBRARY_PATH=$fake
e2e_start "$program"

# The desktop entry's StartupWMClass finds the window.
xprop -id "$window" WM_CLASS | grep -q '= "vokarion", "vokarion"$' ||
    fail "WM_CLASS is $(xprop -id "$window" WM_CLASS)"
grep -qx 'StartupWMClass=vokarion' "$(dirname "$0")/../../packaging/io.github.vokarion.vokarion.desktop" ||
    fail "the desktop entry names another window class"

# The tree as Orca sees it (printed for the record).
echo "--- accessibility tree"
atspi dump | grep -v ": ''$" | grep -E "frame|text|combo box|push button|status bar|notification|image|label|menu bar" | head -40
# A combo box is named by its entry; Orca says the label it is labelled by first.
atspi labelled "combo box" Vorlagen || fail "the template box has no label"
for control in "text|Eingabefeld" "push button|Text sprechen" \
    "push button|Sprache stoppen" "status bar|Statusleiste" \
    "notification|Willkommen in Vokarion 1.6"; do
    atspi find "${control%%|*}" "${control#*|}" || fail "no ${control%%|*} named '${control#*|}'"
done

# The input field has the focus; the mouse goes far from it.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 60)) $((Y + 60)) click 1
e2e_until focus_is "text|Eingabefeld" || fail "input field not focused: $(atspi focused)"

# --- Status messages, listened to as Orca listens.
/usr/bin/python3 "$(dirname "$0")/atspi.py" listen "$work/events.log" &
listener=$!
trap 'kill "$listener" 2>/dev/null; e2e_cleanup' EXIT
e2e_until grep -qx ready "$work/events.log" || fail "listener did not start"
# Qt sends only the events that some listener asked for, and learns of a new
# listener a moment later: the focus goes to the speak button and back (past
# the greyed stop button) until the listener hears it.
field_focused='^object:state-changed:focused\|text\|Eingabefeld\|.*\|1\|'
for _ in $(seq 40); do
    xdotool key shift+Tab
    sleep 0.1
    xdotool key Tab
    heard_within_half_a_second && break
done
at_least "$field_focused" 1 || fail "the listener hears nothing: $(cat "$work/events.log")"
warning="Im Eingabefeld befinden sich keine Inhalte"
spoken_warning="^object:state-changed:showing\|notification\|$warning\|Warnung\|1\|\|notification $warning Warnung$"
# The context menu's first item, "&Eingabefeld leeren", on the empty field
# warns. (Not the menu bar's Alt+L: an Alt released late takes the menu bar out
# of its menu; and "E" is the access key of two items here.)
menu_opened='^object:state-changed:showing\|popup menu\|.*\|1\|'
first_item='^object:state-changed:focused\|menu item\|Eingabefeld leeren\|.*\|1\|'
for n in 1 2; do  # the same warning twice: both are announced
    xdotool key shift+F10
    e2e_until at_least "$menu_opened" "$n" || fail "Shift+F10 opened no menu: $(tail -n 20 "$work/events.log")"
    xdotool key Down
    e2e_until at_least "$first_item" "$n" || fail "no first item: $(tail -n 20 "$work/events.log")"
    xdotool key Return
    e2e_until at_least "$spoken_warning" "$n" || fail "warning $n not announced: $(cat "$work/events.log")"
done
sleep 0.5
[ "$(events "$spoken_warning")" = 2 ] || fail "the warning was announced $(events "$spoken_warning") times"
xdotool type --delay 40 "Hallo Welt"
xdotool key F5
# The report of speech is not announced (the user hears the text from the
# program itself), but the field holds it for a screen reader to find.
report="Sprachausgabe ausgeführt: Hallo Welt"
renamed="^object:property-change:accessible-name\|notification\|\[[0-9:]{8}\] $report\|"
e2e_until at_least "$renamed" 1 || fail "the field does not hold the report: $(cat "$work/events.log")"
sleep 0.5
at_least "^object:state-changed:showing\|notification\|\[[0-9:]{8}\] $report" 1 &&
    fail "the report of speech was announced: $(grep -F "$report" "$work/events.log")"
[ "$(atspi find image Meldung && echo yes)" = yes ] || fail "the status icon is not named Meldung"
kill "$listener" 2>/dev/null
wait "$listener" 2>/dev/null
echo "--- events of the status messages (TYPE|ROLE|NAME|DESCRIPTION|DETAIL1|DATA|ORCA SPEAKS)"
grep -v '^ready$' "$work/events.log" | grep -E 'notification|image|status' | head -30
# The renamed field alone, which is all an ordinary label would give, goes unspoken.
unspoken_renames=$(awk -F'|' -v w="$warning" '$1 == "object:property-change:accessible-name" &&
    $2 == "notification" && $3 == w { n += ($7 == "") ? 1 : -1000 } END { print n + 0 }' "$work/events.log")
[ "$unspoken_renames" -ge 1 ] || fail "renaming the field is no plain name change Orca ignores"

# --- Keyboard.
xdotool key ctrl+Tab
first_template=$(atspi templates | sed -n 1p)
e2e_until focus_is "combo box|$first_template" ||
    fail "Ctrl+Tab did not leave the input field: $(atspi focused)"
xdotool key shift+Tab
e2e_until focus_is "text|Eingabefeld" ||
    fail "Shift+Tab did not come back: $(atspi focused)"
xdotool key ctrl+shift+Tab
e2e_until focus_is "push button|Sprache stoppen" ||
    fail "Ctrl+Shift+Tab did not go back to the stop button: $(atspi focused)"
xdotool key shift+Tab shift+Tab shift+Tab
e2e_until focus_is "text|Eingabefeld" ||
    fail "focus not back in the input field: $(atspi focused)"
# The template box's focus events apply its template (as they always did); the
# keys themselves typed nothing.
[ "$(atspi input)" = "'$first_template'" ] || fail "the keys changed the text: $(atspi input)"

# The context menu from the keyboard: at the text cursor, the mouse far away.
xdotool mousemove $((X + WIDTH - 5)) $((Y + HEIGHT - 5))
caret=$(atspi caret)
for key in shift+F10 Menu; do
    xdotool key "$key"
    e2e_until menu_at || fail "$key opened no menu"
    menu=$(menu_at)
    echo "--- $key: menu at $menu, text cursor at $caret"
    read -r mx my <<<"$menu"
    read -r cx cy <<<"$caret"
    [ $((mx - cx)) -ge -3 ] && [ $((mx - cx)) -le 3 ] && [ $((my - cy)) -ge -3 ] &&
        [ $((my - cy)) -le 3 ] || fail "$key: menu at $mx $my, text cursor at $cx $cy"
    xdotool key Escape  # closes the menu: the menu's key, no stop command
    e2e_until no_menu || fail "the menu did not close"
done
grep -q ' StopSpeech$' "$VOKARION_FAKE_SPEECH_LOG" && fail "Escape in the menu stopped the speech"

# Escape in the main window stops the speech; Ctrl+Q quits.
xdotool key Escape
e2e_until grep -q ' StopSpeech$' "$VOKARION_FAKE_SPEECH_LOG" || fail "Escape did not stop the speech"
xdotool key ctrl+q
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
tail -n 1 "$VOKARION_FAKE_SPEECH_LOG" | grep -q ' DeInitSpeech$' || fail "DeInitSpeech not last"
echo "accessibility end to end: passed"
