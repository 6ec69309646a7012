#!/usr/bin/env bash
# Keeps the code as the project writes it: every C++ file formatted by .clang-format, the
# core's includes along its library graph, and the project's own sources clean under the
# checks of .clang-tidy. Takes the build folder
# whose compile_commands.json says how each file is compiled (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

mapfile -t formatted < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${formatted[@]}"
echo "clang-format: ${#formatted[@]} files as formatted"

# The core's includes follow the dependency graph of its libraries.
python3 scripts/check-includes.py "$build"

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no $build/compile_commands.json; configure the build first" >&2
  exit 1
fi
mapfile -t sources < <(git ls-files 'src/*.cpp' 'webshell/*.cpp')
printf '%s\n' "${sources[@]}" |
  xargs -P2 -n4 clang-tidy -p "$build" --quiet 2>/dev/null
echo "clang-tidy: ${#sources[@]} sources clean"
