#!/usr/bin/env bash
# Installs the browser test's npm packages, pinned in tests/web/package-lock.json, when they
# are missing: Playwright's driver only. Its browser download is skipped (the test drives
# Debian's chromium). Exits 77 (after one line) when npm is not there to install them.
set -euo pipefail
cd "$(dirname "$0")/../tests/web"
want=$(node -p "require('./package-lock.json').packages['node_modules/playwright-core'].version" 2>/dev/null || true)
have=$(node -p "require('./node_modules/playwright-core/package.json').version" 2>/dev/null || true)
if [ -n "$want" ] && [ "$want" = "$have" ]; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "install-web-deps: npm is not installed; the browser test cannot run"
  exit 77
fi
echo "install-web-deps: installing the browser test's npm packages (tests/web)"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
