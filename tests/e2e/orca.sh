#!/usr/bin/env bash
# What a blind user hears, with the real screen reader: Orca runs on the test's
# display and accessibility bus and speaks through a speech server of the
# test's own, whose only voice writes each text it is given into a file. The
# program's own voice is the fake speech library's log. Driven with real keys:
# the start, a round of Tab, F5 (its report is heard from the program's voice
# and must not be read over it), Escape, a saved template, an opened file and
# a warning; what Orca says at each step is printed.
#   orca.sh VOKARION FAKE-SPEECH-FOLDER
source "$(dirname "$0")/e2e-lib.sh"
command -v orca >/dev/null || { echo "orca missing: skipped"; exit 77; }
e2e_enter "$@"
program=$1 fake=$2

# Nothing of the user's: settings, caches and sockets live in the test's folder.
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share \
    XDG_CACHE_HOME=$HOME/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# And for the services the bus starts: the accessibility bus keeps Orca's
# "accessibility on" in the desktop settings, which would be the user's.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
    XDG_RUNTIME_DIR GSETTINGS_BACKEND=memory || fail "the bus takes no environment"
heard=$work/heard.log debug=$work/orca-debug.log
: >"$heard"

# Ends a process of the test's: asked first, killed when it does not end.
end_process() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null
    for _ in $(seq 60); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
stop_readers() {
    end_process "${orca_pid:-}"
    end_process "${speechd_pid:-}"
    orca_pid= speechd_pid=
}
# VOKARION_E2E_LOGS=FOLDER keeps what was heard and Orca's debug log there.
keep_logs() {
    stop_readers
    [ -n "${VOKARION_E2E_LOGS:-}" ] || return 0
    mkdir -p "$VOKARION_E2E_LOGS" && cp "$heard" "$work/orca.out" "$VOKARION_E2E_LOGS"/ &&
        cp "$debug" "$VOKARION_E2E_LOGS"/ 2>/dev/null
}
trap 'keep_logs; e2e_cleanup' EXIT
show_logs() {
    echo "--- heard"; cat "$heard"
    echo "--- orca"; cat "$work/orca.out"
}

# --- The speech server: one output module, the generic one, whose command
# appends the text. No punctuation stripped, no splitting at delimiters (the
# generic module wants a value, so one no message holds), UTF-8 whatever the
# language; libao needs no sound server.
conf=$work/speechd
mkdir -p "$conf/modules" "$work/speechd-logs"
cat >"$conf/speechd.conf" <<EOF
LogLevel 3
LogDir "$work/speechd-logs"
AudioOutputMethod "libao"
AddModule "heard" "sd_generic" "heard.conf"
DefaultModule heard
DefaultLanguage "de"
EOF
{
    printf '%s\n' "GenericExecuteSynth \"printf '%s\\\\n' \\'\$DATA\\' >> $heard\""
    printf '%s\n' 'GenericStripPunctChars "¤"' 'GenericDelimiters "¤"' 'GenericMaxChunkLength 1000000'
    for language in de en en-US en-GB; do
        printf 'GenericLanguage "%s" "%s" "utf-8"\n' "$language" "${language%%-*}"
    done
    printf '%s\n' 'AddVoice "de" "MALE1" "de"' 'AddVoice "en" "MALE1" "en"'
} >"$conf/modules/heard.conf"
speech-dispatcher --run-single --timeout 0 --config-dir "$conf" --communication-method unix_socket \
    --socket-path "$work/speechd.sock" --pid-file "$work/speechd.pid" >"$work/speechd.out" 2>&1 &
