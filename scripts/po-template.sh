#!/usr/bin/env bash
# Writes the message template of the windows' texts to POT: every UiText("...") and
# UiText("context", "...") in the program sources, with a "Translators:" comment above it carried
# along for the translator.
set -euo pipefail
cd "$(dirname "$0")/.."
pot=$1
# xgettext warns when no address for reports is given; the project has none but its repository.
find . \( -path './build*' -o -path ./tests -o -path ./fuzz -o -path ./bench -o -path './.*' \) -prune -o \
  \( -name '*.h' -o -name '*.cpp' \) -print | sort |
  xgettext --files-from=- --output="$pot" --language=C++ --from-code=UTF-8 \
    --keyword= --keyword=UiText:1,1t --keyword=UiText:1c,2,2t --add-comments=Translators: \
    --sort-by-file --package-name=kivrel --no-wrap 2>&1 |
  sed '/--msgid-bugs-address was not specified/,/command line option\./d' >&2
