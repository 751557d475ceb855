#!/usr/bin/env bash
# What a window costs under Xvfb with the machine's software GL, side by side in one run:
# a bare SDL window that only clears and presents, Pelagor's start menu, a level-8 and a
# level-36 battle (kept alive by a scripted pilot), and Chromium B.S.U. in its menu.
# For each: CPU core-seconds per second of steady running, frames per second, and peak RSS
# (GNU time -v), with the ratio to the bare window. Subjects take turns, round after round,
# so a change in the machine's load falls on all of them; the medians are quoted.
# "floor" is the bare window drawing one opaque full-screen picture: what any screen with a
# background costs at least; "floor-fast" draws it the way the game does (its own GL context
# without a depth buffer, the game's corner order, the picture stored as B8G8R8A8), which
# llvmpipe takes on its 8-bit rectangle path.
#
#   bench/window-cost.sh [--rounds N] [--seconds S] [--warmup S] [--shots DIR] [--build BUILD]
#                        [--baseline BUILD] [--raw FILE]
#
# --build BUILD measures the programs of another build folder than build/ (a copy, say, so a
# rebuild meanwhile cannot change what is measured).
# --baseline BUILD also runs the Pelagor subjects with BUILD/pelagor (another build, say of an
# older commit: "old-menu", "old-level8", ...), in the same rounds, for before/after figures; each
# Pelagor subject's cost is then also given as the median of its ratios to the old one within
# each round.
# --raw FILE keeps every run's figures: subject, round, core-s/s, fps, peak KB, X server core-s/s.
# Needs root or sudo for the packages it installs (chromium-bsu, time, linux-perf, xvfb).
# Frames are counted with a perf probe on glXSwapBuffers when perf can set one; otherwise
# the fps column reads "-". --shots DIR also saves a screenshot of each Pelagor subject, taken
# in a run of its own after the measured ones.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=../scripts/common.sh
source "$ROOT/scripts/common.sh"

rounds=3
seconds=10
warmup=4
shots=""
baseline=""
raw=""
build="$ROOT/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --shots) shots="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2 ;;
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --baseline) baseline="$(cd "$2" && pwd)/pelagor"; shift 2 ;;
    --raw) raw="$2"; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--seconds S] [--warmup S] [--shots DIR] [--build BUILD]" \
         "[--baseline BUILD] [--raw FILE]" >&2; exit 2 ;;
  esac
done

pelagor_install_packages chromium-bsu time linux-perf python3
if [ ! -x "$build/pelagor" ] || [ ! -x "$build/bench/pelagor_bare_window" ]; then
  [ "$build" = "$ROOT/build" ] || { echo "window-cost: no pelagor and bare window in $build" >&2; exit 2; }
  pelagor_build default
fi
PELAGOR="$build/pelagor"
BARE="$build/bench/pelagor_bare_window"
BSU=/usr/games/chromium-bsu
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "window-cost: no pelagor in the baseline build" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
probe=""
cleanup() {
  [ -n "$probe" ] && perf probe -q -d "$probe" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Our own X server on a free display, at the size the game's window fits to 575 x 1024.
display=""
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "window-cost: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display" SDL_AUDIODRIVER=dummy

# A frame counter that needs nothing from the programs: a probe on the GL buffer swap.
libglx="$(ldconfig -p | awk '/libGLX.so.0 /{print $NF; exit}')"
if [ -n "$libglx" ] && perf probe -q -x "$libglx" --add pelagor_swap=glXSwapBuffers 2>/dev/null; then
  probe="probe_libGLX:pelagor_swap"
fi

# Scripts: the game runs much longer than measured and is stopped by a signal.
frames=$(( (warmup + seconds + 30) * 60 ))
printf '%d quit\n' "$frames" >"$work/menu.txt"
cp "$work/menu.txt" "$work/old-menu.txt"
for game in "$PELAGOR" ${baseline:+"$baseline"}; do
  # Each build meets its own continue prompts.
  prefix=""
  [ "$game" = "$PELAGOR" ] || prefix="old-"
  python3 "$ROOT/bench/battle-script.py" "$game" 7 "$frames" "$work/${prefix}level8.txt"
  python3 "$ROOT/bench/battle-script.py" "$game" 35 "$frames" "$work/${prefix}level36.txt"
done
games=(menu level8 level36)
[ -z "$baseline" ] || games+=(old-menu old-level8 old-level36)
# Screenshots are taken in runs of their own after the measured ones: reading the window back
# and writing a PNG take memory the peak would count.
for s in "${games[@]}"; do
  cp "$work/$s.txt" "$work/$s.script"
  shot=$(( (warmup + seconds / 2) * 60 ))
  printf '%d screenshot %s/%s.png\n%d quit\n' "$shot" "$shots" "$s" "$((shot + 1))" >>"$work/$s.txt"
  sort -n -s -k1,1 "$work/$s.txt" -o "$work/$s.shot"
done

subjects=(bare floor floor-fast "${games[@]}" bsu)
# The command of a subject; the second argument picks the game's script (script or shot).
command_for() {
  local game="$PELAGOR"
  [ "${1#old-}" = "$1" ] || game="$baseline"
  local run="$game --sound off --data-dir $work/data-$1 --script $work/$1.${2:-script}"
  case "${1#old-}" in
    bare) echo "$BARE --seconds $((warmup + seconds + 30))" ;;
    floor) echo "$BARE --seconds $((warmup + seconds + 30)) --pictures 1 --opaque" ;;
    floor-fast) echo "$BARE --seconds $((warmup + seconds + 30)) --pictures 1 --opaque --own-gl" ;;
    menu) echo "$run" ;;
    level8) echo "$run --start-level 7" ;;
    level36) echo "$run --start-level 35" ;;
    bsu) echo "$BSU --noaudio --window --vidmode 2" ;;
  esac
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
clk=$(getconf CLK_TCK)

