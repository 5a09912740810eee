#!/usr/bin/env bash
# A fuzz target copied out of its own folder finds a "work" folder beside
# the copy's that is not its own (for a copy in /tmp, /work): it must end
# with a word and leave every file there as it was.
#
#   foreign_work_folder_test.sh <target program> <input folder>
set -u
program=$1 inputs=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/copy" "$root/work/project"
cp "$program" "$root/copy/"
echo kept > "$root/work/user-file"
echo kept > "$root/work/project/source.c"

"$root/copy/$(basename "$program")" "$inputs" > "$root/out" 2>&1
status=$?
fail() { echo "$1"; cat "$root/out"; exit 1; }
[ -f "$root/work/user-file" ] && [ -f "$root/work/project/source.c" ] ||
  fail "files in the folder beside the copy were removed"
[ "$(ls -A "$root/work")" = "$(printf 'project\nuser-file')" ] || fail "the folder beside the copy was changed"
[ $status -ne 0 ] || fail "the copy ran in a folder that is not its own"
grep -q "is not a fuzz target's working directory" "$root/out" || fail "the refusal does not say why"
echo "the folder beside the copy was left alone"
