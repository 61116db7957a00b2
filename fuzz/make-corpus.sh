#!/usr/bin/env bash
# Writes the seed inputs of every fuzz target into fuzz/corpus/TARGET/, one short file each: the
# cases the unit tests know, in each target's input format (see the comment at the top of each
# target). Run by hand after a format changes; tools/fuzz.sh only reads the seeds. The inputs a
# fuzzer failed on, fuzz/corpus/TARGET/regress-*, are kept as they are.
set -euo pipefail
CORPUS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/corpus"

# seed TARGET NAME FORMAT [ARG...]: the file's bytes, as printf writes them.
seed() {
  local target="$1" name="$2"
  shift 2
  mkdir -p "$CORPUS/$target"
  # shellcheck disable=SC2059 # the format is the seed
  printf "$@" >"$CORPUS/$target/$name"
}

# utf16 TARGET NAME TEXT [PREFIX]: the text in UTF-16, lowest byte first, after PREFIX's bytes.
utf16() {
  local target="$1" name="$2" text="$3" prefix="${4:-}"
  mkdir -p "$CORPUS/$target"
  {
    # shellcheck disable=SC2059
    printf "$prefix"
    printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE
  } >"$CORPUS/$target/$name"
}

# Every seed is written anew, but the inputs a fuzzer once failed on (regress-*), which are kept.
[ -d "$CORPUS" ] && find "$CORPUS" -type f ! -name 'regress-*' -delete

# listing_build: options (1 hide, 2 numbers, 4 groups, 8 fold, 16 keep the list), start, filter,
# names.
twelve='f01\x00f02\x00f03\x00f04\x00f05\x00f06\x00f07\x00f08\x00f09\x00f10\x00f11\x00f12\x00'
seed listing_build plain '\x00\x00\x00a.txt\x00b.TXT\x00c\x00'
seed listing_build numbered '\x02\x00\x00a.txt\x00b.txt\x00'
seed listing_build groups '\x06\x00\x00'"$twelve"
seed listing_build groups-unnumbered '\x04\x00\x00'"$twelve"
seed listing_build start-five '\x06 5\x00\x00'"$twelve"
seed listing_build start-ten '\x0610\x00\x00a\x00b\x00'
seed listing_build start-blanks-zeros '\x06  007 \x00\x00'"$twelve"
seed listing_build start-negative '\x06-3\x00\x00a\x00b\x00c\x00d\x00e\x00'
seed listing_build start-plus-zero '\x06+0\x00\x00a\x00b\x00'
seed listing_build start-long '\x0699999999999999999999999999999999999999999\x00\x00a\x00b\x00'
seed listing_build start-not-a-number '\x0612a\x00\x00a\x00b\x00'
seed listing_build hide '\x01\x00\x00a.txt\x00b.tar.gz\x00c\x00d.\x00'
seed listing_build hide-numbered '\x03\x00\x00a.txt\x00b.txt\x00'
seed listing_build fold '\x08\x00\x00a.TXT\x00b.txt\x00c.Txt\x00'
seed listing_build filter '\x00\x00.txt\x00a.txt\x00b.doc\x00c.txt.bak\x00'
seed listing_build filter-folded '\x08\x00.txt\x00a.TXT\x00b.doc\x00'
seed listing_build filter-inside '\x02\x00a\x00banana\x00kiwi\x00'
seed listing_build keep-list '\x10\x00\x00a.txt\x00b.doc\x00'
seed listing_build invalid-utf8 '\x03\x00\x00caf\xe9.txt\x00caf\xc3\xa9.txt\x00\xff\xfe\x00'
seed listing_build twins '\x00\x00\x00a\xff.txt\x00a\xfe.txt\x00a\xef\xbf\xbd.txt\x00'
seed listing_build twins-hidden '\x01\x00\x00a.txt\x00a.doc\x00'
seed listing_build line-breaks '\x02\x00\x00a\nb.txt\x00c\rd\x00e\xe2\x80\xa8f\x00g\xc2\x85h\x00'
seed listing_build bidi '\x00\x00\x00rlo\xe2\x80\xaetxt.exe\x00\xe2\x81\xa6x\x00'
seed listing_build dash-in-name '\x02\x00\x00a - b.txt\x00- x\x00-\x00'
seed listing_build accents '\x0f 1\x00\x00\xc3\x89clair.txt\x00\xc3\xa9clair.TXT\x00zebra\x00'
seed listing_build emoji '\x02\x00\x00\xf0\x9f\x98\x80.png\x00a\xf0\x9f\x98\x80\x00'

