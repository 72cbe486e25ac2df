#!/usr/bin/python3
"""Draws the web page's icons: a corner of the board under a sky, three by three rounded tiles in
the game's cream and pastel-blue checker, the target emoji on the middle tile and one tile sinking.

usage: make-icons.py --emoji NotoColorEmoji.ttf --out FOLDER
Writes icon-192.png, icon-512.png (rounded, for lists), icon-maskable-512.png (full bleed, its
picture inside the middle 80 % the launcher may crop to) and apple-touch-icon.png (180, square).
"""
import argparse
import io
import os

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw

SKY_TOP = (190, 240, 255)
SKY_BOTTOM = (132, 200, 250)
CREAM = (255, 244, 222)
PASTEL_BLUE = (196, 222, 255)
SIDES = {CREAM: (228, 196, 148), PASTEL_BLUE: (128, 162, 226)}  # the darker sides under each top
TARGET = 0x1F3AF  # the target emoji (direct hit)
SCALE = 4  # drawn this many times larger, then reduced: smooth edges


def emoji_picture(font_path, codepoint):
    font = TTFont(font_path)
    name = font.getBestCmap()[codepoint]
    for strike in font['CBDT'].strikeData:
        if name in strike:
            return Image.open(io.BytesIO(strike[name].imageData)).convert('RGBA')
    raise SystemExit(f'make-icons: no picture of U+{codepoint:X} in {font_path}')


def darker(colour, amount):
    return tuple(int(c * amount) for c in colour)


def board(size, inset, emoji):
    """The sky and the board on a size x size square; the board keeps `inset` of the size clear."""
    big = size * SCALE
    picture = Image.new('RGBA', (big, big))
    draw = ImageDraw.Draw(picture)
    for y in range(big):
        t = y / (big - 1)
        draw.line([(0, y), (big, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM)))
    area = big * (1 - 2 * inset)
    left = top = big * inset
    step = area / 3
    tile = step * 0.86
    lip = tile * 0.14
    radius = tile * 0.2
    for row in range(3):
        for column in range(3):
            colour = CREAM if (row + column) % 2 == 0 else PASTEL_BLUE
            side = SIDES[colour]
            x = left + column * step + (step - tile) / 2
            y = top + row * step + (step - tile - lip) / 2
            sinking = (row, column) == (2, 2)
            if sinking:  # going down: smaller, darker, lower
                shrink = tile * 0.12
                x, y = x + shrink, y + shrink * 1.6
                t = tile - 2 * shrink
                colour, side = darker(colour, 0.75), darker(side, 0.7)
            else:
                t = tile
            draw.rounded_rectangle([x, y + lip, x + t, y + t + lip], radius, fill=side)
            draw.rounded_rectangle([x, y, x + t, y + t], radius, fill=colour)
            if (row, column) == (1, 1):
                width = int(t * 0.78)
                picture.alpha_composite(emoji.resize((width, width), Image.LANCZOS),
                                        (int(x + (t - width) / 2), int(y + (t - width) / 2)))
    return picture.resize((size, size), Image.LANCZOS)


def rounded(picture, fraction):
    size = picture.width * SCALE
    mask = Image.new('L', (size, size))
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size - 1, size - 1], size * fraction, fill=255)
    out = picture.copy()
    out.putalpha(mask.resize(picture.size, Image.LANCZOS))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--emoji', required=True)
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    emoji = emoji_picture(args.emoji, TARGET)
    for size in (192, 512):
        rounded(board(size, 0.1, emoji), 0.22).save(os.path.join(args.out, f'icon-{size}.png'), optimize=True)
    board(512, 0.2, emoji).save(os.path.join(args.out, 'icon-maskable-512.png'), optimize=True)
    board(180, 0.1, emoji).convert('RGB').save(os.path.join(args.out, 'apple-touch-icon.png'), optimize=True)


if __name__ == '__main__':
    main()
