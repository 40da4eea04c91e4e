#!/usr/bin/env bash
# Makes the decoder test fixtures of this folder (run by hand; the build does not use it).
# For each width: wW.pbm the source bitmap (drawing-like: frames, lines, a diagonal, hatching,
# full black and white rows), wW.g3 its one-dimensional coding with EOLs and the
# return-to-control sequence (netpbm pbmtog3), and the raw strip of a TIFF file in
# two-dimensional T.4 (wW.g32d) and in T.6 (wW.g4) (libtiff tiffcp).
# Needs the Debian packages netpbm, libtiff-tools and python3.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_pbm() {  # width height file
  python3 - "$1" "$2" "$3" <<'PY'
import random, sys
w, h, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rnd = random.Random(w * 7919 + h)
img = [[0] * w for _ in range(h)]
def put(x, y):
    if 0 <= x < w and 0 <= y < h:
        img[y][x] = 1
for x in range(w):          # frame
    put(x, 0); put(x, h - 1)
for y in range(h):
    put(0, y); put(w - 1, y)
for y in range(h):          # diagonal
    put(y * w // h, y)
for _ in range(3):          # boxes
    x0, y0 = rnd.randrange(w), rnd.randrange(h)
    x1, y1 = min(w - 1, x0 + rnd.randrange(1, max(2, w // 3))), min(h - 1, y0 + rnd.randrange(1, 6))
    for x in range(x0, x1 + 1):
        put(x, y0); put(x, y1)
    for y in range(y0, y1 + 1):
        put(x0, y); put(x1, y)
for y in range(2, h, 5):    # hatching
    for x in range(y % 3, w, 3):
        if rnd.random() < 0.5:
            put(x, y)
if h > 6:                   # one row all black, one all white
    img[h // 2] = [1] * w
    img[h // 2 + 1] = [0] * w
with open(out, "wb") as f:
    f.write(b"P4\n%d %d\n" % (w, h))
    for row in img:
        bits = row + [0] * (-w % 8)
        f.write(bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)))
PY
}

raw_strip() {  # tiff file -> the bytes of its single strip
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
e = "<" if data[:2] == b"II" else ">"
(ifd,) = struct.unpack(e + "I", data[4:8])
(n,) = struct.unpack(e + "H", data[ifd:ifd + 2])
tags = {}
for i in range(n):
    tag, typ, cnt, val = struct.unpack(e + "HHII", data[ifd + 2 + 12 * i:ifd + 14 + 12 * i])
    if typ == 3 and cnt == 1:
        val &= 0xFFFF if e == "<" else 0xFFFFFFFF
        if e == ">":
            val >>= 16
    tags[tag] = (cnt, val)
assert tags[273][0] == 1 and tags[279][0] == 1, "one strip expected"
off, size = tags[273][1], tags[279][1]
open(sys.argv[2], "wb").write(data[off:off + size])
PY
}

for spec in 1:16 7:16 8:16 9:16 1728:24 2592:12; do
  w=${spec%%:*}
  h=${spec##*:}
  make_pbm "$w" "$h" "w$w.pbm"
  pbmtog3 -nofixedwidth "w$w.pbm" >"w$w.g3"
  pnmtotiff -none -miniswhite -rowsperstrip "$h" "w$w.pbm" >"$tmp/w$w.tif" 2>/dev/null
  tiffcp -c g3:2d -r "$h" "$tmp/w$w.tif" "$tmp/g32d.tif"
  raw_strip "$tmp/g32d.tif" "w$w.g32d"
  tiffcp -c g4 -r "$h" "$tmp/w$w.tif" "$tmp/g4.tif"
  raw_strip "$tmp/g4.tif" "w$w.g4"
done

# A 400-dpi A4 page (3300 x 4680) of drawing-like content in T.6, for the decoder benchmark.
python3 - "$tmp/page.pbm" <<'PY'
import math, random, sys
w, h = 3300, 4680
rnd = random.Random(4680)
rows = [bytearray(w) for _ in range(h)]
def hspan(y, x0, x1):
    if 0 <= y < h:
        x0, x1 = max(0, x0), min(w, x1)
        if x0 < x1:
            rows[y][x0:x1] = b"\1" * (x1 - x0)
def box(x0, y0, x1, y1, t):
    for y in range(y0, y0 + t): hspan(y, x0, x1)
    for y in range(y1 - t, y1): hspan(y, x0, x1)
    for y in range(y0, y1):
        hspan(y, x0, x0 + t); hspan(y, x1 - t, x1)
box(60, 60, w - 60, h - 60, 8)                       # frame
box(w - 1260, h - 460, w - 60, h - 60, 4)            # title block
for y in range(h - 460, h - 60, 80): hspan(y, w - 1260, w - 60)
for _ in range(40):                                   # parts
    x0, y0 = rnd.randrange(100, w - 700), rnd.randrange(100, h - 900)
    box(x0, y0, x0 + rnd.randrange(100, 600), y0 + rnd.randrange(80, 500), rnd.choice((2, 3, 5)))
for _ in range(25):                                   # circles
    cx, cy, r = rnd.randrange(200, w - 200), rnd.randrange(200, h - 700), rnd.randrange(30, 250)
    for y in range(cy - r, cy + r + 1):
        d = r * r - (y - cy) ** 2
        if d < 0: continue
        dx = int(math.sqrt(d))
        inner = int(math.sqrt(max(0, (r - 3) ** 2 - (y - cy) ** 2))) if abs(y - cy) < r - 3 else 0
        hspan(y, cx - dx, cx - inner + 1); hspan(y, cx + inner, cx + dx + 1)
for _ in range(30):                                   # slanted lines
    x0, y0 = rnd.randrange(100, w - 100), rnd.randrange(100, h - 600)
    k = rnd.uniform(-2, 2)
    for y in range(y0, min(h - 100, y0 + rnd.randrange(100, 1200))):
        x = int(x0 + k * (y - y0)); hspan(y, x, x + 3)
for _ in range(300):                                  # lettering
    x0, y0 = rnd.randrange(100, w - 400), rnd.randrange(100, h - 200)
    for c in range(rnd.randrange(3, 12)):
        for y in range(y0, y0 + 40, rnd.choice((4, 8, 10))):
            hspan(y, x0 + c * 30, x0 + c * 30 + rnd.randrange(4, 24))
        hspan(y0 + rnd.randrange(0, 40), x0 + c * 30, x0 + c * 30 + 3)
with open(sys.argv[1], "wb") as f:
    f.write(b"P4\n%d %d\n" % (w, h))
    pad = b"\0" * (-w % 8)
    tr = bytes.maketrans(b"\0\1", b"01")
    for row in rows:
        bits = (bytes(row) + pad).translate(tr)
        f.write(int(bits, 2).to_bytes(len(bits) // 8, "big"))
PY
pnmtotiff -none -miniswhite -rowsperstrip 4680 "$tmp/page.pbm" >"$tmp/page.tif" 2>/dev/null
tiffcp -c g4 -r 4680 "$tmp/page.tif" "$tmp/page4.tif"
raw_strip "$tmp/page4.tif" page.g4
