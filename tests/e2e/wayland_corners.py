"""Checks a compositor screenshot of the wizard's window on a plain green desktop: the
window is where the first non-green pixels are, its four corners are rounded (the
desktop shows through at each corner, the window's own pixels begin a few pixels in),
and it shows the page that the wizard's own picture of it shows.
Usage: wayland_corners.py SCREENSHOT WINDOW_PICTURE"""
import sys

from pngpixels import read_png

GREEN = (0x00, 0xA0, 0x00)


def is_desktop(pixel):
    return all(abs(a - b) <= 8 for a, b in zip(pixel, GREEN))


def main(screenshot, own_picture):
    width, height, rows = read_png(screenshot)
    window = [(x, y) for y in range(height) for x in range(width) if not is_desktop(rows[y][x])]
    if not window:
        print("no window in the screenshot")
        return 1
    left = min(x for x, _ in window)
    right = max(x for x, _ in window)
    top = min(y for _, y in window)
    bottom = max(y for _, y in window)
    print(f"window at {left},{top} to {right},{bottom}")
    failures = 0
    # Each corner pixel of the window's rectangle shows the desktop, and so does the one a
    # pixel inside along the diagonal; five pixels in, the window paints.
    for name, cx, cy, dx, dy in (("top left", left, top, 1, 1), ("top right", right, top, -1, 1),
                                 ("bottom left", left, bottom, 1, -1), ("bottom right", right, bottom, -1, -1)):
        outside = [rows[cy][cx], rows[cy + dy][cx + dx]]
        inside = rows[cy + 5 * dy][cx + 5 * dx]
        if all(is_desktop(p) for p in outside) and not is_desktop(inside):
            print(f"ok: the {name} corner is rounded")
        else:
            print(f"FAIL: the {name} corner is square: {outside} outside, {inside} five pixels in")
            failures += 1
    own_width, own_height, own = read_png(own_picture)
    if (right - left + 1, bottom - top + 1) != (own_width, own_height):
        print(f"FAIL: the window is {right - left + 1}x{bottom - top + 1}, its own picture {own_width}x{own_height}")
        return 1
    # The page: points spread over the window's inside match the wizard's own picture.
    points = [(own_width * i // 8, own_height * j // 8) for i in range(1, 8) for j in range(1, 8)]
    differ = [(x, y) for x, y in points
              if any(abs(a - b) > 24 for a, b in zip(rows[top + y][left + x], own[y][x]))]
    if len(differ) <= 2:
        print(f"ok: the screenshot shows the page of {own_picture}")
    else:
        print(f"FAIL: {len(differ)} of {len(points)} points differ from {own_picture}, e.g. {differ[:3]}")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
