#!/usr/bin/env bash
# The program and the view module use nothing beyond the classic GLUT 3.7
# interface, which is all that some platforms' GLUT offers (macOS's): every
# source of scene/ and view/ compiles, warnings as errors, with GLUT headers
# that declare only GLUT's standard names.
# Usage: classic_glut.sh SOURCE_DIR CXX_COMPILER
set -euo pipefail
source=$1 cxx=$2
headers=$(cd "$(dirname "$0")/classic_glut" && pwd)
flags=(-std=c++17 -Wall -Wextra -Wpedantic -Werror -I"$headers" -I"$source" -I"$source/include")

# The stand-in headers are the ones the sources get.
included=$("$cxx" "${flags[@]}" -M "$source/view/key_actions.cpp")
grep -q "$headers/GL/freeglut.h" <<<"$included" ||
    { echo "FAIL: view/key_actions.cpp does not include $headers/GL/freeglut.h: $included" >&2; exit 1; }
grep -q 'freeglut_ext\.h' <<<"$included" &&
    { echo "FAIL: view/key_actions.cpp still includes freeglut's extensions: $included" >&2; exit 1; }

failed=0
for file in "$source"/scene/*.cpp "$source"/view/*.cpp; do
    "$cxx" "${flags[@]}" -fsyntax-only "$file" || { echo "FAIL: ${file#"$source"/}" >&2; failed=1; }
done
[ $failed -eq 0 ] && echo "every source of scene/ and view/ compiles with the classic GLUT interface"
exit $failed
