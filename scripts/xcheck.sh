#!/usr/bin/env bash
# Drives the real programs under a virtual X display, as a clerk would, and keeps a screenshot of
# each step: the server and the login on start, the main window, every document kind's list,
# entry window (typed into, saved with Ctrl+S, Esc with typed data), the help on F1, and the
# windows whose fit is checked by eye (dictionary, roles, die browser, statistics).
#   scripts/xcheck.sh [OUTPUT_FOLDER]
# A 1366x768 screen, a window manager that frames the windows, keys and clicks by xdotool at a
# clerk's speed, screenshots by xwd converted to PNG. Everything runs in a network namespace of
# its own on a fresh embedded database, so that a server already running on this machine is not
# touched. ORVO_BUILD_DIR names a build to use (its bin/ holds ORVO, ORVOServer and
# orvo-createdb); without it the programs are built as ./run.sh builds them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-build/xcheck}")
mkdir -p "$out"

# The tools of the check, installed here only: the programs themselves do not need them.
need=()
for pair in Xvfb:xvfb xdotool:xdotool xwd:x11-apps openbox:openbox convert:imagemagick xwininfo:x11-utils; do
  command -v "${pair%%:*}" >/dev/null 2>&1 && [ "${pair%%:*}" != convert ] || need+=("${pair##*:}")
done
# A stand-in named convert may exist; the real one comes with imagemagick.
dpkg -s imagemagick >/dev/null 2>&1 && need=("${need[@]/imagemagick/}")
need=($(printf '%s\n' "${need[@]}" | grep -v '^$' || true))
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

if [ -z "${ORVO_BUILD_DIR:-}" ]; then
  scripts/deps.sh
  ORVO_BUILD_DIR=build/release
  cmake -S . -B "$ORVO_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_BUILD_TESTS=OFF >/dev/null
  cmake --build "$ORVO_BUILD_DIR" -j"${ORVO_JOBS:-$(nproc)}" --target ORVO ORVOServer orvo-createdb
fi
bin=$(realpath "$ORVO_BUILD_DIR/bin")

# Inside a network namespace of our own (loopback only) the server's fixed port is ours alone.
if [ -z "${ORVO_XCHECK_INSIDE:-}" ]; then
  exec unshare --net --fork env ORVO_XCHECK_INSIDE=1 ORVO_BUILD_DIR="$ORVO_BUILD_DIR" "$0" "$out"
fi
ip link set lo up

