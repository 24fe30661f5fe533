#!/usr/bin/env bash
# Runs the browser test: headless Chromium (Debian's) against build-web/, driven by
# playwright-core from the npm registry at the version package-lock.json pins.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/setup.sh" chromium
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --silent)
fi
cd "$here"
# One file at a time: two Chromiums drawing on the CPU side by side would slow each
# other past a person's timing.
exec node --test --test-concurrency=1 --test-reporter=tap web.test.mjs finger.test.mjs
