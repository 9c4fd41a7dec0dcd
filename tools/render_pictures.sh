#!/bin/sh
# Renders the program's pictures from their SVG sources under tools/art/ and
# writes the committed PNGs: the logo and the maker's emblem at 192 x 192
# (embedded in every page and in every phone game file, so kept small), and
# the logo at the application icon's sizes. Icon sizes of 32 px and below use
# a simplified drawing that stays legible at a few pixels.
#
# For developers only; the build uses the committed PNGs. Needs rsvg-convert
# (Debian package librsvg2-bin), optipng and pngquant. The icon's PNGs are kept
# 8-bit RGBA (icotool builds its 32-bit entries from them); the two pictures in
# the pages are reduced to a palette of at most 256 colours with transparency,
# which halves them with no difference to see, since every phone game file
# carries both and must stay under 100 kB. Every PNG is stripped of metadata.
set -eu

cd "$(dirname "$0")/.."

for tool in rsvg-convert optipng pngquant file; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "render_pictures: $tool is missing (apt-get install librsvg2-bin optipng pngquant file)" >&2
        exit 1
    }
done

# a half-written picture never stays behind
tmp=""
trap 'rm -f "$tmp"' EXIT

# render SRC SIZE OUT: draws SRC at SIZE x SIZE, optimises it losslessly and
# checks that the result is a SIZE x SIZE 8-bit RGBA PNG.
render() {
    src=$1 size=$2 out=$3
    tmp="$out.tmp.png"
    rsvg-convert --width "$size" --height "$size" --format png "$src" --output "$tmp"
    optipng -quiet -o7 -nc -nb -strip all "$tmp"
    mv "$tmp" "$out"
    tmp=""
    case "$(file -b "$out")" in
        "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
        *) echo "render_pictures: $out is not a $size x $size RGBA PNG" >&2; exit 1 ;;
    esac
    printf '%-22s %4s px %7s bytes\n' "$out" "$size" "$(wc -c < "$out" | tr -d ' ')"
}

# palette OUT: reduces a rendered page picture to a palette PNG in place.
palette() {
    out=$1
    tmp="$out.tmp.png"
    pngquant --quality=80-98 --speed 1 --strip --force --output "$tmp" "$out"
    mv "$tmp" "$out"
    tmp=""
    printf '%-22s %7s bytes with a palette\n' "$out" "$(wc -c < "$out" | tr -d ' ')"
}

mkdir -p web/icon
render tools/art/logo.svg 192 web/logo.png
render tools/art/emblem.svg 192 web/emblem.png
palette web/logo.png
palette web/emblem.png
for size in 16 24 32; do
    render tools/art/logo-small.svg "$size" "web/icon/logo-$size.png"
done
for size in 48 64 256; do
    render tools/art/logo.svg "$size" "web/icon/logo-$size.png"
done
