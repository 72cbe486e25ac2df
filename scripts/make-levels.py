#!/usr/bin/env python3
"""Writes data/Level/Level_1.json .. Level_100.json from the difficulty curve in data/Level/README.md.

Run it after changing the curve; the files are committed, the game only reads them.
"""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "data" / "Level"


def shown_and_target(size):
    # Every level but the tutorial takes these from its size.
    return (5, 2) if size == 3 else (10, 5)


def level(n):
    if n == 1:
        # The tutorial: a fixed layout on a 3 x 3 board and no countdown.
        return {"size": 3, "enemy": 1, "timeCountDown": 3, "SoOHienThi": 3, "SoODung": 1}
    if n <= 8:
        size, enemy, countdown = 3, 1 + (n - 2) // 3, 5 if n <= 4 else 4
    elif n <= 25:
        size, enemy, countdown = 4, 2 + (n - 9) // 6, 4 if n <= 16 else 3
    elif n <= 55:
        size, enemy, countdown = 5, 3 + (n - 26) // 8, 4 if n <= 32 else 3 if n <= 45 else 2
    else:
        size, enemy, countdown = 6, 4 + (n - 56) // 10, 3 if n <= 70 else 2
    # Every fifth level is the boss of its progress strip: one rival more.
    if n % 5 == 0:
        enemy += 1
    shown, target = shown_and_target(size)
    return {"size": size, "enemy": enemy, "timeCountDown": countdown, "SoOHienThi": shown, "SoODung": target}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for n in range(1, 101):
        (OUT / f"Level_{n}.json").write_text(json.dumps(level(n), indent=2) + "\n")


if __name__ == "__main__":
    main()
