# A board folder as a FAT hard disk image and back, for the DOS runs on a
# real DOS file system instead of a mounted host folder. Sourced; needs
# mcopy and mkfs.fat (run_dos.sh checks for them).
#
# The image: 16 heads, 63 sectors a track, one primary partition from
# sector 63, FAT16. DOSBox wants
# the geometry told: fat_image_geometry gives it for imgmount's -size.

export MTOOLS_SKIP_CHECK=1
PATH=$PATH:/usr/sbin:/sbin  # mkfs.fat
fat_image_heads=16
fat_image_sectors=63
fat_image_offset=$((63 * 512))

# fat_image_cylinders IMAGE
fat_image_cylinders() {
  echo $(($(stat -c %s "$1") / (fat_image_heads * fat_image_sectors * 512)))
}

# fat_image_geometry IMAGE: "512,63,16,CYLINDERS", imgmount's -size.
fat_image_geometry() {
  echo "512,$fat_image_sectors,$fat_image_heads,$(fat_image_cylinders "$1")"
}

# fat_image_free IMAGE: the bytes free on it.
fat_image_free() {
  mdir -i "$1@@$fat_image_offset" ::/ 2>/dev/null | sed -n 's/^ *\([0-9 ]*\) bytes free.*/\1/p' | tr -d ' '
}

