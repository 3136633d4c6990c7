#!/bin/sh
# A sim killed with SIGKILL mid-run loses at most the game seconds since its last save: the
# store's file and its backup are intact JSON, and the next run starts from exactly the state
# that last save wrote (named by the digest the first run logged before the write).
#   scripts/sim_kill_test.sh LODESTRIDE CONTENT WORK_DIR
set -u
lodestride=$1
content=$2
work=$3
saves="$work/saves"
first_log="$work/first.log"
second_log="$work/second.log"

fail() { echo "sim kill test: $*"; exit 1; }

rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
"$lodestride" sim --content "$content" --save-dir "$saves" --fresh --minutes 60 --log-saves \
  > /dev/null 2> "$first_log" &
pid=$!
# Wait for three completed saves (30 game seconds), then kill without warning.
tries=0
while :; do
  saved=$(grep -c '^sim: saved$' "$first_log" 2> /dev/null)
  [ "${saved:-0}" -ge 3 ] && break
  tries=$((tries + 1))
  [ "$tries" -gt 1200 ] && { kill -9 "$pid"; fail "no three saves within a minute"; }
  kill -0 "$pid" 2> /dev/null || fail "the sim ended before it was killed: $(tail -3 "$first_log")"
  sleep 0.05
done
kill -9 "$pid"
wait "$pid" 2> /dev/null

# A kill between the two renames of a save leaves no main file; the backup then holds the last
# finished save. Whatever is there must read.
[ -f "$saves/prefs.json" ] || [ -f "$saves/prefs.json.bak" ] || fail "neither the store nor its backup is there"
for file in "$saves/prefs.json" "$saves/prefs.json.bak"; do
  [ -f "$file" ] || continue
  python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))
assert d["format"] == "lodestride-prefs", "not a store"
assert "MineCurrencyDouble" in d["strings"], "no coins saved"
' "$file" || fail "$file is damaged"
done

# The state of the last save that finished, and of the one under way when the kill came.
finished=$(grep -B1 '^sim: saved$' "$first_log" | grep '^sim: saving' | tail -1 | sed 's/.*state //')
last=$(grep '^sim: saving' "$first_log" | tail -1 | sed 's/.*state //')
[ -n "$finished" ] || fail "no finished save in the first run's log"

"$lodestride" sim --content "$content" --save-dir "$saves" --minutes 0 > /dev/null 2> "$second_log" ||
  fail "the second run failed: $(tail -3 "$second_log")"
started=$(grep '^sim: state at start' "$second_log" | sed 's/^sim: state at start \([0-9a-f]*\):.*/\1/')
echo "last finished save $finished, save under way at the kill $last, next start $started"
[ "$started" = "$finished" ] || [ "$started" = "$last" ] || fail "the next run did not start from the last save"
echo "sim kill test: the next run started from the last save"