# tree_lines: options (1 hide, 2 numbers, 4 groups, 8 fold, 16 filter, 32 the folder "/", 64 empty
# parts), filter, relative paths.
seed tree_lines plain '\x00\x00a.txt\x00sub/b.txt\x00sub/deeper/c.txt\x00z/d\x00'
seed tree_lines numbered-groups '\x06\x00a\x00s/b\x00s/c\x00s/d\x00t/e\x00t/u/f\x00t/u/g\x00h\x00i\x00j\x00k\x00l\x00'
seed tree_lines hide-dotted-folders '\x01\x00v1.2/notes.txt\x00v1.2/README\x00a.b/c.d/e\x00dir.tar/x.tar.gz\x00.bashrc\x00x/.profile\x00'
seed tree_lines filter-own-name '\x10.txt\x00x.txt/readme.md\x00x.txt/a.txt\x00b.txt\x00notes.txt.d/c\x00'
seed tree_lines filter-folded '\x18.txt\x00DIR.TXT/A.TXT\x00DIR.TXT/b.doc\x00'
seed tree_lines twins '\x00\x00caf\xe9/a\x00caf\xff/a\x00caf\xef\xbf\xbd/a\x00d/x\xe9\x00d/x\xfe\x00'
seed tree_lines twins-hidden '\x01\x00sub/a.txt\x00sub/a.md\x00sub/a\x00a.txt\x00'
seed tree_lines root-folder '\x22\x00a\x00b/c\x00'
seed tree_lines empty-parts '\x40\x00a\x00b/c\x00d/e/f\x00'
seed tree_lines odd-paths '\x00\x00//a//b\x00./c/../d\x00..\x00.\x00'
seed tree_lines line-breaks '\x02\x00a\nb/c\rd\x00\xe2\x80\xaex/y\x00'
seed tree_lines dashes '\x03\x00a - b/c - d.txt\x00- /x\x00'

# name_order: names.
seed name_order cases 'readme\x00Readme\x00README\x00ReadMe\x00'
seed name_order accents 'zebra.txt\x00\xc3\xa9clair.txt\x00Eclair.txt\x00ebano.txt\x00\xc3\x96lma\xc3\x9f.txt\x00olio.txt\x00'
seed name_order sharp-s 'strasse.txt\x00Strasze.txt\x00Stra\xc3\x9fe.txt\x00Strasse.txt\x00Strase.txt\x00'
# shellcheck disable=SC2016 # a name with a dollar sign
seed name_order punctuation 'a\x009nine\x000zero\x00~tilde\x00#hash\x00@at\x00(paren)\x00-dash\x00_low\x00Z\x00$dollar\x00'
seed name_order blanks 'name.txt\x00name.\x00name\x00 lead.txt\x00  two.txt\x00a b\x00ab\x00'
seed name_order invalid 'cag.txt\x00caf\xef\xbf\xbd.txt\x00caf\xc3\xa9.txt\x00caf\xe9.txt\x00cafe.txt\x00'
seed name_order scripts '\xd1\x8f\xd0\xb1\x00\xcf\x89mega\x00zeta\x00\xce\xa9mega\x00\xc3\x81baco\x00abaco\x00'
seed name_order long-shared 'photo_2023_0002.jpg\x00Photo_2023_0001.JPG\x00photo_2023_000\xc3\xa9.jpg\x00photo_2023_\x00'
seed name_order controls 'a\tb\x00a\nb\x00a b\x00a\x7fb\x00'
seed name_order duplicates 'same\x00same\x00Same\x00'

