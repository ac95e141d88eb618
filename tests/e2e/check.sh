#!/usr/bin/env bash
# Runs a command and checks how it ended:
#   check.sh STATUS [--has TEXT]... [--file-has FILE TEXT]... -- COMMAND [ARGS...]
# STATUS is the exit status wanted; a death by signal (a crash) never passes. Each
# --has TEXT must appear in what the command printed (stdout and stderr together),
# each --file-has FILE TEXT in that file afterwards.
set -u
want=$1; shift
has=(); files=(); fileTexts=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
    --has) has+=("$2"); shift 2 ;;
    --file-has) files+=("$2"); fileTexts+=("$3"); shift 3 ;;
    *) echo "check.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
shift  # the --
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
status=$?
fail=0
if [ "$status" -ge 128 ]; then
  echo "FAIL: the command died of signal $((status - 128))"; fail=1
elif [ "$status" -ne "$want" ]; then
  echo "FAIL: exit status $status, wanted $want"; fail=1
fi
for t in "${has[@]+"${has[@]}"}"; do
  grep -qF -- "$t" "$out" || { echo "FAIL: the output lacks: $t"; fail=1; }
done
for i in "${!files[@]}"; do
  grep -qF -- "${fileTexts[$i]}" "${files[$i]}" 2>/dev/null || { echo "FAIL: ${files[$i]} lacks: ${fileTexts[$i]}"; fail=1; }
done
if [ $fail -ne 0 ]; then
  echo "---- output of: $*"; cat "$out"
fi
exit $fail
