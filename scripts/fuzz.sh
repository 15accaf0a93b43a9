#!/usr/bin/env bash
# Builds the libFuzzer entry points of tests/fuzz with clang (AddressSanitizer + UBSan)
# in build-fuzz/, seeds each from the data bundle and runs each for a while, as many
# at a time as there are processors (VELMORA_JOBS sets another number).
#
#   scripts/fuzz.sh [SECONDS [BUNDLE [TARGET...]]]
#
# SECONDS per target (default 30), BUNDLE the generated bundle (default build/bundle),
# TARGETs the entry points to run (default all: each tests/fuzz/<TARGET>Fuzz.cpp). Seeds go to
# build-fuzz/seeds/<target>, what the fuzzer learns to build-fuzz/corpus/<target> (kept
# between runs, never in git). A crash, a sanitizer report or a broken property fails
# the script, with the fuzzer's output and the input that did it in build-fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
bundle="$(cd "${2:-$root/build/bundle}" && pwd)"
shift $(($# > 2 ? 2 : $#))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/*Fuzz.cpp; do
    name="${f##*/}"
    targets+=("${name%Fuzz.cpp}")
  done
fi
# VELMORA_FUZZ_BUILD_DIR: a tree already configured with VELMORA_FUZZ=ON (the test
# script's sanitizer tree) to build the entry points in, instead of build-fuzz/.
out="${VELMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${VELMORA_JOBS:-$(nproc)}"

[ -n "${VELMORA_FUZZ_BUILD_DIR:-}" ] || cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF \
  -DVELMORA_BENCH=OFF -DVELMORA_HOST_TOOLS=OFF -DVELMORA_BUNDLE_DIR="$bundle" >/dev/null
cmake --build "$out" -j"$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

# ---- seeds: the bundle's own files of each kind, cut small where they are large
seeds="$out/seeds"
rm -rf "$seeds"
seed() {  # seed TARGET FILE... : copies the files that exist
  mkdir -p "$seeds/$1"
  local target="$1"
  shift
  for f in "$@"; do if [ -f "$f" ]; then cp "$f" "$seeds/$target/"; fi; done
}
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
mkdir -p "$seeds/ZoneBlob" "$seeds/ZoneFile"
if [ -f "$bundle/zoneData0.bin" ]; then
  at=0
  for face in 0 1 2 3; do  # the first faces' blobs, and a file of the first face alone
    len=$(u32 "$bundle/zoneData0.bin" "$at")
    dd if="$bundle/zoneData0.bin" of="$seeds/ZoneBlob/face$face" bs=65536 iflag=skip_bytes,count_bytes \
      skip=$((at + 8)) count="$len" status=none
    if [ "$face" -eq 0 ]; then head -c $((8 + len)) "$bundle/zoneData0.bin" >"$seeds/ZoneFile/oneFace"; fi
    at=$((at + 8 + len))
  done
fi
# The system's own zone files (the bundle has none): daylight saving north and south, a
# half-hour saving, a negative one, none at all.
zoneinfo=/usr/share/zoneinfo
seed SystemZoneFiles "$zoneinfo"/Europe/Paris "$zoneinfo"/Australia/Lord_Howe "$zoneinfo"/Europe/Dublin \
  "$zoneinfo"/Asia/Kolkata "$zoneinfo"/UTC
seed XmlPropertyList "$bundle"/MapAppearanceCatalogue.xml "$bundle"/planetsEmptyCatalog.xml \
  "$bundle"/cometsUpdateReport.xml "$bundle"/seasGraphicsData.xml "$bundle"/artworkOri.xml
seed BinaryPropertyList "$bundle"/constellation_text_compact.bin
seed UserDefaults "$bundle"/MapAppearanceCatalogue.xml "$bundle"/planetsEmptyCatalog.xml
mkdir -p "$seeds/RecordFiles"
for f in meteors_search.bin touched_search.bin deepsky_search.bin stars_search.bin moonElementIndexes.bin \
  moonElementsDescriptions.bin cometsDataV2.bin asteroids.bin asteroidsIndex.bin galaxiesClustersList.bin \
  lbnIndex.bin doubleStarsAdditions.bin bestObjects_search.bin satellitesElements.bin; do
  if [ -f "$bundle/$f" ]; then head -c 2048 "$bundle/$f" >"$seeds/RecordFiles/$f"; fi
done
seed RecordFiles "$bundle"/neighborhoodStars.bin  # whole: a table is refused unless complete
if [ -f "$bundle/fontArialCharactersMap.pvr" ]; then
  head -c 4096 "$bundle/fontArialCharactersMap.pvr" >"$seeds/RecordFiles/pvr"
fi
mkdir -p "$seeds/TwoLineElements"
if [ -f "$bundle/satellitesElements.bin" ]; then
  n=0
  strings -n 69 "$bundle/satellitesElements.bin" | sed -n '1,16p' | while read -r line1 && read -r line2; do
    printf '\001SATELLITE %d\n%s\n%s\n' "$n" "$line1" "$line2" >"$seeds/TwoLineElements/set$n"
    n=$((n + 1))
  done
fi
seed Theme "$bundle"/*MapAppearance.bin
seed ConstellationFiles "$bundle"/boundaryOri.bin "$bundle"/boundaryUMa.bin "$bundle"/artworkOri.xml \
  "$bundle"/artworkSer.xml
seed CharacterMap "$bundle"/fontArialCharactersMap_dynamic.plist
mkdir -p "$seeds/PlaceList"
if [ -f "$bundle/latLon.xml" ]; then  # the first 20 places of the list (12 lines each)
  { head -n $((5 + 12 * 20)) "$bundle/latLon.xml"; printf '\t\t</array>\n\t</dict>\n</plist>\n'; } \
    >"$seeds/PlaceList/latLon.xml"
fi
# The bundle holds no server answer: one of each kind, as the servers write them.
mkdir -p "$seeds/ContentServerAnswer" "$seeds/SimbadAnswer"
cat >"$seeds/ContentServerAnswer/conditions.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Latitude</key><real>48.85</real><key>Longitude</key><real>2.35</real>
<key>weather</key><array><dict><key>timestamp</key><integer>1773964800</integer><key>rain</key><integer>0</integer>
<key>snow</key><integer>0</integer><key>clouds</key><integer>1</integer></dict></array>
<key>lightPollution</key><dict><key>bortleScale</key><real>4.5</real><key>magarcsec</key><real>21.1</real>
<key>mcdm2</key><real>0.6</real></dict></dict></plist>
XML
cat >"$seeds/ContentServerAnswer/vicinity.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Latitude</key><real>48.85</real><key>Longitude</key><real>2.35</real>
<key>Cities</key><array><dict><key>Name</key><string>Lumen</string><key>Distance</key><real>12.5</real>
<key>Azimuth</key><real>135</real><key>Luminosity</key><real>6000</real></dict></array></dict></plist>
XML
{
  printf 'C.D.S.  -  SIMBAD4\n\n::data'
  printf ':%.0s' $(seq 74)
  printf '\n\nM  31;G;G;Galaxy;~;SA(s)b;10.5;11.5;10.68470833;+41.26875000;14.5;15.5;16.5;17.5;18.5;19.5;~;-1.2;'
  printf '0.0130;-300;U=4.86 (mag):B=4.36 (mag):V=3.44 (mag):;199.53;~;M 31\nNGC 224\n~ x\n;~;~\n'
} >"$seeds/SimbadAnswer/m31.txt"
# Answer bodies through the transfer layer: byte 0 the encoding (0 none, 1 gzip, 2
# deflate; +4: the rest is sent as it is; +8 a stream made here cut to k/8 of it, +16
# followed by a copy of itself, +24 followed by k + 1 bytes of the payload; +32 k), bytes
# 1-2 the bound less one, byte 3 the repeats less one, then the payload (see the entry point).
mkdir -p "$seeds/CompressedAnswer"
printf '\001\020\000\000hello, sky' >"$seeds/CompressedAnswer/gzipFits"
{ printf '\001\000\377\377'; head -c 64 /dev/zero; } >"$seeds/CompressedAnswer/gzipInflatesBeyond"
printf '\002\004\000\017abcdefghijklmnop' >"$seeds/CompressedAnswer/deflateRepeated"
printf '\000\000\017\0000123456789abcdefXYZ' >"$seeds/CompressedAnswer/plainBeyond"
{ printf '\005\000\377\000'; head -c 100000 /dev/zero | gzip -9 -c; } >"$seeds/CompressedAnswer/gzipStreamAsItIs"
{ printf '\005\377\377\000'; head -c 50000 /dev/zero | gzip -9 -c | head -c -4; } >"$seeds/CompressedAnswer/gzipCutInItsTrailer"
printf '\311\020\000\007hello, sky; comets and asteroids' >"$seeds/CompressedAnswer/gzipCutAt6Of8"
printf '\021\020\000\003hello, sky' >"$seeds/CompressedAnswer/gzipTwoMembers"
printf '\172\020\000\003hello, sky' >"$seeds/CompressedAnswer/deflateGoingOnAfterItsEnd"
# Raw answers through the transfer layer: byte 0 bit 0 clear, an answer as it is (bit 1: a
# bound of 4096 bytes on the body), bytes 1-2 the middle part's repeats less one, bytes 3-4
# the first and middle parts' lengths, then the parts; bit 0 set, a recipe: bit 1 interim
# answers with the header fields, bit 2 a bound of half the body; bytes 1-2 header fields and
# their values' length (squared, doubled), 3 interim answers, 4 the chunk size less one, 5 a
# long extension's length (squared, times 8) at chunk 6, 7-8 trailer lines and their values'
# length (squared), 9 the payload's repeats less one, then the payload (see the entry point).
mkdir -p "$seeds/RawAnswer"
raw() {  # raw NAME FLAGS REPEATS FIRST MIDDLE LAST: an answer as it is
  local name=$1 flags=$2 repeats=$3 first=$4 middle=$5 last=$6
  { printf "\\$(printf '%03o' "$flags")\\$(printf '%03o' $((repeats >> 8)))\\$(printf '%03o' $((repeats & 255)))"
    printf "\\$(printf '%03o' ${#first})\\$(printf '%03o' ${#middle})"
    printf '%s%s%s' "$first" "$middle" "$last"; } >"$seeds/RawAnswer/$name"
}
raw plain 0 0 $'HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n' 'hello, sky' ''
raw trailersForever 0 65535 $'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n' \
  $'X-Trailer: v\r\n' $'\r\n'
raw extensionForever 2 65535 $'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;' 'eeee' $'\r\nx\r\n0\r\n\r\n'
raw headerLinesForever 0 65535 $'HTTP/1.1 200 OK\r\n' $'X-Header: v\r\n' $'Content-Length: 2\r\n\r\nok'
raw interimForever 0 20000 '' $'HTTP/1.1 103 Early Hints\r\nLink: </sky.css>\r\n\r\n' \
  $'HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok'
raw smallChunks 2 2000 $'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n' $'3;n=1\r\nabc\r\n' $'0\r\n\r\n'
printf '\001\012\040\002\006\000\000\004\010\017comets and asteroids' >"$seeds/RawAnswer/recipeFits"
printf '\003\200\020\020\000\205\000\000\000\000stars' >"$seeds/RawAnswer/recipeLongExtension"
printf '\005\001\345\000\377\000\000\377\020\003hello, sky' >"$seeds/RawAnswer/recipeLongLineAndTrailers"

# The photo cache's files (the bundle has none): a cache list of two records (41-byte
# hash, 11-byte time stamp), a position record (six floats of the box, the hash, padding),
# an identifier record (a number, the hash, padding) and a coverage trace with one mark.
field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }  # field TEXT BYTES: TEXT, NUL-padded
mkdir -p "$seeds/PhotoCacheFiles"
{ field a1b2c3 41; field 1773964800 11; field Z9y8X7 41; field 1773964801 11; } >"$seeds/PhotoCacheFiles/cacheList"
{ printf '\000\000\200\277\000\000\200\277\000\000\200\277\000\000\200\077\000\000\200\077\000\000\200\077'
  field a1b2c3 44; } >"$seeds/PhotoCacheFiles/positionIndex"
{ printf '\052\000\000\000'; field a1b2c3 44; } >"$seeds/PhotoCacheFiles/messierIndex"
{ head -c 1000 /dev/zero; printf '\001'; head -c 34337 /dev/zero; } >"$seeds/PhotoCacheFiles/trace"
# Stories: the bundle's descriptors, section lists and animation descriptors.
stories=("$bundle"/velmoraSampleStories/* "$bundle"/velmoraMediaTutorialStories/*)
mkdir -p "$seeds/StoryDescriptor" "$seeds/StorySection" "$seeds/StoryAnimation"
for story in "${stories[@]}"; do
  [ -d "$story" ] || continue
  name="${story##*/}"
  if [ -f "$story/productDescription.xml" ]; then cp "$story/productDescription.xml" "$seeds/StoryDescriptor/$name.xml"; fi
  for f in "$story"/*.plist; do
    [ -f "$f" ] || continue
    # A section list holds "paragraphs"; any other list of a story is an animation.
    if grep -q '<key>paragraphs</key>' "$f"; then kind=StorySection; else kind=StoryAnimation; fi
    cp "$f" "$seeds/$kind/$name-${f##*/}"
  done
