#!/usr/bin/env bash
# Checks that the files the generators under scripts/ write are the files
# committed: each generator runs again in a copy of the packaged folders (a
# script finds its folders beside itself, so in the copy it writes into the
# copy), and every file it wrote or changed there must equal the tree's.
# A hand edit to a generated file, or a generator change whose output was
# not committed, fails here with the files that differ.
#
#   scripts/check-generated.sh [REPO]        exit 1 and the differing files
set -euo pipefail
repo=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The generators of templates, scenes, pictures and sounds (the wood fixture
# has a test of its own: it needs the game built).
generators=$(cd "$repo/scripts" && ls make-*.py)

for folder in scripts Resources Scenes Data config; do
    cp -r "$repo/$folder" "$work/$folder"
done
status=0
for g in $generators; do
    if ! out=$(cd "$work" && python3 "scripts/$g" 2>&1); then
        echo "check-generated: scripts/$g failed:"
        echo "$out" | tail -n 5
        status=1
    fi
done
rm -rf "$work/scripts/__pycache__"

# Every file of the copy that differs from the tree (written anew with other
# contents, or new), and every tracked file of the tree that a generator
# would no longer write is left alone: generators only add and overwrite.
differ=$(cd "$work" && find . -type f | sed 's|^\./||' | sort | while read -r f; do
    if [ ! -f "$repo/$f" ] || ! cmp -s "$work/$f" "$repo/$f"; then
        echo "$f"
    fi
done)
if [ -n "$differ" ]; then
    echo "check-generated: these files differ from what their generators write (run the generator and commit its output, or change the generator instead of the file):"
    echo "$differ" | sed 's/^/  /'
    status=1
fi
[ $status -eq 0 ] && echo "check-generated: $(echo "$generators" | wc -w) generators write the committed files"
exit $status
