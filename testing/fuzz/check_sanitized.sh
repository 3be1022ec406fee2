#!/usr/bin/env bash
# Usage: check_sanitized.sh BUILD_DIR LINKS...
#        check_sanitized.sh --self-test CXX [LINK_FLAG...]
#
# Each LINKS file is the list of the files one fuzz target was linked from,
# written by the linker as it links (<target>.links, --dependency-file).
# Every object of the build among them (relative paths or paths under
# BUILD_DIR: the target's own objects, every member of the project's
# libraries it links, however they came into the link) must hold
# AddressSanitizer's checks (a call of __asan_report_*; Qt's resource
# compiler's objects, whose code only hands the resource's address to Qt,
# have none, and show the guard zones of their globals instead,
# __asan_register_globals): the runtime alone (__asan_init), which any one
# sanitized library brings into the executable, says nothing of the others. An object without code of its own
# (Qt's empty generated sources: at most the sanitizers' module constructor)
# has nothing to check. Names each object that fails with its target, and
# fails then. Each archive and object is read once, however many targets
# link it.
set -u

# The objects of FILE (an archive, an object or a shared library) with code
# but without both sanitizers' checks (AddressSanitizer's __asan_report_*
# and UndefinedBehaviorSanitizer's __ubsan_handle_*), one a line:
# "archive(member)" or the file.
unchecked() {
  local dynamic=()
  case $1 in *.so | *.so.*) dynamic=(-D) ;; esac
  nm -A "${dynamic[@]}" "$1" 2>/dev/null | awk -v file="$1" '
    {
      # "archive:member:symbol" for an archive, "object:symbol" for an object.
      name = file
      if (file ~ /\.a$/) {
        rest = substr($0, length(file) + 2)
        name = file "(" substr(rest, 1, index(rest, ":") - 1) ")"
      }
      if ($0 ~ / U __asan_report_/) asan[name] = 1
      else if ($0 ~ / U __ubsan_handle_/) ubsan[name] = 1
      else if (name ~ /(^|[\/(])qrc_[^\/]*\.cpp\.o\)?$/ && $0 ~ / U __asan_register_globals$/) resource[name] = 1
      else if ($(NF-1) ~ /^[TtW]$/ && $NF !~ /^_sub_[ID]_/) code[name] = 1
    }
    END { for (n in code) if (!(n in resource) && !((n in asan) && (n in ubsan))) print n }'
}

# Sets why to "ok" or to why FILE (an object or an archive) fails, and
# failing to its objects that fail (no subshell: the verdicts are kept for
# the next targets).
declare -A verdict
judge() {
  local f=$1
  if [ -z "${verdict[$f]+set}" ]; then
    if [ ! -r "$f" ]; then
      verdict[$f]="cannot be read"
    else
      verdict[$f]=$(unchecked "$f")
      [ -n "${verdict[$f]}" ] || verdict[$f]=ok
    fi
  fi
  why=${verdict[$f]}
}

# The project's inputs a LINKS file names, as the link command gave them
# (relative to the build folder), or absolute under it. The first rule of
# the file lists them all (the linkers add an empty rule for each after it).
project_inputs() {
  local links=$1 build=$2
  awk 'NR > 1 && /^$/ { exit } { for (i = 1; i <= NF; i++) if ($i != "\\" && $i !~ /:$/) print $i }' "$links" |
    grep -E '\.(o|obj|a|so)$|\.so\.[0-9.]+$' | sort -u | while IFS= read -r f; do
      case $f in
        "$build"/*) echo "${f#"$build"/}" ;;
        /*) ;;
        *) echo "$f" ;;
      esac
    done
}

check() {
  local build=$1 status=0 links target f why inputs object
  shift
  cd "$build" || { echo "no build folder $build"; return 1; }
  build=$PWD
  for links; do
    target=$(basename "$links" .links)
    if [ ! -r "$links" ]; then
      echo "$target: no list of its link's files, $links (link the target again)"
      status=1
      continue
    fi
    inputs=$(project_inputs "$links" "$build")
    if [ -z "$inputs" ]; then
      echo "$target: its link names none of the project's objects"
      status=1
      continue
    fi
    while IFS= read -r f; do
      judge "$f"
      case $why in
        ok) ;;
        "cannot be read") echo "$target: ${f##*/} cannot be read"; status=1 ;;
        *)
          while IFS= read -r object; do
            echo "$target: ${object##*/} built without the sanitizers"
          done <<<"$why"
          status=1
          ;;
      esac
    done <<<"$inputs"
  done
  return $status
}

