# play_from GAME SCRIPTS WORK: the checks both package tests make of an installed game
# (sourced). The content is the one beside GAME (share/games/teller-rush under its prefix).
play_from() {
  local game=$1 scripts=$2 work=$3
  local data="$work/data" content
  content="$(dirname "$(dirname "$game")")/share/games/teller-rush"
  cd "$work/cwd" 2>/dev/null || { mkdir -p "$work/cwd"; cd "$work/cwd"; }
  "$game" --headless --seed 7 --data-dir "$data" --script "$scripts/atm_level.txt" 2> "$work/log.txt" || {
    cat "$work/log.txt" >&2; echo "play_from: the level did not play from $game" >&2; return 1; }
  local first version
  first=$(head -n 1 "$work/log.txt")
  version=$(sqlite3 "$data/save.db" "SELECT value FROM kv WHERE key = 'GameVersion';")
  case "$first" in
    "[info] Teller Rush $version") ;;
    *) echo "play_from: the first log line is \"$first\", the save's version \"$version\"" >&2; return 1 ;;
  esac
  [ -n "$version" ] || { echo "play_from: the save holds no version" >&2; return 1; }
  # A save from a newer version: played read-only, one line says so, the file keeps its values.
  sqlite3 "$data/save.db" "UPDATE kv SET value = '999.0.0' WHERE key = 'GameVersion';"
  local before after
  before=$(sqlite3 "$data/save.db" "SELECT key, value FROM kv ORDER BY key;")
  "$game" --headless --seed 7 --data-dir "$data" --script "$scripts/atm_saved.txt" 2> "$work/newer.txt" || {
    cat "$work/newer.txt" >&2; echo "play_from: a newer save did not play" >&2; return 1; }
  after=$(sqlite3 "$data/save.db" "SELECT key, value FROM kv ORDER BY key;")
  [ "$before" = "$after" ] || { echo "play_from: the newer save was changed:" >&2; diff <(echo "$before") <(echo "$after") >&2; return 1; }
  [ "$(grep -c 'opened read-only' "$work/newer.txt")" = 1 ] || {
    cat "$work/newer.txt" >&2; echo "play_from: not one line said the save is read-only" >&2; return 1; }
  # The scene gone from the installed content: the game says so and reads no other copy.
  mv "$content/scene/main.json" "$content/scene/main.json.away"
  if "$game" --headless --seed 7 --data-dir "$work/data2" --frames 1 2> "$work/gone.txt"; then
    echo "play_from: the game started without its installed scene (it read another copy)" >&2; return 1
  fi
  mv "$content/scene/main.json.away" "$content/scene/main.json"
}