# fat_image_pack BOARD IMAGE [FREE_KB]: BOARD's files and folders on a new
# IMAGE (DOS short names: upper case, as DOS sees them). A file its owner
# may not write (mode 0444) gets the DOS read-only attribute. With FREE_KB
# the image is filled with FILL.$$$ (taken out again by fat_image_unpack)
# until about that many KB are left free.
fat_image_pack() {
  local board=$1 image=$2 free_kb=${3:-}
  local used cylinders sectors
  used=$(du -s --apparent-size -B 1024 "$board" | cut -f1)
  # Room for each file's last cluster, the FATs and what the run writes.
  cylinders=$(( (used * 2 + $(find "$board" | wc -l) * 8 + 4096) / (fat_image_heads * fat_image_sectors / 2) + 1 ))
  [ "$cylinders" -lt 8 ] && cylinders=8
  sectors=$((cylinders * fat_image_heads * fat_image_sectors))
  rm -f "$image"
  truncate -s $((sectors * 512)) "$image"
  # The partition table: bootable, type 06h (FAT16, which DOS also reads
  # for FAT12 in a partition this size), CHS capped at cylinder 1023.
  perl -e '
    my ($image, $sectors, $heads, $per_track) = @ARGV;
    my $chs = sub { my $lba = shift; my $c = int($lba / ($heads * $per_track));
      my $h = int($lba / $per_track) % $heads; my $s = $lba % $per_track + 1; $c = 1023 if $c > 1023;
      pack("CCC", $h, (($c >> 2) & 0xC0) | $s, $c & 0xFF) };
    open my $f, "+<:raw", $image or die "$image: $!";
    seek $f, 446, 0;
    print $f pack("C", 0x80), $chs->($per_track), pack("C", 0x06), $chs->($sectors - 1),
      pack("VV", $per_track, $sectors - $per_track), "\0" x 48, "\x55\xAA";
  ' "$image" "$sectors" "$fat_image_heads" "$fat_image_sectors"
  # FAT16, the hard disk's file system from DOS 3.31 on, its clusters as
  # small as 65,000 of them allow.
  local per_cluster=1
  while [ $((sectors / per_cluster)) -gt 65000 ]; do per_cluster=$((per_cluster * 2)); done
  mkfs.fat -s "$per_cluster" --offset "$fat_image_sectors" -h "$fat_image_sectors" -g "$fat_image_heads/$fat_image_sectors" \
    -F 16 -n DAYROLL "$image" $(((sectors - fat_image_sectors) / 2)) >/dev/null
  local target="$image@@$fat_image_offset" path rel
  (cd "$board" && find . -mindepth 1 -type d | sort) | while read -r path; do
    rel=$(printf '%s' "${path#./}" | tr '[:lower:]' '[:upper:]')
    mmd -i "$target" "::$rel"
  done
  (cd "$board" && find . -type f | sort) | while read -r path; do
    rel=$(printf '%s' "${path#./}" | tr '[:lower:]' '[:upper:]')
    mcopy -i "$target" "$board/${path#./}" "::$rel"
    if [ $((8#$(stat -c %a "$board/${path#./}") & 8#200)) -eq 0 ]; then mattrib -i "$target" +r "::$rel"; fi
  done
  if [ -n "$free_kb" ]; then
    local fill=$(( $(fat_image_free "$image") - free_kb * 1024 ))
    if [ "$fill" -gt 0 ]; then
      head -c "$fill" /dev/zero >"$image.fill"
      mcopy -i "$target" "$image.fill" '::FILL.$$$'
      rm -f "$image.fill"
    fi
  fi
}

# fat_image_unpack IMAGE BOARD [OFFSET]: BOARD becomes what the image
# holds (files DOS made, changed or removed, as on a mounted folder), but
# FILL.$$$. OFFSET: where the file system starts (default the partition's;
# 0 for a floppy). An image mcopy cannot read whole (a broken chain) leaves
# BOARD as it was and is false, with mcopy's words: a part of the files
# must never replace the caller's.
fat_image_unpack() {
  local image=$1 board=$2 offset=${3:-$fat_image_offset}
  local out said
  out=$(mktemp -d)
  # "::" copies the root's contents, and nothing from an empty disk, where
  # "::*" matches no file and fails.
  if ! said=$(mcopy -s -n -p -i "$image@@$offset" '::' "$out/" 2>&1); then
    rm -rf "$out"
    echo "$image: mcopy cannot read it back: $said"
    return 1
  fi
  rm -f "$out/FILL.\$\$\$" "$out/fill.\$\$\$"
  fat_image_replace "$out" "$board"
  rm -rf "$out"
}

# fat_image_replace FROM BOARD: BOARD's files become FROM's, under the names
# BOARD gave them where only the case differs (a DOS name is upper case; a
# file DOS made keeps it).
fat_image_replace() {
  local from=$1 board=$2
  local path rel have mode
  (cd "$board" && find . -type f) | while read -r path; do
    rel=${path#./}
    have=$(cd "$from" && find . -type f -ipath "./$rel" | head -n 1)
    if [ -n "$have" ] && [ "./$rel" != "$have" ]; then
      mkdir -p "$(dirname "$from/$rel")"
      mv "$from/${have#./}" "$from/$rel"
    fi
  done
  mode=$(stat -c %a "$board")
  find "$board" -mindepth 1 -delete
  cp -a "$from/." "$board/"
  chmod "$mode" "$board"
}

# fat_image_check IMAGE OFFSET: fsck.fat -n on the file system at OFFSET
# bytes (the partition's, or 0 for a floppy): false, with its words, when it
# finds anything to mend (lost clusters, a length its chain disagrees with).
fat_image_check() {
  local image=$1 offset=$2 part status=0
  part=$(mktemp)
  dd if="$image" of="$part" bs=512 skip=$((offset / 512)) status=none
  local said
  said=$(fsck.fat -n "$part" 2>&1) || status=$?
  rm -f "$part"
  # -n mends nothing, so it ends 0 even when it would have: a clean disk
  # gets its version and the count of files and clusters, nothing else.
  if [ "$status" -ne 0 ] || printf '%s\n' "$said" | grep -v '^fsck\.fat [0-9]' | grep -qv ': [0-9]* files, [0-9]*/[0-9]* clusters$'; then
    echo "$image: fsck.fat -n:"
    printf '%s\n' "$said"
    return 1
  fi
}

# fat_image_file_sector IMAGE PATH [OFFSET]: the sector (from the start of
# the image) of PATH's first byte, for a fault there; or, with PATH "-",
# the first sector of the first free cluster, where DOS puts a new file.
fat_image_file_sector() {
  local image=$1 path=$2 offset=${3:-$fat_image_offset} cluster
  if [ "$path" = - ]; then
    cluster=free
  else
    cluster=$(mshowfat -i "$image@@$offset" "::$path" | sed -n 's/.*<\([0-9]*\).*/\1/p' | head -n 1)
  fi
  perl -e '
    my ($image, $offset, $cluster) = @ARGV;
    open my $f, "<:raw", $image or die "$image: $!";
    seek $f, $offset, 0; read $f, my $boot, 512;
    my ($per_sector, $per_cluster, $reserved, $fats, $roots, $small, $media, $per_fat) = unpack "x11 v C v C v v C v", $boot;
    my $first_data = $reserved + $fats * $per_fat + ($roots * 32 + $per_sector - 1) / $per_sector;
    if ($cluster eq "free") {
      seek $f, $offset + $reserved * $per_sector, 0; read $f, my $fat, $per_fat * $per_sector;
      my @entries = unpack "v*", $fat;
      ($cluster) = grep { $entries[$_] == 0 } 2 .. $#entries;
    }
    print int($offset / 512) + int($first_data) + ($cluster - 2) * $per_cluster, "\n";
  ' "$image" "$offset" "$cluster"
}
