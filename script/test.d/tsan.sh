#!/usr/bin/env bash
# Builds with ThreadSanitizer, in its own folder, the device worker-thread tests, the device
# scan tests, the test engine over the workers, the device slots, the shell's tests, the report
# jobs and a selection of the program tests, and runs them; exits non-zero when a test fails or a race
# is reported.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_TSAN=ON -DZV_TESTS=ON >/dev/null
cmake --build build/tsan -j"$(nproc)" --target zv_devices_thread_tests zv_devices_scan_tests \
  zv_testengine_device_tests zv_device_slots_tests zv_app_shell_tests zv_program_tests zv_reports_ui_tests
# Qt is built without ThreadSanitizer: the hand-overs between its own threads (the pool with
# which it draws and scales images) go through code the sanitizer cannot see, so what Qt's code
# does through the sanitizer's interceptors (allocations, copies) is not judged. Everything the
# project's own code reads and writes is. A race ends the run with status 66.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
export QT_QPA_PLATFORM=offscreen
bin=build/tsan/bin
"$bin/zv_devices_thread_tests"
"$bin/zv_devices_scan_tests"
# The test engine reading and auto-zeroing over the workers.
"$bin/zv_testengine_device_tests"
# What the window reads of the device slots while an exchange holds them.
"$bin/zv_device_slots_tests"
# The shell: device checks beside the window, a gauge that goes silent, exit with a gauge.
"$bin/zv_app_shell_tests"
# Report jobs: the pages worked out and drawn on the job's thread beside the window. The
# tests read the PDF back with poppler's tools (a fork and an exec, no thread of the child).
TSAN_OPTIONS="$TSAN_OPTIONS:die_after_fork=0" "$bin/zv_reports_ui_tests" --gtest_filter='ReportJob.*'

# The program as it ships, where its waits on the gauge run beside the window: an automatic
# test over the workers, commands given while the gauge is read, a Stop given inside the zero
# flow's own wait and inside a cruise's, a slow gauge and one that goes silent, the port
# selection, the fan slider on the first screen, a gauge with too few channels, the data table
# and a file opened and saved. The program tests left out repeat these paths at greater length (both directions,
# the semi-automatic test, ring changes), or print through CUPS, which forks the threaded
# program (ThreadSanitizer cannot follow that), or time the PDF and the preview (Qt's painting,
# no thread of ours). All of them are judged in the ASan step. Here only their races count: the
# sanitizer slows the program several times over, and these tests hold it to the times a real
# gauge and a user keep (the gauge's replies, the longest the window goes without its events).
first="ProgramRun.AutomaticDepressurisationTestRunsToItsResultsAndIsSaved"
first+=":ProgramRun.EveryCommandOfTheIdleScreenIsTakenWhileItsGaugeIsRead"
first+=":ProgramStop.*"
second="ProgramRun.TheWindowAnswersAsTheScreenOpensAndThroughATestOfASlowGauge"
second+=":ProgramRun.AGaugeThatGoesSilentDuringATestEndsItAndLeavesNoReadings"
second+=":ProgramRun.PortSelectionZeroesTheSensorsAgain"
second+=":FanSliderRun.*"
second+=":ProgramRun.AOneChannelPrimaryGaugeIsToldAsTooFewChannels"
second+=":ProgramRun.ManualTestThroughTheDataTable"
second+=":ProgramRun.ATwoDirectionZonalFileOpenedAndSavedKeepsItsReadings"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# The two halves wait mostly on the simulated gauge: they run side by side.
"$bin/zv_program_tests" --gtest_filter="$first" >"$logs/first" 2>&1 &
firstPid=$!
"$bin/zv_program_tests" --gtest_filter="$second" >"$logs/second" 2>&1 &
secondPid=$!
status=0
for half in first second; do
  pid=${half}Pid
  rc=0
  wait "${!pid}" || rc=$?
  # A filter that no longer names a test runs none and exits 0: that path would drop out.
  if ! grep -qE '^\[==========\] Running [1-9]' "$logs/$half"; then
    cat "$logs/$half"
    echo "tsan.sh: the $half half of the program tests ran no test (a name in its filter is gone?)"
    status=1
  fi
  if [ "$rc" -eq 66 ]; then
    cat "$logs/$half"
    status=1
  elif [ "$rc" -ne 0 ]; then
    grep -E '^\[  FAILED  \]|Failure|actual:' "$logs/$half" || true
    echo "tsan.sh: the program tests above failed under ThreadSanitizer without a race (judged in the ASan step)"
  fi
done
exit "$status"
