# Starts a private Xvfb on a display number that the server picks itself
# (-displayfd: no racy scan of numbers) and waits until it answers.
# Sourced; sets DISPLAY and xvfb_pid, or returns 1 with the reason on stderr.
#   start_xvfb WORKDIR [SCREEN]
start_xvfb() {
  local dir=$1 screen=${2:-1280x1024x24} n=
  : >"$dir/xvfb.display"
  # -noreset: a probe that connects and leaves must not make the server reset
  # under the next client, which then cannot connect.
  Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp 3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    n=$(head -n 1 "$dir/xvfb.display")
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$n" ]; then
    echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    if xdpyinfo >/dev/null 2>&1; then
      # Keys typed by the tests (umlauts, a dead key, compose) in the keymap
      # from the start: xdotool then never remaps a key while a program reads.
      python3 "$(dirname "${BASH_SOURCE[0]}")/xvfb-keys.py" || return 1
      return 0
    fi
    sleep 0.05
  done
  echo "Xvfb on $DISPLAY does not answer:" >&2; cat "$dir/xvfb.log" >&2
  return 1
}
