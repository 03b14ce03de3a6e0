#!/usr/bin/env bash
# The header check fails a header that does not compile on its own, naming it, unless its own source file
# includes it before anything else (the build compiles that one on its own); --all checks those too.
# Usage: check-headers.sh <repository>
set -euo pipefail
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/Platform/Kit"
cp "$1/scripts/check-headers" "$tree/scripts/"
cd "$tree"

# A header that uses std::string without including it, under another name each time.
lacking() { printf '#pragma once\nstruct %s { std::string text; };\n' "$2" > "Platform/Kit/$1.hpp"; }
printf '#pragma once\n#include <string>\nstruct Whole { std::string text; };\n' > Platform/Kit/Whole.hpp
printf '#include "Platform/Kit/Whole.hpp"\n' > Platform/Kit/Whole.cpp
lacking Built Built
printf '// Its own header first.\n\n#include "Platform/Kit/Built.hpp"\n' > Platform/Kit/Built.cpp
git init -q . && git add -A

failures=0
expect() {
  local outcome=$1 what=$2
  shift 2
  if scripts/check-headers "$@" > out 2>&1; then
    [ "$outcome" = passes ] || { echo "FAIL: $what passed"; failures=$((failures + 1)); }
  else
    [ "$outcome" = fails ] || { echo "FAIL: $what failed:"; cat out; failures=$((failures + 1)); }
  fi
}
expect passes "a tree whose one lacking header its source includes first"
expect fails "--all over a header its source includes first" --all
grep -q "FAILED: Platform/Kit/Built.hpp" out || { echo "FAIL: --all does not name the header"; failures=$((failures + 1)); }

# Checked here: a header with no source, with a source that includes something else first, or with a
# source that defines a macro before it.
for case in Alone Second Defined; do
  lacking "$case" "$case"
  case $case in
    Second) printf '#include <string>\n#include "Platform/Kit/Second.hpp"\n' > Platform/Kit/Second.cpp ;;
    Defined) printf '#define TEXT 1\n#include "Platform/Kit/Defined.hpp"\n' > Platform/Kit/Defined.cpp ;;
  esac
  git add -A
  expect fails "a lacking header ($case)"
  grep -q "FAILED: Platform/Kit/$case.hpp" out || { echo "FAIL: the report does not name $case.hpp"; cat out; failures=$((failures + 1)); }
  git rm -q -f "Platform/Kit/$case".*
done

[ "$failures" -eq 0 ] && echo "check-headers: the check holds" || exit 1