# caret_line: numbering, folder, line, start text.
seed caret_line plain '\x00/home/anna\x00a.txt\x00'
seed caret_line numbered '\x01/home/anna\x001 - a.txt\x001'
seed caret_line numbered-root '\x01/\x0012 - a - b.txt\x00 12 '
seed caret_line no-dash '\x01/home\x00abc\x00'
seed caret_line empty-line '\x01/home\x00\x00-5'
seed caret_line folder-slash '\x00/home/\x00a\x00'
seed caret_line negative '\x01/x\x00-3 - a\x00-3'
seed caret_line dash-only '\x01/x\x00- \x00+0'
seed caret_line invalid '\x00/caf\xe9\x00\xff\x00'
seed caret_line long-number '\x01/x\x0099999999999999999999 - z\x0099999999999999999999'

# line_info: flags (1 UTF-16, 2 selection), anchor and caret (two bytes each), code (four), text.
seed line_info empty '\x00\x00\x00\x00\x00\x03\x00\x00\x00'
seed line_info listing '\x00\x00\x00\x0c\x00\x08\x00\x00\x001 - a.txt\r\n2 - b.txt\r\n'
seed line_info last-line '\x00\x00\x00\x1e\x00\x03\x00\x00\x00a\r\nb\r\nc'
seed line_info lone-breaks '\x00\x00\x00\x04\x00\x05\x00\x00\x00a\rb\nc\r\r\nd'
seed line_info between-cr-lf '\x00\x00\x00\x02\x00\x06\x00\x00\x00a\r\nb'
seed line_info selection '\x02\x01\x00\x09\x00\x08\x00\x00\x00uno\r\ndue\r\ntre'
seed line_info accents '\x00\x00\x00\x03\x00\x06\x00\x00\x00caff\xc3\xa8\r\n\xc3\xa9'
seed line_info emoji '\x00\x00\x00\x02\x00\x04\x00\x00\x00a\xf0\x9f\x98\x80b\r\nc'
seed line_info other-code '\x00\x00\x00\x00\x00\x09\x00\x00\x00abc'
seed line_info negative-code '\x00\x00\x00\x00\x00\xff\xff\xff\xffabc'
seed line_info groups '\x00\x00\x00\x30\x00\x07\x00\x00\x00f1\r\nf2\r\n\r\nf3\r\n'
utf16 line_info lone-surrogates 'a' '\x01\x00\x00\x02\x00\x08\x00\x00\x00\x00\xd8\x00\xdc\x3d\xd8'
utf16 line_info utf16-listing "$(printf '1 - \xc3\xa8\r\n2 - b\r\n')" '\x01\x00\x00\x07\x00\x08\x00\x00\x00'

# text_units: UTF-16 text.
utf16 text_units words 'caffè latte'
utf16 text_units punctuation 'caffè, latte.'
utf16 text_units sentences 'Uno. Due.'
utf16 text_units lines "$(printf 'uno\r\ndue\r\n\r\n')"
utf16 text_units lone-breaks "$(printf 'a\rb\nc')"
utf16 text_units trailing-blanks 'uno  '
utf16 text_units combining "$(printf 'caffe\xcc\x80!')"
utf16 text_units emoji "$(printf 'a\xf0\x9f\x98\x80b')"
utf16 text_units emoji-devanagari "$(printf '\xf0\x9f\x98\x80\xe0\xa4\x95')"
utf16 text_units thai "$(printf '\xe0\xb8\x81\xe0\xb8\xb2\xe0\xb8\xa3')"
utf16 text_units paragraph-separator "$(printf 'a\xe2\x80\xa9b\xe2\x80\xa8c')"
utf16 text_units quotes "$(printf 'Perch\xc3\xa9? \xc2\xabs\xc3\xac\xc2\xbb')"
seed text_units lone-high 'a\x00\x00\xd8b\x00'
seed text_units lone-low '\x00\xdc\x00\xdc'
seed text_units reversed-pair '\x00\xdc\x00\xd8'

