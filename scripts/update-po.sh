#!/usr/bin/env bash
# Extracts every UiText("...") of the windows into a template and merges it into each catalogue of
# po/ (listed in po/LINGUAS): new texts arrive untranslated, changed ones marked fuzzy.
#   scripts/update-po.sh [POT]   POT: where the template goes (default build/kivrel.pot)
# The test po_catalogues_complete fails until every text has a translation that is not fuzzy.
set -euo pipefail
cd "$(dirname "$0")/.."
pot=${1:-build/kivrel.pot}
mkdir -p "$(dirname "$pot")"
scripts/po-template.sh "$pot"
while read -r language; do
  [ -n "$language" ] && msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-wrap "po/$language.po" "$pot"
done < po/LINGUAS
