#!/bin/sh
# publish.sh BULLETIN: tonight's bulletin as the web page, as ANSI art and
# as data (JSON),
# run after a good night (dayroll-nightly(1)). Each output is made beside its
# place and then renamed over it, so a reader never gets half a page; one
# that cannot be made is named on standard error, keeps its last version,
# and the others are still made. The exit code is 1 when any failed.
# One line per output at the end: add one there.
web=/var/www/html
art=/srv/bbs/TEXT

[ $# -eq 1 ] || { echo "Usage: publish.sh BULLETIN" >&2; exit 2; }
bulletin=$1
failed=0

# publish FILE COMMAND...: FILE made of what COMMAND writes.
publish() {
  out=$1
  shift
  new=$out.new
  if ! error=$( { : >"$new"; } 2>&1); then
    error="cannot write $new: ${error##*: }"
  elif ! error=$("$@" 2>&1 >"$new"); then
    rm -f -- "$new"
    error=${error:-"$1 failed"}
  elif ! error=$(mv -f -- "$new" "$out" 2>&1); then
    rm -f -- "$new"
  else
    return 0
  fi
  printf 'publishing %s failed: %s; the bulletin is fine\n' "${out##*/}" "$error" >&2
  failed=1
}

publish "$web/callers.html" dayroll-view --html --title="Today's callers" "$bulletin"
publish "$art/CALLERS.ANS" dayroll-view --ansi --group="My BBS" "$bulletin"
publish "$web/callers.json" dayroll-view --json "$bulletin"
exit "$failed"