# names_rename: place, characters removed, flags (1 UTF-16 insert), source, NUL, inserted text.
seed names_rename unchanged '\x00\x00\x00caf\xe9.txt\x00'
seed names_rename extension '\x05\x03\x00caf\xe9.txt\x00doc'
seed names_rename append '\xff\x00\x00a.txt\x00.bak'
seed names_rename prepend '\x00\x00\x00a.txt\x00new '
seed names_rename middle-invalid '\x01\x01\x00a\xffb\xfec\x00x'
seed names_rename accents '\x03\x02\x00caff\xc3\xa8.txt\x00e'
seed names_rename controls '\x00\x00\x00a\x01b\x1b[31m\x00'
seed names_rename bidi '\x03\x01\x00rlo\xe2\x80\xaetxt.exe\x00'
seed names_rename emoji '\x01\x00\x00a\xf0\x9f\x98\x80b\x00\xf0\x9f\x98\x81'
seed names_rename truncated '\x00\x00\x00a\xe2\x82\x00'
seed names_rename overlong '\x00\x00\x00\xc0\xaf\xe0\x80\xaf\x00'
seed names_rename surrogate-bytes '\x00\x00\x00\xed\xa0\x80\x00'
seed names_rename insert-utf16 '\x02\x00\x01ab\x00\x00\xd8'
seed names_rename path '\x09\x00\x00/home/a/b\xff.txt\x00/c'

# command_line: the arguments, the program's first.
seed command_line none 'dravina-files'
seed command_line folder 'dravina-files\x00cartella'
seed command_line sub-folder 'dravina-files\x00./cartella/../cartella/sotto/'
seed command_line absolute 'dravina-files\x00/'
seed command_line parent 'dravina-files\x00../..'
seed command_line missing 'dravina-files\x00manca'
seed command_line file 'dravina-files\x00file.txt'
seed command_line closed 'dravina-files\x00chiusa'
seed command_line two-folders 'dravina-files\x00cartella\x00chiusa'
seed command_line after-dashes 'dravina-files\x00--\x00-h'
seed command_line help '/usr/bin/dravina-files\x00--help'
seed command_line short-help 'dravina-files\x00-h\x00cartella'
seed command_line version 'dravina-files\x00--version'
seed command_line compact 'dravina-files\x00-hv'
seed command_line unknown 'dravina-files\x00--nonsense'
seed command_line unknown-short 'dravina-files\x00-x'
seed command_line value 'dravina-files\x00--help=1'
seed command_line escape 'dravina-files\x00--\x1b[31m'
seed command_line invalid-program '\xff/\x1b]0;x\x07'
seed command_line invalid-folder 'dravina-files\x00caf\xe9'
seed command_line utf8-option 'dravina-files\x00--caf\xc3\xa9'
seed command_line empty-argument 'dravina-files\x00'

# settings_file: the folder's length, the folder, the file.
store='[Settaggio]\nNascondi%%20le%%20estensioni=1\nNumera%%20i%%20files=1\nGruppi%%20di%%2010=0\nEstensioni%%20Minuscolo%%3D%%20Maiuscolo=2\n'
seed settings_file valid "\x04/tmp$store"'Drive=/\nPath=/tmp\n'
seed settings_file other-drive "\x00${store}"'Drive=/media/chiavetta [CHIAVETTA]\nPath=/media/chiavetta\n'
seed settings_file unknown-drive "\x00${store}"'Drive=Z:\n'
seed settings_file path-bytes "\x03/\xff\xfe${store}"'Drive=/\nPathBytes=/caf%%E9\n'
seed settings_file both-paths "\x00${store}"'Drive=/\nPath=/a\nPathBytes=/b%%FF\n'
seed settings_file value-three '\x00[Settaggio]\nNumera%%20i%%20files=3\n'
seed settings_file value-negative '\x00[Settaggio]\nNascondi%%20le%%20estensioni=-1\n'
seed settings_file value-large '\x00[Settaggio]\nNascondi%%20le%%20estensioni=32768\n'
seed settings_file value-blanks '\x00[Settaggio]\nGruppi%%20di%%2010=" 1 "\n'
seed settings_file value-text '\x00[Settaggio]\nGruppi%%20di%%2010=uno\n'
seed settings_file value-list '\x00[Settaggio]\nGruppi%%20di%%2010=1, 2\nDrive=/, /\n'
seed settings_file value-variant '\x00[Settaggio]\nDrive=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\nPath=@ByteArray(/x)\n'
seed settings_file escapes '\x00[Settaggio]\nPath="/a\\\\b\\tc\\x20ac"\n'
seed settings_file no-group '\x00Drive=/\nPath=/\n'
seed settings_file other-group '\x00[General]\nx=1\n[Settaggio]\nDrive=/\n'
seed settings_file broken-group '\x00[Settaggio\nDrive=/\n'
seed settings_file no-equals '\x00[Settaggio]\nDrive\n'
seed settings_file comments '\x00; a comment\n[Settaggio]\n# another\nDrive=/\n'
seed settings_file crlf '\x00[Settaggio]\r\nDrive=/\r\nPath=/tmp\r\n'
seed settings_file nul '\x00[Settaggio]\nPath=/a\x00b\n'
seed settings_file invalid-utf8 '\x00[Settaggio]\nPath=/caf\xe9\n'
seed settings_file empty '\x00'
seed settings_file empty-path '\x00[Settaggio]\nPath=\n'
seed settings_file long-path '\x20/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r\n'

