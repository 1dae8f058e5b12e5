#!/usr/bin/env python3
"""Side-by-side figures for the small icon sizes, the macOS icon and the icon files on this machine.

    bench/files/icon_quality_compare.py build/src/cli/glyphsmithy-cli [--no-scan]

Draws a detailed 512 x 512 page, runs `glyphsmithy-cli export-set` on it and prints, for 16, 24, 32
and 48 pixels:
  - edge energy (mean Sobel magnitude of the grey image, premultiplied) of our hicolor PNG, of
    ImageMagick's default -resize and of the area average, each as a ratio to Pillow's Lanczos;
  - the mean absolute error (premultiplied, 0..255) of each against the area average, the
    downscale that keeps every pixel's share of the page.
Then reads our .icns with Pillow and checks every element against the hicolor PNG of its size,
and opens every .ico on this machine with Pillow and with `glyphsmithy-cli info`, comparing our
palette entries with Pillow's decoding of them.
Needs Debian's python3-pil and python3-numpy; ImageMagick's `convert` is optional.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFont

SIZES = (16, 24, 32, 48)
GOAL_SIZES = (16, 24, 32)
MAE_LIMIT = 4.0


def detailed_page():
    """An icon-like page: gradient tile, outlines, a sun, a tent, a striped box, text."""
    im = Image.new("RGBA", (512, 512), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    for y in range(40, 472):
        t = (y - 40) / 432
        d.line((40, y, 472, y), fill=(int(60 + 120 * t), int(140 - 60 * t), int(220 - 80 * t), 255))
    mask = Image.new("L", (512, 512), 0)
    ImageDraw.Draw(mask).rounded_rectangle((40, 40, 472, 472), radius=96, fill=255)
    im.putalpha(mask)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((40, 40, 472, 472), radius=96, outline=(20, 30, 60, 255), width=10)
    d.ellipse((110, 100, 300, 290), fill=(255, 214, 90, 255), outline=(120, 70, 10, 255), width=8)
    d.polygon([(250, 400), (340, 180), (430, 400)], fill=(240, 245, 250, 255), outline=(30, 30, 30, 255))
    d.rectangle((90, 330, 230, 430), fill=(200, 40, 40, 255), outline=(60, 0, 0, 255), width=6)
    for k in range(5):
        d.line((100, 350 + k * 16, 220, 350 + k * 16), fill=(255, 230, 230, 255), width=4)
    d.line((300, 120, 450, 140), fill=(255, 255, 255, 255), width=12)
    font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    if os.path.exists(font_path):
        d.text((140, 200), "Ab", font=ImageFont.truetype(font_path, 90), fill=(20, 20, 20, 255))
    return im


def premultiplied(im):
    a = np.asarray(im.convert("RGBA"), dtype=np.float64)
    out = a.copy()
    out[..., :3] *= a[..., 3:4] / 255.0
    return out


def edge_energy(p):
    g = 0.299 * p[..., 0] + 0.587 * p[..., 1] + 0.114 * p[..., 2]
    gx = (g[:-2, 2:] + 2 * g[1:-1, 2:] + g[2:, 2:]) - (g[:-2, :-2] + 2 * g[1:-1, :-2] + g[2:, :-2])
    gy = (g[2:, :-2] + 2 * g[2:, 1:-1] + g[2:, 2:]) - (g[:-2, :-2] + 2 * g[:-2, 1:-1] + g[:-2, 2:])
    return float(np.sqrt(gx ** 2 + gy ** 2).mean())


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def magick_resize(page_path, size, work):
    if not shutil.which("convert"):
        return None
    out = os.path.join(work, "magick%d.png" % size)
    if run(["convert", page_path, "-resize", "%dx%d" % (size, size), out]).returncode != 0:
        return None
    return Image.open(out)


def compare_sizes(cli, work):
    page = detailed_page()
    page_path = os.path.join(work, "page.png")
    page.save(page_path)
    out = os.path.join(work, "set")
    r = run([cli, "export-set", page_path, out, "--name", "page"])
    if r.returncode != 0:
        sys.exit("export-set failed: " + r.stderr)
    print("size  ours/lanczos  magick/lanczos  area/lanczos  | MAE vs area: ours  lanczos  magick")
    ok = True
    for s in SIZES:
        lanczos = premultiplied(page.resize((s, s), Image.LANCZOS))
        area = premultiplied(page.resize((s, s), Image.BOX))
        ours = premultiplied(Image.open(os.path.join(out, "hicolor/%dx%d/apps/page.png" % (s, s))))
        magick_im = magick_resize(page_path, s, work)
        magick = premultiplied(magick_im) if magick_im is not None else None
        base = edge_energy(lanczos)
        mae = lambda p: float(np.abs(p - area).mean())
        fmt = lambda v: "   -  " if v is None else "%6.3f" % v
        print("%4d  %12.3f  %14s  %12.3f  | %17.2f  %7.2f  %6s" % (
            s, edge_energy(ours) / base, fmt(magick is not None and edge_energy(magick) / base or None),
            edge_energy(area) / base, mae(ours), mae(lanczos),
            "-" if magick is None else "%.2f" % mae(magick)))
        if s in GOAL_SIZES:
            ok = ok and edge_energy(ours) >= base and mae(ours) <= MAE_LIMIT
    print("goal (16, 24, 32: edge energy >= Lanczos, MAE <= %.0f): %s" % (MAE_LIMIT, "met" if ok else "NOT met"))
    return out, ok


def check_icns(out):
    icns = Image.open(os.path.join(out, "page.icns"))
    sizes = sorted(icns.info["sizes"])
    ok = True
    for size in sizes:
        icns.size = size
        icns.load()
        pixels = icns.size[0]
        ref = Image.open(os.path.join(out, "hicolor/%dx%d/apps/page.png" % (pixels, pixels)))
        same = np.array_equal(np.asarray(icns.convert("RGBA")), np.asarray(ref.convert("RGBA")))
        ok = ok and same
        print("icns element %s -> %d px: %s" % (size, pixels, "equal" if same else "DIFFERENT"))
    print("icns read by Pillow, every element equal to our downscale: %s" % ("yes" if ok else "NO"))
    return ok


def palette_entries_match(cli, path, images, work):
    """Our decoding of each palette entry against Pillow's, pixel for pixel where visible."""
    ico = Image.open(path)
    entries = getattr(getattr(ico, "ico", None), "entry", None)
    if entries is None:
        return None
    checked = None
    for k, info in enumerate(images):
        if info["bitCount"] > 8:
            continue
        # Pillow keeps the directory's depth, or the colour count's when the directory has none.
        same = [i for i, e in enumerate(entries) if e["width"] == info["width"]
                and e["height"] == info["height"]
                and info["bitCount"] in (e["bpp"], e.get("color_depth"))]
        out = os.path.join(work, "entry.png")
        if not same or run([cli, "export", path, out, "--icon-index", str(k)]).returncode != 0:
            return False
        ours = np.asarray(Image.open(out).convert("RGBA")).astype(int)
        theirs = np.asarray(ico.ico.frame(same[0]).convert("RGBA")).astype(int)
        visible = (ours[..., 3] > 0) | (theirs[..., 3] > 0)
        checked = ours.shape == theirs.shape and not np.abs(ours - theirs)[visible].any()
        if not checked:
            return False
    return checked


