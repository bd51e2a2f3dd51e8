#!/usr/bin/env bash
# Lighthouse's audits (mobile and desktop) of the intro's page, the gallery and every example's
# page in headless Chromium (web/audit.mjs): the scores of each, and status 1 when one falls
# short of 100 for accessibility, best practices and SEO, 95 for performance, or shifts its
# layout by 0.01 or more. About two minutes.
#
#   scripts/webaudit.sh [PAGE]   PAGE: a built page's folder (default: the one ./web.sh --build
#                                makes)
#
# Installs what is missing first, as web/test.sh does (chromium, npm, the node packages).
set -euo pipefail
cd "$(dirname "$0")/.."
page=${1:-$(./web.sh --build | tail -n 1)}
. scripts/deps.sh
vorn_need_web_tests || exit 1
VORN_CHROMIUM=${VORN_CHROMIUM:-$(command -v chromium)} node web/audit.mjs "$page"
