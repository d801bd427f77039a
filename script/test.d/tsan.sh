#!/usr/bin/env bash
# Builds the device worker-thread tests, the device scan tests and the test engine over the
# workers with ThreadSanitizer in their own folder and runs
# them; exits non-zero when a test fails or a race is reported.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_TSAN=ON -DZV_TESTS=ON >/dev/null
cmake --build build/tsan -j"$(nproc)" --target zv_devices_thread_tests zv_devices_scan_tests zv_testengine_device_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen
build/tsan/bin/zv_devices_thread_tests
build/tsan/bin/zv_devices_scan_tests
# The test engine reading and auto-zeroing over the workers.
build/tsan/bin/zv_testengine_device_tests
