#!/bin/sh
# The web build's JavaScript through ESLint, as eslint.config.js at the top of
# the sources sets it: the page's parts (web/page/) and the Emscripten
# libraries (web/library_*.js). ESLint is the one tests/lint/package-lock.json
# pins, which scripts/test installs into build/lint; without it (or without
# Node.js) the check is skipped, saying why.
# Usage: eslint.sh SOURCE_DIR LINT_DIR
set -eu
source_dir=$1
modules=$2/node_modules
eslint=$modules/eslint/bin/eslint.js
if ! command -v node >/dev/null; then
    echo "lint skipped: no node; scripts/test installs Node.js and ESLint"
    exit 0
fi
if [ ! -f "$eslint" ]; then
    echo "lint skipped: no ESLint in $modules; scripts/test installs it (npm ci in build/lint)"
    exit 0
fi
cd "$source_dir"
NODE_PATH=$modules exec node "$eslint" --max-warnings 0 web/page web/library_*.js