# The check against the ways a reader's code escapes the sanitizers: a
# library added to a target whose code was compiled without them, a source
# compiled straight into the target without its flags, a library of which
# only some objects are instrumented; and that a target whose every object
# is instrumented passes.
self_test() {
  local cxx=$1 dir out failed=0
  shift
  local link=("$@")
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' RETURN
  mkdir -p "$dir/lib" "$dir/exe"
  printf 'int Read(const char* p) { return p[1]; }\n' >"$dir/reader.cpp"
  printf 'int Added(const char* p) { return p[2]; }\n' >"$dir/added.cpp"
  printf 'int Own(const char* p) { return p[3]; }\n' >"$dir/own.cpp"
  printf 'int Read(const char*); int Added(const char*); int Own(const char*);\n' >"$dir/main.cpp"
  printf 'int main(int n, char** v) { return Read(v[0]) + Added(v[0]) + Own(v[0]) + n; }\n' >>"$dir/main.cpp"
  # A source holding no code of its own, only what moc writes for a header without classes.
  printf '// This file is autogenerated.\nenum { kNothing };\n' >"$dir/empty.cpp"
  # What Qt's resource compiler writes: code that only hands out a global's address.
  printf 'static const char kData[] = "data"; const char* Data() { return kData; }\n' >"$dir/qrc_data.cpp"
  (
    cd "$dir" || exit 1
    san="-fsanitize=address,undefined"
    "$cxx" -c $san reader.cpp -o lib/reader.o &&
    "$cxx" -c $san added.cpp -o lib/added_san.o &&
    "$cxx" -c added.cpp -o lib/added_plain.o &&
    "$cxx" -c $san own.cpp -o exe/own_san.o &&
    "$cxx" -c own.cpp -o exe/own_plain.o &&
    "$cxx" -c $san main.cpp -o exe/main.o &&
    "$cxx" -c $san empty.cpp -o exe/empty.o &&
    mkdir -p exe/san exe/plain &&
    "$cxx" -c $san qrc_data.cpp -o exe/san/qrc_data.cpp.o &&
    "$cxx" -c qrc_data.cpp -o exe/plain/qrc_data.cpp.o &&
    "$cxx" -c $san qrc_data.cpp -o exe/data.cpp.o &&
    "$cxx" -c -fsanitize=address own.cpp -o exe/own_asan.o &&
    "$cxx" -c -fPIC added.cpp -o lib/added_pic.o &&
    "$cxx" -shared lib/added_pic.o -o lib/libadded_shared.so &&
    ar rcs lib/libreader.a lib/reader.o &&
    ar rcs lib/libadded_san.a lib/added_san.o &&
    ar rcs lib/libadded_plain.a lib/added_plain.o &&
    ar rcs lib/libmixed.a lib/reader.o lib/added_plain.o &&
    "$cxx" "${link[@]}" $san exe/main.o exe/own_san.o exe/empty.o exe/san/qrc_data.cpp.o lib/libreader.a lib/libadded_san.a -Wl,--dependency-file=sound.links -o sound &&
    "$cxx" "${link[@]}" $san exe/main.o exe/own_san.o lib/libreader.a lib/libadded_plain.a -Wl,--dependency-file=added_library.links -o added_library &&
    "$cxx" "${link[@]}" $san exe/main.o exe/own_plain.o lib/libreader.a lib/libadded_san.a -Wl,--dependency-file=own_object.links -o own_object &&
    "$cxx" "${link[@]}" $san exe/main.o exe/own_san.o exe/plain/qrc_data.cpp.o lib/libreader.a lib/libadded_san.a -Wl,--dependency-file=own_resource.links -o own_resource &&
    "$cxx" "${link[@]}" $san exe/main.o exe/own_san.o exe/data.cpp.o lib/libreader.a lib/libadded_san.a -Wl,--dependency-file=own_data.links -o own_data &&
    "$cxx" "${link[@]}" $san exe/main.o exe/own_san.o lib/libmixed.a -Wl,--dependency-file=mixed_library.links -o mixed_library &&
    "$cxx" "${link[@]}" $san exe/main.o exe/own_asan.o lib/libreader.a lib/libadded_san.a -Wl,--dependency-file=asan_only.links -o asan_only &&
    "$cxx" "${link[@]}" $san exe/main.o exe/own_san.o lib/libreader.a "$dir/lib/libadded_shared.so" -Wl,--dependency-file=shared_library.links -o shared_library
  ) || { echo "self-test: the test programs did not build"; return 1; }
  expect() {
    local name=$1 want=$2
    if out=$(check "$dir" "$dir/$name.links"); then
      [ -z "$want" ] && return
      echo "self-test: $name passed; expected \"$want\""
      failed=1
    elif [ -z "$want" ]; then
      echo "self-test: $name failed: $out"
      failed=1
    elif ! grep -qxF "$want" <<<"$out"; then
      echo "self-test: $name: expected \"$want\", got: $out"
      failed=1
    elif [ "$(wc -l <<<"$out")" -ne 1 ]; then
      echo "self-test: $name named more than its one object: $out"
      failed=1
    fi
  }
  expect sound ""
  expect added_library "added_library: libadded_plain.a(added_plain.o) built without the sanitizers"
  expect own_object "own_object: own_plain.o built without the sanitizers"
  expect own_resource "own_resource: qrc_data.cpp.o built without the sanitizers"
  # Only the resource compiler's objects are let off the checks of accesses.
  expect own_data "own_data: data.cpp.o built without the sanitizers"
  # One instrumented member does not vouch for the others of its library.
  expect mixed_library "mixed_library: libmixed.a(added_plain.o) built without the sanitizers"
  # Address checks alone are half the instrumentation.
  expect asan_only "asan_only: own_asan.o built without the sanitizers"
  # A shared library of the build is judged as a static one is.
  expect shared_library "shared_library: libadded_shared.so built without the sanitizers"
  # A list left from a link whose library is gone, and a list naming nothing of the project's.
  rm -f "$dir/lib/libadded_plain.a"
  expect added_library "added_library: libadded_plain.a cannot be read"
  printf 'bare: /usr/lib/crt1.o /usr/lib/libc.a\n' >"$dir/bare.links"
  expect bare "bare: its link names none of the project's objects"
  [ $failed -eq 0 ] && echo "self-test: passed"
  return $failed
}

if [ "${1:-}" = --self-test ]; then
  shift
  self_test "${@:-c++}"
else
  check "$@"
fi