# One measured run: start, warm up, count CPU ticks and frames over the window, stop.
measure() {
  local name="$1" round="$2" out="$work/$1.$2"
  rm -rf "$work/data-$name"
  # Chromium B.S.U. keeps its settings in HOME; give it a clean one.
  HOME="$work/home-$name" /usr/bin/time -v -o "$out.time" $(command_for "$name") >"$out.log" 2>&1 &
  local timer=$! pid=""
  for _ in $(seq 50); do pid="$(pgrep -P "$timer" | head -1)" && [ -n "$pid" ] && break; sleep 0.1; done
  sleep "$warmup"
  local t0 x0 n0 t1 x1 fps="-"
  t0=$(ticks "$pid"); x0=$(ticks "$xvfb_pid"); n0=$(date +%s.%N)
  if [ -n "$probe" ]; then
    perf stat -e "$probe" -p "$pid" -o "$out.frames" sleep "$seconds" 2>/dev/null || true
  else
    sleep "$seconds"
  fi
  t1=$(ticks "$pid"); x1=$(ticks "$xvfb_pid"); n1=$(date +%s.%N)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$timer" 2>/dev/null || true
  local elapsed rss
  elapsed=$(echo "$n1 - $n0" | bc -l)
  [ -n "$probe" ] && fps=$(awk '/pelagor_swap/ {gsub(",", "", $1); n = $1} /seconds time elapsed/ {s = $1}
    END {if (s > 0) printf "%.1f", n / s}' "$out.frames")
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$out.time")
  echo "$name $round $(echo "($t1 - $t0) / $clk / $elapsed" | bc -l) ${fps:--} $rss \
$(echo "($x1 - $x0) / $clk / $elapsed" | bc -l)" >>"$work/results"
}

echo "window-cost: display $display, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "$rounds rounds of ${seconds} s after ${warmup} s of warm-up"
for round in $(seq "$rounds"); do
  for name in "${subjects[@]}"; do measure "$name" "$round"; done
done
if [ -n "$shots" ]; then
  for name in "${games[@]}"; do
    rm -rf "$work/data-$name"
    HOME="$work/home-$name" $(command_for "$name" shot) >"$work/$name.shot.log" 2>&1 ||
      echo "window-cost: the $name screenshot run failed (see below)" >&2
    [ -s "$shots/$name.png" ] || tail -3 "$work/$name.shot.log" >&2
  done
  echo "window-cost: screenshots in $shots"
fi
echo "window-cost: load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
[ -z "$raw" ] || cp "$work/results" "$raw"

# Medians per subject, and ratios to the bare window's medians.
awk -v subjects="${subjects[*]}" '
  function median(list, n,   sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
      t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  { n[$1]++; cpu[$1, n[$1]] = $3; fps[$1, n[$1]] = $4; rss[$1, n[$1]] = $5; xs[$1, n[$1]] = $6 }
  END {
    count = split(subjects, names, " ")
    for (s = 1; s <= count; s++) {
      name = names[s]
      delete c; delete f; delete r; delete x
      lo = 1e9; hi = 0
      for (i = 1; i <= n[name]; i++) {
        c[i] = cpu[name, i]; f[i] = fps[name, i]; r[i] = rss[name, i] / 1024; x[i] = xs[name, i]
        if (c[i] < lo) lo = c[i]; if (c[i] > hi) hi = c[i]
      }
      mc[name] = median(c, n[name]); mr[name] = median(r, n[name])
      mf[name] = f[1] == "-" ? "-" : sprintf("%.1f", median(f, n[name]))
      mx[name] = median(x, n[name]); low[name] = lo; high[name] = hi
    }
    # Ratios of core-seconds per second as measured, with the frames each program drew beside
    # them: Pelagor steps its game 60 times a second and draws no frame that shows nothing new.
    # "by round" is the median of the ratios within each round, which shifts in load move less.
    printf "%-11s %22s %6s %8s %9s %9s %8s %8s\n", "subject", "core-s/s (min-max)", "fps", "/ bare", "by round",
      "peak MB", "- bare", "X server"
    for (s = 1; s <= count; s++) {
      name = names[s]
      delete q
      for (i = 1; i <= n[name] && n[name] == n["bare"]; i++) q[i] = cpu[name, i] / cpu["bare", i]
      printf "%-11s %8.3f (%.3f-%.3f) %6s %7.2fx %8.2fx %9.1f %8.1f %8.3f\n", name, mc[name], low[name], high[name],
        mf[name], mc[name] / mc["bare"], median(q, n[name]), mr[name], mr[name] - mr["bare"], mx[name]
    }
    # Each subject against its old build, round by round.
    for (s = 1; s <= count; s++) {
      name = names[s]
      old = "old-" name
      if (!(old in mc) || n[name] != n[old]) continue
      delete q
      lo = 1e9; hi = 0
      for (i = 1; i <= n[name]; i++) {
        q[i] = cpu[name, i] / cpu[old, i]
        if (q[i] < lo) lo = q[i]; if (q[i] > hi) hi = q[i]
      }
      printf "%-11s %.3f of %s, round by round (%.3f-%.3f)\n", name, median(q, n[name]), old, lo, hi
    }
  }' "$work/results"
