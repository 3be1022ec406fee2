#!/usr/bin/env bash
# Arguments: --target=NAME, then the objects and project libraries that
# target links (a list may come as one argument joined by ";"); again for
# each target. Names every library or object with code but none of
# AddressSanitizer's checks (compiled without the sanitizers), with its
# target, and fails then. An object without functions (Qt's empty
# generated sources) has nothing to check.
status=0
target=
for arg; do
  case $arg in
    --target=*) target=${arg#--target=} ;;
    *)
      IFS=';' read -r -a files <<<"$arg"
      for f in "${files[@]}"; do
        [ -n "$f" ] || continue
        symbols=$(nm "$f" 2>/dev/null) || { echo "$target: ${f##*/} cannot be read"; status=1; continue; }
        grep -q ' [TtW] ' <<<"$symbols" || continue
        if ! grep -q ' U __asan_report_' <<<"$symbols"; then
          echo "$target: ${f##*/} built without the sanitizers"
          status=1
        fi
      done
      ;;
  esac
done
exit $status
