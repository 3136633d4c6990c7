#!/usr/bin/env bash
# Makes the game's sounds again with scripts/synth_sounds.py in a scratch content folder and
# compares them with the shipped ones, file for file: every encoded sound and every clip asset
# the script writes must be the shipped file byte for byte, and the shipped sounds/ and
# assets/audio/clips/ must hold nothing the script does not make. Names every file that differs.
#   tests/scripts/synth_sounds_test.sh REPOSITORY
set -euo pipefail

repo=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 "$repo/scripts/synth_sounds.py" "$scratch"

differ=0
for folder in sounds assets/audio/clips; do
  made=$(cd "$scratch/$folder" && ls)
  shipped=$(cd "$repo/content/$folder" && ls)
  if [[ "$made" != "$shipped" ]]; then
    echo "content/$folder holds other files than the script makes:"
    diff <(echo "$shipped") <(echo "$made") | sed 's/^</  shipped only:/; s/^>/  made only:/' | grep only || true
    differ=1
  fi
  for file in $made; do
    if ! cmp -s "$scratch/$folder/$file" "$repo/content/$folder/$file"; then
      echo "content/$folder/$file is not what scripts/synth_sounds.py makes"
      differ=1
    fi
  done
done
if ((differ)); then
  echo "run scripts/synth_sounds.py to make the shipped sounds again"
  exit 1
fi
echo "the $(ls "$scratch/sounds" | wc -l) shipped sound files and their clip assets are what the script makes"
