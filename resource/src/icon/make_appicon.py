#!/usr/bin/env python3
"""Builds resource/icon/appicon.ico from resource/src/icon/appicon.svg.

Each size is rendered by rsvg-convert and stored as a PNG entry of the ICO
file (the format that Windows Vista introduced and Qt's ICO reader accepts).
Run it again after changing the drawing, and commit both files.
"""
import pathlib
import struct
import subprocess

SIZES = [16, 24, 32, 48, 64, 128, 256]
here = pathlib.Path(__file__).resolve().parent
svg = here / "appicon.svg"
out = here.parent.parent / "icon" / "appicon.ico"

images = [subprocess.run(["rsvg-convert", "-w", str(s), "-h", str(s), "-f", "png", str(svg)],
                         check=True, capture_output=True).stdout for s in SIZES]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for size, png in zip(SIZES, images):
    dim = 0 if size >= 256 else size  # 0 stands for 256
    entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
out.write_bytes(header + entries + b"".join(images))
print(f"wrote {out} ({out.stat().st_size} bytes)")
