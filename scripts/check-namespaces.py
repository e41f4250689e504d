#!/usr/bin/env python3
"""Checks that every symbol our static libraries define lives in namespace kivrel.

A global name of ours (or two libraries each defining a type of the same global name) is how the
one-definition rule gets broken unseen: the linker keeps one of two different definitions.
Usage: scripts/check-namespaces.py BUILD_DIR
"""
import pathlib, re, subprocess, sys

# Names outside kivrel that the libraries define legitimately: instantiations of the standard
# library's, Qt's and GoogleTest's templates, and the compiler's own helpers.
EXTERNAL = re.compile(r'^(Q|q|Qt|testing|benchmark|__)')
MANGLED_FIRST_NAME = re.compile(r'_Z(?:T[VIST]|GV|TH|TW|Th[n\d]+_|Tv[n\d_]+_|TC)?(?:L|N[rVKRO]*|Z(?:N[rVKRO]*)?)?(\d+)')


def offenders(library):
    listing = subprocess.run(['nm', '--defined-only', str(library)], capture_output=True, text=True, check=True)
    for line in listing.stdout.splitlines():
        fields = line.split()
        if len(fields) != 3 or fields[1] in 'NnUwa':
            continue
        symbol = fields[2]
        if symbol.startswith(('.', 'DW.ref.', '_GLOBAL__', '__', 'GCC_except_table', 'CSWTCH.')) or symbol == 'qt_version_tag_use':
            continue
        if not symbol.startswith('_Z'):
            yield symbol
            continue
        match = MANGLED_FIRST_NAME.match(symbol)
        if not match:
            continue  # the standard library's (St, Sa, Ss...)
        name = symbol[match.end():match.end() + int(match.group(1))]
        if name != 'kivrel' and not EXTERNAL.match(name):
            yield symbol


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else 'build')
    # Only the libraries the build tree still makes: a reused tree keeps those of removed targets.
    made = (build / 'build.ninja').read_text() if (build / 'build.ninja').exists() else ''
    libraries = sorted(lib for lib in build.rglob('libkivrel_*.a')
                       if not made or str(lib.relative_to(build)) in made)
    if not libraries:
        print(f'no libkivrel_*.a below {build}', file=sys.stderr)
        return 2
    found = 0
    for library in libraries:
        for symbol in sorted(set(offenders(library))):
            demangled = subprocess.run(['c++filt', symbol], capture_output=True, text=True).stdout.strip()
            print(f'{library.name}: {demangled}')
            found += 1
    if found:
        print(f'{found} symbols outside namespace kivrel', file=sys.stderr)
        return 1
    print(f'{len(libraries)} libraries: every symbol of ours is inside namespace kivrel')
    return 0


if __name__ == '__main__':
    sys.exit(main())
