#!/usr/bin/env bash
# A sim killed with SIGKILL mid-run loses at most the game seconds since its last save: the
# store's file and its backup are intact JSON, and the next run starts from exactly the state
# that last save wrote (named by the digest the killed run logged before the write).
#   scripts/sim_kill_test.sh LODESTRIDE CONTENT WORK_DIR [KILLS]
# Without KILLS: one fresh run, killed after its third save. With KILLS: that many runs, all
# from one save folder, each killed at a random moment; after each, a run of no game time reads
# the store, whose start must be the last finished save and must hold every level, zone, key,
# mined block and coin the run before it held. Ends with the figures: kills, damaged stores,
# kills that lost progress.
set -u
lodestride=$1
content=$2
work=$3
kills=${4:-}
saves="$work/saves"
here=$(dirname "$0")

fail() { echo "sim kill test: $*"; exit 1; }

# The digest the last finished save of LOG wrote, and of the save under way at its end.
finished_in() { grep -B1 '^sim: saved$' "$1" | grep '^sim: saving' | tail -1 | sed 's/.*state //'; }
under_way_in() { grep '^sim: saving' "$1" | tail -1 | sed 's/.*state //'; }

# Waits until LOG shows three finished saves, then kills PID.
kill_after_three_saves() {
  local pid=$1 log=$2 tries=0 saved
  while :; do
    saved=$(grep -c '^sim: saved$' "$log" 2> /dev/null)
    [ "${saved:-0}" -ge 3 ] && break
    tries=$((tries + 1))
    [ "$tries" -gt 1200 ] && { kill -9 "$pid"; fail "no three saves within a minute"; }
    kill -0 "$pid" 2> /dev/null || fail "the sim ended before it was killed: $(tail -3 "$log")"
    sleep 0.05
  done
  kill -9 "$pid"
}

# Kills PID after a random 0 to 2 seconds (the run is far longer), from its start-up through
# its saves.
kill_at_random() {
  local pid=$1
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", r / 32767 * 2 }')"
  kill -0 "$pid" 2> /dev/null || fail "the sim ended before it was killed"
  kill -9 "$pid"
}

# A kill between the two renames of a save leaves no main file; the backup then holds the last
# finished save. Whatever is there must read. Succeeds when the store is whole.
store_reads() {
  [ -f "$saves/prefs.json" ] || [ -f "$saves/prefs.json.bak" ] || { echo "neither the store nor its backup is there"; return 1; }
  for file in "$saves/prefs.json" "$saves/prefs.json.bak"; do
    [ -f "$file" ] || continue
    node "$here/kill_test_store.mjs" read "$file" || { echo "$file is damaged"; return 1; }
  done
}

# One run killed by KILLER; the run's progress lines in LOG.
killed_run() {
  local killer=$1 log=$2
  shift 2
  "$lodestride" sim --content "$content" --save-dir "$saves" --minutes 600 --log-saves "$@" \
    > /dev/null 2> "$log" &
  local pid=$!
  "$killer" "$pid" "$log"
  wait "$pid" 2> /dev/null
}

# A run of no game time on the store: its report in WORK/next.json, its progress in NEXT_LOG.
next_run() {
  "$lodestride" sim --content "$content" --save-dir "$saves" --minutes 0 --log-saves --report json \
    > "$work/next.json" 2> "$1" || fail "the next run failed: $(tail -3 "$1")"
}

start_of() { grep '^sim: state at start' "$1" | sed 's/^sim: state at start \([0-9a-f]*\):.*/\1/'; }

one_kill() {
  killed_run kill_after_three_saves "$work/first.log" --fresh
  store_reads || fail "the store does not read"
  local finished last started
  finished=$(finished_in "$work/first.log")
  last=$(under_way_in "$work/first.log")
  [ -n "$finished" ] || fail "no finished save in the first run's log"
  next_run "$work/second.log"
  started=$(start_of "$work/second.log")
  echo "last finished save $finished, save under way at the kill $last, next start $started"
  [ "$started" = "$finished" ] || [ "$started" = "$last" ] || fail "the next run did not start from the last save"
  echo "sim kill test: the next run started from the last save"
}

# The store a kill left: the main file, or the backup when the kill came between the renames.
kept_store() { if [ -f "$saves/prefs.json" ]; then echo "$saves/prefs.json"; else echo "$saves/prefs.json.bak"; fi; }

many_kills() {
  local kill damaged=0 lost=0 mid_write=0 other_start=0 finished="" last started log
  for ((kill = 1; kill <= kills; kill++)); do
    log="$work/run-$kill.log"
    if ((kill == 1)); then killed_run kill_at_random "$log" --fresh; else killed_run kill_at_random "$log"; fi
    # No save finished in this run: the store still holds the one before it.
    [ -n "$(finished_in "$log")" ] && finished=$(finished_in "$log")
    last=$(under_way_in "$log")
    [ -n "$last" ] && [ "$last" != "$finished" ] && mid_write=$((mid_write + 1))
    if ! problem=$(store_reads); then
      damaged=$((damaged + 1))
      echo "kill $kill: $problem"
      cp -r "$saves" "$work/damaged-$kill"
      continue
    fi
    cp "$(kept_store)" "$work/killed.json"
    next_run "$work/next-$kill.log"
    started=$(start_of "$work/next-$kill.log")
    if ! node "$here/kill_test_store.mjs" reread "$work/killed.json" "$(kept_store)" "$work/next.json" ||
      ! node "$here/kill_test_store.mjs" progress "$work/next.json" "$(kept_store)" "$work/held.json"; then
      lost=$((lost + 1))
      echo "kill $kill: progress lost (logs in $work, the store it read in $work/killed-$kill.json)"
      cp "$work/killed.json" "$work/killed-$kill.json"
    fi
    # The state view's own figures may differ from the saved ones (README, "Kill test").
    [ "$started" != "$finished" ] && [ "$started" != "$last" ] && other_start=$((other_start + 1))
    finished=$(finished_in "$work/next-$kill.log")
  done
  echo "sim kill test: $kills kills, $mid_write during a save, $damaged damaged stores, $lost with progress lost;" \
    "$other_start next starts with a state digest other than the last save's"
  ((damaged == 0 && lost == 0)) || exit 1
  echo "sim kill test: every store read, and every next run started with all the progress saved before the kill"
}

rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
if [ -z "$kills" ]; then one_kill; else many_kills; fi
