#!/usr/bin/env bash
# Every file includes only along the library graph the build itself declares: the headers of
# its own folder, of the folders its target compiles, and of the libraries its target links.
# A library sees only the libraries it links itself; a program or a test sees all it links,
# through every link. The graph is the one CMake writes at configure time
# (cmake/IncludeGraph.cmake), so the check sees each target however its call is written.
# Besides the graph it refuses, wherever it is:
#   - an include that climbs with "..";
#   - any backend (platform/sim, qt, channel, chromium, process) included from the core or
#     from the interfaces in src/platform that the core sees;
#   - a source no target compiles, or a header in a folder no target compiles from, so that
#     a stray file cannot hide.
# usage: check-includes.sh [build folder] [source tree] [folder...]
#   (defaults: build, this tree, and src webshell tests)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build=$here/$build
tree=${2:-$here}
shift $(($# < 2 ? $# : 2))
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(src webshell tests)
graph=$build/include-graph.tsv
if [ ! -f "$graph" ]; then
  echo "check-includes: no $graph; configure the build first" >&2
  exit 2
fi
cd "$tree"

declare -A type_of links_of folders_of targets_of_file targets_of_folder
while IFS=$'\t' read -r target type fact value; do
  type_of[$target]=$type
  case $fact in
    source)
      targets_of_file[$value]+=" $target"
      folder=${value%/*}
      [[ " ${folders_of[$target]:-} " == *" $folder "* ]] || folders_of[$target]+=" $folder"
      [[ " ${targets_of_folder[$folder]:-} " == *" $target "* ]] ||
        targets_of_folder[$folder]+=" $target"
      ;;
    link) links_of[$target]+=" $value" ;;
  esac
done <"$graph"

# The folders a target's files may include from.
declare -A seen reach
visit() { # visit target deep: adds the target's folders and, through links, those it reaches
  local target=$1 deep=$2 link
  [ -z "${seen[$target]:-}" ] || return 0
  seen[$target]=1
  reached+=" ${folders_of[$target]:-}"
  for link in ${links_of[$target]:-}; do
    if [ "$deep" = 1 ] || [ "${type_of[$link]}" = INTERFACE_LIBRARY ]; then
      visit "$link" "$deep"
    else
      seen[$link]=1
      reached+=" ${folders_of[$link]:-}"
    fi
  done
}
for target in "${!type_of[@]}"; do
  seen=()
  reached=""
  deep=0
  [ "${type_of[$target]}" = EXECUTABLE ] && deep=1
  visit "$target" "$deep"
  reach[$target]="$reached "
done

backend='^src/platform/(sim|qt|channel|chromium|process)(/|$)'
core='^src/(app|browser|help|options|palette|startup|tips|tray|platform)$'
status=0
refuse() {
  echo "$1: $2" >&2
  status=1
}

directive='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">]'
mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
declare -A owners_of every_of
for file in "${files[@]}"; do
  folder=${file%/*}
  # A source is checked against each target that compiles it, a header against the
  # targets of its own source; a header with none, against any target of its folder.
  owners=${targets_of_file[$file]:-${targets_of_file[${file%.h}.cpp]:-}}
  every=1
  if [ -z "$owners" ] && [[ $file == *.cpp ]]; then
    refuse "$file" "no target compiles it; list it in its CMakeLists.txt"
    continue
  elif [ -z "$owners" ]; then
    owners=${targets_of_folder[$folder]:-}
    every=0
  fi
  if [ -z "$owners" ]; then
    refuse "$file" "no target compiles a file beside it; list its folder in a CMakeLists.txt"
    continue
  fi
  owners_of[$file]=$owners
  every_of[$file]=$every
done

# Every line that is an include however it is spaced, with its file and line number.
while IFS=: read -r file line text; do
  [ -n "${owners_of[$file]:-}" ] || continue
  [[ $text =~ $directive ]] || continue
  folder=${file%/*}
  owners=${owners_of[$file]}
  every=${every_of[$file]}
  quote=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
  where="$file:$line"
  if [[ /$name/ == */../* || /$name/ == */./* ]]; then
    refuse "$where" "includes \"$name\", which names a folder by . or ..; name it from its root"
    continue
  fi
  name=${name//\/\//\/}
  header=""
  if [ "$quote" = '"' ] && [ -f "$folder/$name" ]; then
    header=$folder/$name
  elif [[ $file == tests/* && -f tests/$name ]]; then
    header=tests/$name
  elif [ -f "src/$name" ]; then
    header=src/$name
  elif [ -f "webshell/$name" ]; then
    header=webshell/$name
  elif [ "$quote" = '"' ]; then
    refuse "$where" "includes \"$name\", which is no file of the project"
    continue
  else
    continue # a system or toolkit header
  fi
  from=${header%/*}
  [ "$from" != "$folder" ] || continue
  if [[ $folder =~ $core && $from =~ $backend ]]; then
    refuse "$where" "$folder includes $from/ (${name##*/}): the core and the interfaces it sees reach a backend only through the platform's interfaces"
    continue
  fi
  missing=""
  for target in $owners; do
    [[ ${reach[$target]} == *" $from "* ]] || missing+=" $target"
  done
  if [ -n "$missing" ] && { [ "$every" = 1 ] || [ "$missing" = " ${owners# }" ]; }; then
    refuse "$where" "$from/ (${name##*/}) is not in what${missing} links or compiles; link its library in CMakeLists.txt"
  fi
done < <(printf '%s\0' "${files[@]}" | xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include' || true)
checked=${#files[@]}

[ "$status" -eq 0 ] && echo "check-includes: $checked files include only along the library graph"
exit "$status"
