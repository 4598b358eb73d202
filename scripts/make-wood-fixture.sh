#!/bin/sh
# Writes tests/fixtures/wood-free-play/ again: a player record past the wood
# tutorial, in free play, saved by the game's own save code.
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake --build "$BUILD" -j 4 --target make_wood_fixture
rm -rf tests/fixtures/wood-free-play
"./$BUILD/make_wood_fixture" tests/fixtures/wood-free-play
