#!/usr/bin/python3
"""Cuts the game's fonts down to the characters it draws, for the web page's download.

Every character the game can draw is in its own text: the sources' string literals and the data
files. So the subset keeps printable ASCII, Latin-1 and every other character found in those
files, and the emoji joiners and variation selectors that sequences of them use. The colour emoji
font (about 10 MB) becomes a few tens of kilobytes.

usage: subset-fonts.py --text DIR [DIR ...] --font SOURCE OUTPUT [--font SOURCE OUTPUT ...]
"""
import argparse
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT_SUFFIXES = ('.cpp', '.h', '.json', '.txt')


def characters_in(folders):
    found = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100))
    found |= {0x200D, 0xFE0E, 0xFE0F, 0x20E3}
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(root, name), encoding='utf-8', errors='ignore') as text:
                    found |= {ord(c) for c in text.read() if ord(c) > 0x7F}
    return found


def cut(source, output, characters):
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.notdef_outline = True
    options.drop_tables = [t for t in options.drop_tables if t not in ('CBDT', 'CBLC')]
    font = TTFont(source)
    cmap = font.getBestCmap() or {}
    keep = sorted(c for c in characters if c in cmap)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=keep)
    subsetter.subset(font)
    os.makedirs(os.path.dirname(output) or '.', exist_ok=True)
    font.save(output)
    print(f'{os.path.basename(output)}: {len(keep)} characters, '
          f'{os.path.getsize(source) // 1024} KB -> {os.path.getsize(output) // 1024} KB')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--text', nargs='+', required=True, help='folders whose files hold the game text')
    parser.add_argument('--font', nargs=2, action='append', required=True, metavar=('SOURCE', 'OUTPUT'))
    args = parser.parse_args()
    characters = characters_in(args.text)
    for source, output in args.font:
        if not os.path.exists(source):
            sys.exit(f'subset-fonts: {source} is missing (scripts/install-deps installs the font packages)')
        cut(source, output, characters)


if __name__ == '__main__':
    main()
