#!/usr/bin/env bash
# Arguments: --target=NAME, then the objects and project libraries that
# target links (a list may come as one argument joined by ";"); again for
# each target. Names every library or object with code but none of
# AddressSanitizer's checks (compiled without the sanitizers), with its
# target, and fails then. An object without functions of its own (Qt's
# empty generated sources: at most the sanitizers' module constructor) has
# nothing to check. Each file is read once, however
# many targets link it.
status=0
target=
declare -A verdict
for arg; do
  case $arg in
    --target=*) target=${arg#--target=} ;;
    *)
      IFS=';' read -r -a files <<<"$arg"
      for f in "${files[@]}"; do
        [ -n "$f" ] || continue
        if [ -z "${verdict[$f]:-}" ]; then
          if [ ! -r "$f" ]; then
            verdict[$f]="cannot be read"
          elif nm -u "$f" 2>/dev/null | grep -q ' __asan_report_' ||
               ! nm --defined-only "$f" 2>/dev/null | grep ' [TtW] ' | grep -qv ' _sub_[ID]_'; then
            verdict[$f]=ok
          else
            verdict[$f]="built without the sanitizers"
          fi
        fi
        if [ "${verdict[$f]}" != ok ]; then
          echo "$target: ${f##*/} ${verdict[$f]}"
          status=1
        fi
      done
      ;;
  esac
done
exit $status
