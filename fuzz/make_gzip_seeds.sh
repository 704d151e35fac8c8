#!/usr/bin/env bash
# Makes the seeds of gzip_fuzz: compressed sitemaps as the gzip command line
# and Python's gzip module write them (with and without a name and a time in
# the header, at several levels, of one and of two members, an empty one, a
# stored one and one with a comment and an extra field) and a plain sitemap.
# Writes fuzz/seeds/gzip_fuzz/, emptied first; the seeds are committed, so
# this runs only to renew them. Usage: fuzz/make_gzip_seeds.sh
set -euo pipefail
seeds="$(cd "$(dirname "$0")" && pwd)/seeds/gzip_fuzz"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$seeds" && mkdir -p "$seeds"

cd "$work"
{ printf '<?xml version="1.0" encoding="UTF-8"?>\n'
  printf '<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n'
  for i in 1 2 3 4 5 6; do
    printf '  <url><loc>https://example.com/blog/post-%s.html</loc><lastmod>2025-0%s-01</lastmod></url>\n' "$i" "$i"
  done
  printf '</urlset>\n'; } >sitemap.xml

cp sitemap.xml "$seeds/plain-sitemap.xml"
gzip -n -c sitemap.xml >"$seeds/gzip-no-name.xml.gz"
gzip -9 -c sitemap.xml >"$seeds/gzip-best-with-time.xml.gz"
gzip -1 -k -S .gz sitemap.xml && mv sitemap.xml.gz "$seeds/gzip-fast-with-name.xml.gz"
{ head -c 120 sitemap.xml | gzip -n; tail -c +121 sitemap.xml | gzip -n; } >"$seeds/two-members.xml.gz"
: | gzip -n >"$seeds/empty.gz"
python3 - "$seeds" <<'PYTHON'
import gzip, struct, sys, zlib
seeds = sys.argv[1]
data = open("sitemap.xml", "rb").read()
open(f"{seeds}/python-level-0.xml.gz", "wb").write(gzip.compress(data, compresslevel=0, mtime=1700000000))
# FEXTRA and FCOMMENT, which gzip -d passes over.
body = zlib.compressobj(6, zlib.DEFLATED, -15)
deflated = body.compress(data) + body.flush()
extra = b"QM\x04\x00test"
header = b"\x1f\x8b\x08" + bytes([0x04 | 0x10]) + struct.pack("<I", 0) + b"\x00\x03"
header += struct.pack("<H", len(extra)) + extra + b"a comment\x00"
trailer = struct.pack("<II", zlib.crc32(data), len(data) & 0xffffffff)
open(f"{seeds}/extra-and-comment.xml.gz", "wb").write(header + deflated + trailer)
PYTHON
echo "gzip_fuzz: $(ls "$seeds" | wc -l) seeds, $(du -sb "$seeds" | cut -f1) bytes"
