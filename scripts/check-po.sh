#!/usr/bin/env bash
# Checks the catalogues of po/ against the sources: every text the windows show has a translation
# that is not fuzzy, and no catalogue keeps texts the sources no longer have.
#   scripts/check-po.sh POT   POT: where the fresh template goes
set -euo pipefail
cd "$(dirname "$0")/.."
pot=$1
scripts/po-template.sh "$pot"
status=0
while read -r language; do
  [ -n "$language" ] || continue
  msgcmp "po/$language.po" "$pot" || status=1
  msgcmp --use-untranslated "$pot" "po/$language.po" || status=1
done < po/LINGUAS
[ $status -eq 0 ] || echo "Run scripts/update-po.sh and translate what it marks." >&2
exit $status