done
# A property list with a dictionary body, as the seeds below write them.
plist() { printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">%s</plist>\n' "$1"; }
# Mount replies: the command set's index, the operation and read size, then the replies
# each command set gives (a setting accepted, a slew started, the date's status text, a
# version, a position, a goto's progress).
mkdir -p "$seeds/MountReplies"
n=0
for index in 0 1 2 3 4 5 6 7 8 9; do
  for reply in '1' '0' '1Updating Planetary Data#                                #' '43Eg#' '#' '1#' '0#' \
    '34AB,12CE#' '10000000,20000000#'; do
    operation=$((n % 8))
    printf "\\$(printf '%03o' "$index")\\$(printf '%03o' $((operation + 8 * (n % 5))))%s%s" "$reply" "$reply" \
      >"$seeds/MountReplies/reply$n"
    n=$((n + 1))
  done
done
# Desktop link frames: a length word and a dictionary, twice.
frame() {  # frame TEXT: the little-endian length of TEXT, then TEXT
  local length=${#1}
  printf "\\$(printf '%03o' $((length & 255)))\\$(printf '%03o' $(((length >> 8) & 255)))\\000\\000%s" "$1"
}
mkdir -p "$seeds/DesktopLinkFrames"
identification="$(plist '<dict><key>identification</key><string>Desktop</string><key>version</key><integer>3</integer></dict>')"
position="$(plist '<dict><key>command</key><string>position</string><key>ra</key><real>1.4</real><key>de</key><real>-0.3</real></dict>')"
{ frame "$identification"; frame "$position"; } >"$seeds/DesktopLinkFrames/twoMessages"
# Stored optics: a telescope, an eyepiece, a camera, a finder and a Barlow lens.
element() {  # element KIND SELECTED KEY VALUE...
  local kind=$1 selected=$2
  shift 2
  printf '<dict><key>kind</key><integer>%s</integer><key>selected</key><%s/>' "$kind" "$selected"
  while [ $# -gt 1 ]; do printf '<key>%s</key><real>%s</real>' "$1" "$2"; shift 2; done
  printf '<key>name</key><string>optic %s</string></dict>' "$kind"
}
mkdir -p "$seeds/StoredOptics"
plist "<array>$(element 2 true focal 1000 aperture 200)$(element 0 true focal 25 field 52)$(element 1 false \
  ccdWidth 22.3 ccdHeight 14.9)$(element 3 false field 5 magnification 8 aperture 50)$(element 5 false \
  magnification 2)</array>" >"$seeds/StoredOptics/train.xml"
# The shop's product lists (as answered, and as kept): an extension package and a story.
product() {  # product ID KIND: a descriptor with two files
  printf '<dict><key>id</key><string>%s</string><key>kind</key><string>%s</string>' "$1" "$2"
  printf '<key>title</key><string>%s</string><key>Version</key><string>2015-03-01T10:00:00+00:00</string>' "$1"
  printf '<key>language</key><string>English</string><key>files</key><array>'
  for f in productDescription.xml data.bin; do
    printf '<dict><key>filename</key><string>%s</string><key>filesize</key><integer>120</integer>' "$f"
    printf '<key>fileURLInBaseRepository</key><string>http://127.0.0.1:9/base/%s</string>' "$f"
    printf '<key>fileURLInCDNRepository</key><string>http://127.0.0.1:9/cdn/%s</string></dict>' "$f"
  done
  printf '</array></dict>'
}
mkdir -p "$seeds/ProductList"
plist "<array>$(product com.velmora.extensions.comets CometsPackage)$(product com.velmora.stories.orion \
  StoryProduct)</array>" >"$seeds/ProductList/twoProducts.xml"
# A story whose files carry the downloader's own names: an update's list of moves (lines
# from the home, where the entry point works, moving the user's file out and a package
# file over it), a staged copy and the transfer's temporary file.
{
  printf '<dict><key>id</key><string>com.velmora.stories.own</string><key>kind</key><string>StoryProduct</string>'
  printf '<key>Version</key><string>2015-03-01T10:00:00+00:00</string><key>files</key><array>'
  for f in productDescription.xml data.bin .update-commit .update.data.bin tempFile.bin; do
    printf '<dict><key>filename</key><string>%s</string><key>filesize</key><integer>120</integer>' "$f"
    if [ "$f" = .update-commit ]; then
      printf '<key>fileURLInBaseRepository</key><string>Documents/notes.txt&#9;Caches/moved.txt\n'
      printf 'Caches/Products/StoriesFolder/com.velmora.stories.own/data.bin&#9;Documents/notes.txt\n</string>'
    else
      printf '<key>fileURLInBaseRepository</key><string>http://127.0.0.1:9/base/%s</string>' "$f"
    fi
    printf '</dict>'
  done
  printf '</array></dict>'
} >"$seeds/ownNames.part"
plist "<array>$(cat "$seeds/ownNames.part")</array>" >"$seeds/ProductList/ownNames.xml"
rm "$seeds/ownNames.part"
mkdir -p "$seeds/ProductListCache"
cp "$seeds/ProductList/twoProducts.xml" "$seeds/ProductListCache/"
# An update's list of moves: bytes 1, 2 and 3 stand for the package's files folder, its
# descriptor folder and a folder beside the home (see the entry point).
mkdir -p "$seeds/UpdateCommitList"
printf '\001/.update.data.bin\t\001/data.bin\n\002/.update.productDescription.xml\t\002/productDescription.xml\n' \
  >"$seeds/UpdateCommitList/update"
printf '\003/victim.txt\t\001/stolen.bin\n\001/data.bin\t\003/victim.txt\n\001/outside/victim.txt\t\001/x\n' \
  >"$seeds/UpdateCommitList/hostile"
printf '\001/.update.link.bin\t\001/link.bin\n../../beside/victim.txt\t../moved\n' >"$seeds/UpdateCommitList/links"
# The bundled stories' descriptors, as the install reads them.
mkdir -p "$seeds/BundledStoryInstall"
cp "$seeds"/StoryDescriptor/*.xml "$seeds/BundledStoryInstall/" 2>/dev/null || true
# A places index of one place (the entry point makes its checksum right).
mkdir -p "$seeds/PlacesIndex"
printf 'VPIX\001\000\000\000\001\000\000\000\026\000\000\000\000\000\000\000\000\000\000\000' \
  >"$seeds/PlacesIndex/onePlace"
printf '\315\314\314\314\314\154\110\100\315\314\314\314\314\314\002\100\000\000\000\000\006\000\000\000' \
  >>"$seeds/PlacesIndex/onePlace"
printf '\011\000\000\000\000\000\000\000Lumen\000FR\000Europe/Paris\000' >>"$seeds/PlacesIndex/onePlace"
# Photo-sharing answers: a photo's descriptor, and an extract's placement.
mkdir -p "$seeds/ShareAnswers"
plist '<dict><key>imageWidth</key><integer>4000</integer><key>imageHeight</key><integer>3000</integer>
<key>fovH</key><real>2.5</real><key>fovV</key><real>1.9</real><key>ra</key><real>83.8</real><key>de</key>
<real>-5.4</real><key>angle</key><real>12</real><key>flippedVertical</key><false/><key>userCredit</key>
<string>Lumen</string></dict>' >"$seeds/ShareAnswers/descriptor.xml"
plist '<dict><key>ra</key><real>83.8</real><key>de</key><real>-5.4</real><key>fovRa</key><real>1.2</real>
<key>fovDe</key><real>1.2</real><key>angle</key><real>12</real><key>credit</key><string>Lumen</string>
<key>jpegData</key><data>/9j/4AAQ</data></dict>' >"$seeds/ShareAnswers/placement.xml"
# Typed angles and place names.
mkdir -p "$seeds/TypedPlace"
n=0
for typed in '33.5 S' '-2.25' '179.5 w' '48,85' 'Lumen' 'Saint-Étienne du Rouvray'; do
  printf '%s' "$typed" >"$seeds/TypedPlace/typed$n"
  n=$((n + 1))
done
# Favourite and recent-object lists.
mkdir -p "$seeds/FavoriteLists"
plist '<array><dict><key>objectKind</key><string>S</string><key>index</key><integer>7</integer><key>name</key>
<string>Betelgeuse</string></dict><dict><key>objectKind</key><string>W</string><key>index</key><integer>3</integer>
<key>locName</key><string>M 42</string></dict></array>' >"$seeds/FavoriteLists/two.xml"
mkdir -p "$seeds/NearbyTownsCache"
cp "$seeds/ContentServerAnswer/vicinity.xml" "$seeds/NearbyTownsCache/"
# Strings tables: the first entries of each of the bundle's tables.
mkdir -p "$seeds/StringsTable"
for f in "$bundle"/en/*.strings.xml; do
  [ -f "$f" ] || continue
  # Whole entries only: a key cut from its text is dropped.
  { head -n 40 "$f" | grep -v '</dict>\|</plist>' | sed '${/<key>/d}'; printf '</dict>\n</plist>\n'; } \
    >"$seeds/StringsTable/${f##*/}"
done
# Pictures: small PNG files of both colour types the bundle holds (RGBA, RGB), and a small JPEG.
seed Pictures "$bundle"/sunSymbol.png "$bundle"/telradIconIpad.png "$bundle"/testTite.png \
  "$bundle"/artwork-triangulum.jpg
# And a header that claims far more than its bytes hold: a JPEG of 16384 x 16384 in 116
# bytes, nothing of its scan after the scan's header.
printf '%b' '\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43\x00\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01' \
  '\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\xff\xc0\x00\x0b\x08\x40\x00\x40\x00\x01\x01\x11\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\x00\x00\x00\x00' >"$seeds/Pictures/largeHeader.jpg"
# The space view's files: the slider's stops, the star field, and the smaller tables whole.
seed SpaceViewFiles "$bundle"/spaceSliderDistancesDescriptors.xml "$bundle"/SpaceStarsPositions.bin \
  "$bundle"/localGroupGalaxies.bin "$bundle"/neighborhoodStars.bin

# ---- runs: $jobs entry points at a time, each for SECONDS; the reports follow in order
findings="$out/findings"
mkdir -p "$findings"
# The entry points that read files write them under TMPDIR: here, one folder per entry
# point, emptied each run; each has its own home too, so that parallel runs never share
# a file (nor touch the user's).
rm -rf "$out/tmp"
run_target() {  # run_target TARGET: writes "<exit status> <seconds>" to findings/TARGET.result
  local t=$1 corpus="$out/corpus/$1" start rc=0
  mkdir -p "$corpus" "$out/tmp/$t/home"
  start=$(date +%s)
  (cd "$findings" && TMPDIR="$out/tmp/$t" VELMORA_HOME="$out/tmp/$t/home" ASAN_OPTIONS=detect_leaks=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$out/fuzz/fuzz_$t" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 -artifact_prefix="$findings/$t-" "$corpus" \
    "$seeds/$t" >"$findings/$t.log" 2>&1) || rc=$?
  echo "$rc $(($(date +%s) - start))" >"$findings/$t.result"
}
running=0
for t in "${targets[@]}"; do
  rm -f "$findings/$t.result"
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait
status=0
for t in "${targets[@]}"; do
  log="$findings/$t.log"
  read -r rc took <"$findings/$t.result" || { rc=1; took="?"; }
  if [ "$rc" = "0" ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $t ran $took s, $runs inputs, nothing found"
  else
    status=1
    echo "fuzz: $t FOUND something after $took s (log $log):"
    grep -E 'ERROR|SUMMARY|property broken|runtime error|Test unit written' "$log" | head -20 || tail -20 "$log"
  fi
done
exit $status