speechd_pid=$!
e2e_until test -S "$work/speechd.sock" ||
    { cat "$work/speechd.out" "$work"/speechd-logs/*; fail "speech server did not start"; }
export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock

# --- Orca: its settings in a folder of the test's own, speech on, no Braille;
# no echo of the typed keys (they are not the program's). English, so that
# the record reads the same on every machine. Orca refuses to start beside
# another Orca of the same user: wait for that one to end.
for _ in $(seq 120); do pgrep -u "$(id -u)" -x orca >/dev/null || break; sleep 0.5; done
pgrep -u "$(id -u)" -x orca >/dev/null && fail "another Orca of this user is running"
# Its debug log only when asked for: writing it makes Orca much slower.
debugging=(); [ -n "${VOKARION_E2E_LOGS:-}" ] && debugging=(--debug-file "$debug")
LANGUAGE= LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory orca --user-prefs "$work/orca-prefs" \
    --enable speech --disable braille,braille-monitor,key-echo "${debugging[@]}" \
    >"$work/orca.out" 2>&1 &
orca_pid=$!
# Its greeting, said once it listens, through the whole chain.
e2e_until test -s "$heard" || { show_logs; fail "Orca said nothing at its start"; }
echo "--- Orca's start"
sed 's/^/    /' "$heard"

# --- Steps. What Orca says from the start of a step on.
mark=0
step() { mark=$(wc -l <"$heard"); step_name=$1; }
since() { tail -n +$((mark + 1)) "$heard"; }
said() { since | grep -qE -- "$1"; }
hear() { e2e_until said "$1" || { show_logs; fail "$step_name: Orca did not say /$1/"; }; }
# The same, for what comes after a flood of events Orca first works through.
hear_late() { e2e_until said "$1" || hear "$1"; }
# Waits until Orca has nothing more to say (for 0.6 s).
settle() {
    local last= now quiet=0
    for _ in $(seq 50); do
        now=$(wc -c <"$heard")
        if [ "$now" = "$last" ]; then
            quiet=$((quiet + 1))
            [ "$quiet" -ge 3 ] && return 0
        else
            quiet=0
        fi
        last=$now
        sleep 0.2
    done
}
# The step's lines, for the record.
record() {
    settle
    echo "--- $step_name"
    since | sed 's/^/    /'
}
# A key with modifiers, pressed as a hand does: each key reaches the program
# through Orca, which may hold it back a moment, and a press of xdotool's own
# goes by faster than that (the letter then comes after Alt is released).
chord() {
    local mods=${1%+*} key=${1##*+}
    xdotool keydown ${mods//+/ }
    sleep 0.1
    xdotool key "$key"
    sleep 0.1
    xdotool keyup ${mods//+/ }
}
# A menu of the menu bar opened by its access key (again, after Escape, if the
# key went by before the menu bar took it).
popup_open() {
    local popup
    for popup in $(xdotool search --onlyvisible --classname vokarion 2>/dev/null); do
        [ "$popup" != "$window" ] && return 0
    done
    return 1
}
menu_open() {
    for _ in 1 2 3; do
        chord "alt+$1"
        for _ in $(seq 40); do popup_open && return 0; sleep 0.05; done
        xdotool key Escape
        sleep 0.3
    done
    fail "Alt+$1 opened no menu"
}
focus_is() { [ "$(atspi focused)" = "$1" ]; }
input_is() { [ "$(atspi input)" = "'$1'" ]; }
stamp='\[[0-9]{2}:[0-9]{2}:[0-9]{2}\]'

export VOKARION_FAKE_SPEECH_LOG=$work/speech.log
export LD_LIBRARY_PATH=$fake

step "start"
e2e_start "$program"
hear "Vokarion 1\.6"
hear "Eingabefeld"
record
# The welcome is the program's own voice's: the status bar held it before the
# window showed, before any screen reader could learn of it.
grep -q ' PlaySpeech [0-9]* Willkommen in Vokarion 1\.6\.$' "$VOKARION_FAKE_SPEECH_LOG" ||
    fail "no spoken welcome"

# Tab: a plain Tab in the input field types a tab, Ctrl+Tab leaves it; the
# stop button is greyed while nothing was spoken, so Tab passes it.
step "Ctrl+Tab: template box"
chord ctrl+Tab
hear "Vorlagen"
record
step "Tab: speak button"
xdotool key Tab
hear "Text sprechen"
record
step "Tab: back in the input field (stop button greyed)"
xdotool key Tab
hear "Eingabefeld"
record
e2e_until focus_is "text|Eingabefeld" || fail "not back in the input field: $(atspi focused)"

# The text replaces what the template box put into the field.
text="Zebrastreifen am Morgen"
chord ctrl+a
LC_ALL=C.UTF-8 xdotool type --delay 80 "$text"
e2e_until input_is "$text" || fail "the input field reads $(atspi input)"
settle

# F5: the program speaks the text itself; the report in the status bar is not
# announced. Then Shift+Tab to the stop button, which F5 made usable: its
# focus event comes from the program after the status bar's change, so once
# Orca has said it, it has taken that change too.
step "F5: speak (the focus stays in the input field)"
xdotool key F5
e2e_until grep -q " PlaySpeech [0-9]* $text\$" "$VOKARION_FAKE_SPEECH_LOG" || fail "F5 spoke nothing"
e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' status | grep -qxE '$stamp Sprachausgabe ausgeführt: $text'" ||
    fail "status bar reads '$(status_text)'"
record
after_f5=$mark
step "Shift+Tab: stop button"
chord shift+Tab
hear "Sprache stoppen"
record
mark=$after_f5
said "$text" && fail "Orca read the spoken text over the program's voice: $(since)"
said "Sprachausgabe ausgeführt" && fail "Orca announced the speak report: $(since)"

# The stop button pressed with the space bar, and Escape in the input field.
step "Space on the stop button"
xdotool key space
e2e_until grep -q ' StopSpeech$' "$VOKARION_FAKE_SPEECH_LOG" || fail "the stop button did not stop the speech"
record
step "Tab: input field"
xdotool key Tab
hear "Eingabefeld"
record
e2e_until focus_is "text|Eingabefeld" || fail "not back in the input field: $(atspi focused)"
step "Escape: stop"
stops=$(grep -c ' StopSpeech$' "$VOKARION_FAKE_SPEECH_LOG")
# Orca hears every key first through the accessibility bus; now and then it
# has been seen to swallow this one, so a second press may be needed.
stopped() { test "$(grep -c ' StopSpeech$' "$VOKARION_FAKE_SPEECH_LOG")" -gt "$stops"; }
xdotool key Escape
for _ in $(seq 30); do stopped && break; sleep 0.1; done
stopped || xdotool key Escape
e2e_until stopped || fail "Escape did not stop the speech"
record

# Vorlagen > Als Vorlage übernehmen, by the menu's access keys, once Orca
# has said the item.
step "Vorlagen > Als Vorlage übernehmen"
menu_open v
hear "Als Vorlage übernehmen"
xdotool key v
hear "^$stamp Neue Vorlage eingefügt: $text\.?$"
record

# Lesen > Datei vorlesen..., a file chosen in the dialog.
printf 'Post aus Bremen\n' >"$HOME/Brief.txt"
step "Lesen > Datei vorlesen...: Brief.txt"
menu_open l
hear "Datei vorlesen"
xdotool key d
e2e_until bash -c '[ -n "$(xdotool search --onlyvisible --name "^Vokarion\$" 2>/dev/null)" ]' ||
    fail "no file dialog"
dialog=$(xdotool search --onlyvisible --name '^Vokarion$' | head -n 1)
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
# Keys typed before Orca has caught up with the dialog's many new objects
# keep its event queue flooded, and in a flood Orca drops the events of what
# does not have the focus, the status bar's announcement among them. A user
# reaches the name box when Orca has said it.
hear_late "Dateiname"
type_name "Brief.txt"
hear "^$stamp Datei geöffnet\.?$"
e2e_until bash -c "/usr/bin/python3 '$(dirname "$0")/atspi.py' input | grep -q 'Post aus Bremen'" || fail "the input field reads $(atspi input)"
record

# F5 on an empty input field: a warning, announced.
chord ctrl+a
xdotool key Delete
e2e_until input_is "" || fail "the input field reads $(atspi input)"
settle
step "F5 on the empty input field: warning"
xdotool key F5
hear "Im Eingabefeld befinden sich keine Inhalte zum Lesen"
record

chord ctrl+q
e2e_wait_exit
[ "$app_status" = 0 ] || fail "exit status $app_status"
echo "orca end to end: passed"