def scan_icons(cli, work):
    found = run(["find", "/", "-xdev", "(", "-path", "/proc", "-o", "-path", "/tmp", "-o", "-path", "/work", ")",
                 "-prune", "-o", "(", "-iname", "*.ico", ")",
                 "-type", "f", "-print"]).stdout.split()
    ok = True
    print("pillow  us  images  palette=pillow  file")
    for path in sorted(set(found)):
        try:
            Image.open(path).load()
            theirs = True
        except Exception:
            theirs = False
        r = run([cli, "info", path, "--json"])
        images = json.loads(r.stdout).get("iconImages", []) if r.returncode == 0 else []
        ours = r.returncode == 0
        palette = palette_entries_match(cli, path, images, work) if ours and theirs else None
        if (theirs and not ours) or palette is False:
            ok = False
        print("%-6s  %-3s %6d  %-14s  %s" % ("ok" if theirs else "no", "ok" if ours else "no", len(images),
                                            {None: "-", True: "equal", False: "DIFFERENT"}[palette], path))
    print("every icon Pillow opens, we open, palette entries as Pillow decodes them: %s" % ("yes" if ok else "NO"))
    return ok


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    cli = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        out, sizes_ok = compare_sizes(cli, work)
        icns_ok = check_icns(out)
        scan_ok = True if "--no-scan" in sys.argv else scan_icons(cli, work)
    return 0 if sizes_ok and icns_ok and scan_ok else 1


if __name__ == "__main__":
    sys.exit(main())