work=$(mktemp -d /tmp/orvo-xcheck.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ORVO_USER_SETTINGS=$work/user.ini ORVO_MACHINE_SETTINGS=$work/machine.ini
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ORVO_ADMIN_PASSWORD=xcheck-Pass-1
unset QT_QPA_PLATFORM ORVO_TEST_MODE

# The display: the first free number from 90 on.
disp=90
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$((disp + 1)); done
export DISPLAY=:$disp
Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/wm.log" 2>&1 &
pids+=($!)
sleep 1

step=0
shot() {  # shot NAME: the whole screen as OUTPUT/NN-NAME.png
  step=$((step + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$out" "$step" "$1")
  sleep "${2:-1}"
  xwd -root -silent | convert xwd:- "$file"
  echo "$file"
}
# shot_window NAME TITLE: what the first visible window with that title holds itself, as
# OUTPUT/NN-NAME-window.png. Under Xvfb with openbox a second top-level window lying wholly over
# another window of the same program (the help window, a question over the main window) stays black
# on the screen although the program has drawn it; this shot shows what it drew.
shot_window() {
  step=$((step + 1))
  local w file
  w=$(windows "$2" | head -n1)
  [ -n "$w" ] || return 0
  file=$(printf '%s/%02d-%s-window.png' "$out" "$step" "$1")
  xwd -id "$w" -silent | convert xwd:- "$file"
  echo "$file"
}
key() { xdotool key --delay 250 "$@"; sleep 0.4; }
type_text() { xdotool type --delay 150 "$1"; sleep 0.3; }
windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
wait_window() {  # wait_window TITLE: until a visible window has that title
  for _ in $(seq 1 100); do
    [ -n "$(windows "$1")" ] && return 0
    sleep 0.2
  done
  echo "no window \"$1\"" >&2
  return 1
}
geometry() {  # the frame of the first visible window with that title
  local w
  w=$(windows "$1" | head -n1)
  [ -n "$w" ] && xwininfo -id "$w" -frame | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{printf "%s: %dx%d at %d,%d\n", t, w, h, x, y}' t="$1"
}

db=$work/ORVO.sqlite
"$bin/orvo-createdb" --engine sqlite --file "$db" --admin-password-env ORVO_ADMIN_PASSWORD >"$work/createdb.log"
"$bin/ORVOServer" --use-sqlite "$db" >>"$work/server.log" 2>&1
"$bin/ORVOServer" >>"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do (exec 3<>/dev/tcp/127.0.0.1/7510) 2>/dev/null && break; sleep 0.2; done

"$bin/ORVO" >"$work/client.log" 2>&1 &
pids+=($!)
wait_window "登录" || true
shot start 2
geometry "^ORVO Server$" || true
geometry "^登录$" || true

# Login as the administrator.
type_text admin
key Tab
type_text "$ORVO_ADMIN_PASSWORD"
key Return
sleep 4
shot main 2
geometry "^ORVO$" || true

# F1: the client's help in its own window, then closed.
key F1
shot help-f1 4
shot_window help-f1 "帮助"
key alt+F4
sleep 1

# Each document kind: its list from the menu (menu key, item by arrows), a new document from the
# list's pop-up menu (新增(&N)), a header field typed, Esc (which asks: 否 keeps nothing), the
# list closed by Ctrl+F4.
# 库存(&T) and 模具(&T) share their key, so the menus are reached from 客户(&C) by arrows.
stock="alt+c Right Right Right"
dies="alt+c Right Right Right Right Right Right"
kinds=(
  "receipt:$stock:0"
  "issue:$stock:1"
  "relocation:$stock:2"
  "ingot-receipt:$stock:3"
  "ingot-issue:$stock:4"
  "ingot-relocation:$stock:5"
  "sales-order:alt+m:0"
  "sales-return:alt+m:1"
)
for kind in "${kinds[@]}"; do
  IFS=: read -r name menu down <<<"$kind"
  # shellcheck disable=SC2086
  key $menu
  for ((i = 0; i < down; i++)); do key Down; done
  key Return
  sleep 2
  shot "$name-list"
  # The pop-up menu of the list, at the middle of its rows.
  xdotool mousemove 300 250 click 3
  sleep 0.5
  key n
  sleep 2
  shot "$name-entry"
  # The fourth field takes typed text in every kind's header (a unit or a person).
  key Tab Tab Tab Tab
  type_text "abc"
  shot "$name-typed"
  key Escape
  shot "$name-esc-asks"
  key n  # 否: close without saving
  sleep 1
  key ctrl+F4
  shot "$name-closed"
done

# Windows checked for their fit, each from the menu by its keys and closed again by Ctrl+F4:
# the dictionary (基础信息设置), roles (角色设置), role assignment (权限设置) with its role list
# open, the die browser (模具资源浏览, in the menu right of 库存) and the receipt statistics
# (出入库报表 > 型材入库报表).
fits=(
  "dictionary:alt+s b"
  "roles:alt+s r"
  "role-assignment:alt+s w"
  "die-browser:$dies e"
  "receipt-statistics:$stock r Return"
)
for fit in "${fits[@]}"; do
  name=${fit%%:*}
  # shellcheck disable=SC2086
  key ${fit#*:}
  sleep 2
  shot "$name"
  if [ "$name" = role-assignment ]; then
    key Tab alt+Down
    shot "$name-role-list"
    key Escape
  fi
  key ctrl+F4
done
geometry "^ORVO$" || true
shot end

echo "screenshots in $out"
