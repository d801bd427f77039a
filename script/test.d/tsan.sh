#!/usr/bin/env bash
# Builds under ThreadSanitizer, in its own folder, the test programs whose tests carry the
# ctest label tsan (zv_test ... TSAN in the CMake files: the device workers, the device scan,
# the test engine over the workers, the device slots, the shell and the program as it ships)
# and runs those tests; any failure fails this step, a race included.
#   script/test.d/tsan.sh [ctest -R filter]
set -euo pipefail
cd "$(dirname "$0")/../.."
filter=${1:-}
# A filter that names no labelled test of the ASan tree skips the build. The lists are read
# whole before they are looked at: ctest writing into a pipe that a matcher has left early
# dies of SIGPIPE. A tree with a test program never built cannot tell (its tests are unknown).
if [ -n "$filter" ] && [ -d build/test ] && all=$(ctest --test-dir build/test -N 2>/dev/null) &&
   [[ $all != *_NOT_BUILT* ]] && labelled=$(ctest --test-dir build/test -N -L tsan -R "$filter" 2>/dev/null) &&
   ! grep -Eq '^ *Test +#' <<<"$labelled"; then
  echo "tsan.sh: no test matching '$filter' runs under ThreadSanitizer"
  exit 0
fi
# A new tree is compiled with clang, as the ASan tree is (with the precompiled headers, about
# three times faster than g++). The tests start the PDF tools that read a report back with
# posix_spawn (tests/support/ToolOutput.h): clang's ThreadSanitizer stops with an internal
# check at a fork beside threads. A tree configured before keeps the compiler it has.
compiler=()
[ -f build/tsan/CMakeCache.txt ] || compiler=(-DCMAKE_CXX_COMPILER=clang++)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_TSAN=ON -DZV_TESTS=ON "${compiler[@]}" >/dev/null
# Only the programs of the filter's tests, where the tree can tell which (script/build-tests).
script/build-tests build/tsan "$filter" -L tsan
echo "tsan.sh: the ThreadSanitizer build took $SECONDS s"
# Qt is built without ThreadSanitizer: the hand-overs between its own threads (the pool with
# which it draws and scales images) go through code the sanitizer cannot see, so what Qt's code
# does through the sanitizer's interceptors (allocations, copies) is not judged. Everything the
# project's own code reads and writes is. A race ends the test with status 66.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
exec script/run-tests build/tsan -L tsan ${filter:+-R "$filter"}
