#!/bin/sh
# Runs every fuzz target of the fuzz build $1 for $2 seconds, all at once, each on its seeds in
# fuzz/corpus/<target>/ (which holds the inputs that once failed, run first) and on what it has
# found before in $3/<target>/corpus. A failing input is kept as $3/<target>/crash-... and
# named; the exit status is 1 when any target failed.
set -u
build=$1 seconds=$2 findings=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$findings"
findings=$(cd "$findings" && pwd)
pids=""
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  out=$findings/$name
  mkdir -p "$out/corpus"
  # The decoders print on a damaged input; only libFuzzer's own report is kept.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$out/" "$out/corpus" "$here/corpus/$name" >"$out/log" 2>&1 &
  pids="$pids $!:$name"
done
failed=0
for entry in $pids; do
  pid=${entry%%:*} name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: $(grep -m 1 '^Done [0-9]* runs' "$findings/$name/log"), no failure"
  else
    failed=1
    echo "fuzz $name: FAILED on $(sed -n 's/.*Test unit written to //p' "$findings/$name/log")"
    grep -m 3 -E 'ERROR|runtime error|SUMMARY' "$findings/$name/log" | sed 's/^/  /'
  fi
done
exit $failed