# saved_listing: options (1 a fixed folder, 2 every third file gone, 4 numbered lines whole, 8 the
# written CSV's files in a tree, 16 rows ended by LF, 32 no byte-order mark, 64 filter, 128 folded
# case), then the file; split at NUL bytes, the fields of a CSV and the names of files.
header='\xef\xbb\xbfPercorso;Nome;Estensione;Byte;Modificato;Attributi\r\n'
seed saved_listing plain '\x00a.txt\r\nb.TXT\r\ncaff\xc3\xa8.txt\r\nzz nuovo.txt\r\n'
seed saved_listing numbered '\x001 - f01\r\n2 - f02\r\n3 - f03\r\n4 - f04\r\n5 - f05\r\n6 - f06\r\n7 - f07\r\n8 - f08\r\n9 - f09\r\n10 - f10\r\n\r\n11 - f11\r\n12 - f12\r\n'
seed saved_listing numbered-from-minus '\x04-2 - a.txt\n-1 - b.txt\n0 - c.txt\n1 - 1 - a.txt\n'
seed saved_listing numbers-not-in-turn '\x001 - a\r\n02 - b\r\n3 - c\r\n'
seed saved_listing twins '\x00a\x7fb\r\na\xef\xbf\xbdb\r\nc.txt\r\n'
seed saved_listing paths '\x02a.txt\r\nsub/c.txt\r\nsub/deeper/d\r\nsub/deeper/e.txt\r\n'
seed saved_listing csv "\x00${header}"'a.txt;a.txt;txt;12;2026-12-14T08:49:51+01:00;\r\n"sub/x;""y""\r\nz.txt";"x;""y""\r\nz.txt";txt;0;2026-01-01T00:00:00Z;nascosto, sola lettura\r\nsub/c.txt;c.txt;txt;;;\r\n'
seed saved_listing csv-lf-fraction '\x12Percorso;Nome;Estensione;Byte;Modificato;Attributi\nb.TXT;b.TXT;TXT;5;2024-02-29T23:59:60,25-03:30;sistema\n\na.txt;a.txt;txt;7;0001-01-01T00:00:00.Z;\n'
seed saved_listing csv-open-quote "\x00${header}"'"a.txt;a.txt;txt;1;2026-01-01T00:00:00Z;\r\n'
seed saved_listing not-a-listing '\x00\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00>\x00'
seed saved_listing not-utf8 '\x01caf\xe9.txt\r\n'
seed saved_listing control '\x00a.txt\r\nb\x1b[31m.txt\r\n'
seed saved_listing fields '\x68a;b\x00"quoted"\x00x\ny\x00\r\x00sub/c.txt\x00c\xff\x00txt\x00\x00/lead\x002026-12-14T08:49:51+01:00\x00'
seed saved_listing iso-times '\x002026-12-14T08:49:51+01:00\x001970-01-01T00:00:00Z\x000000-02-30T12:00:00.999-23:59\x009999-12-31T23:59:59+00:00\x002026-13-01T00:00:00Z'
