# Shared build helpers.
#
# Every subsystem folder holds two libraries:
#   zv_<name>     the files at the top of the folder; QtCore only (records, file text,
#                 calculations, protocols, the test engine)
#   zv_<name>_ui  the files under <folder>/ui; windows, painting, printing (Widgets)
# Sources are picked up by glob, so adding a file needs no edit here.

# Precompiled headers: the Qt, standard and GoogleTest headers that nearly every file
# includes are compiled once per tree, in one small target per kind of code, and every other
# target of that kind reuses them. Core code gets QtCore's only, so a widget used there still
# fails to compile.
option(ZV_PCH "Precompile the Qt, standard and GoogleTest headers" ON)
set(_zv_pch_std <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <functional> <map> <memory> <mutex> <string> <thread> <utility> <vector>)
set(_zv_pch_core ${_zv_pch_std} <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QObject>
    <QPointer> <QRegularExpression> <QSettings> <QString> <QStringList> <QTimer>)
set(_zv_pch_ui ${_zv_pch_core} <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QComboBox>
    <QDateEdit> <QDialog> <QFont> <QFontMetrics> <QGroupBox> <QImage> <QKeyEvent> <QLabel> <QLineEdit>
    <QPainter> <QPlainTextEdit> <QPushButton> <QRadioButton> <QWidget>)

# The target that compiles the headers of one kind: core, ui, test (core code's tests) or
# test_ui (window tests).
function(_zv_pch_owner kind out)
  set(_owner zv_pch_${kind})
  if(NOT TARGET ${_owner})
    add_library(${_owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    set_target_properties(${_owner} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    if(kind STREQUAL "core")
      target_link_libraries(${_owner} PRIVATE Qt6::Core)
      target_precompile_headers(${_owner} PRIVATE ${_zv_pch_core})
    elseif(kind STREQUAL "ui")
      target_link_libraries(${_owner} PRIVATE Qt6::Widgets)
      target_precompile_headers(${_owner} PRIVATE ${_zv_pch_ui})
    elseif(kind STREQUAL "test")
      target_link_libraries(${_owner} PRIVATE Qt6::Core GTest::gtest)
      target_precompile_headers(${_owner} PRIVATE ${_zv_pch_core} <gtest/gtest.h>)
    else()
      target_link_libraries(${_owner} PRIVATE Qt6::Widgets GTest::gtest)
      target_precompile_headers(${_owner} PRIVATE ${_zv_pch_ui} <gtest/gtest.h>)
    endif()
  endif()
  set(${out} ${_owner} PARENT_SCOPE)
endfunction()

# Makes target reuse the precompiled headers of its kind.
function(zv_use_pch target kind)
  if(NOT ZV_PCH)
    return()
  endif()
  _zv_pch_owner(${kind} _owner)
  target_precompile_headers(${target} REUSE_FROM ${_owner})
endfunction()

# The link rule of the floors: a core library (zv_<folder>) links QtCore and other core
# libraries only. One that needs more names it in ALSO_LINKS, and says why beside it;
# zv_check_core_links() (called once every library is defined) fails the configuration on
# any other link of a core library, however it was added. script/check-layers checks that a
# planted link fails it.
#   zv_core_library(<folder> [DEPS <core libraries>...] [ALSO_LINKS <libraries>...])
function(zv_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;ALSO_LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(zv_${name} STATIC ${_src})
  target_include_directories(zv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zv_${name} PUBLIC Qt6::Core ${ARG_DEPS} ${ARG_ALSO_LINKS})
  set_target_properties(zv_${name} PROPERTIES AUTOMOC ON ZV_ALSO_LINKS "${ARG_ALSO_LINKS}")
  set_property(GLOBAL APPEND PROPERTY ZV_CORE_LIBRARIES zv_${name})
  zv_use_pch(zv_${name} core)
endfunction()

function(zv_check_core_links)
  get_property(_core GLOBAL PROPERTY ZV_CORE_LIBRARIES)
  set(_problems "")
  foreach(_lib IN LISTS _core)
    get_target_property(_also ${_lib} ZV_ALSO_LINKS)
    get_target_property(_links ${_lib} LINK_LIBRARIES)
    get_target_property(_interface ${_lib} INTERFACE_LINK_LIBRARIES)
    foreach(_dep IN LISTS _links _interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _dep "${_dep}")
      if(_dep STREQUAL "" OR _dep MATCHES "-NOTFOUND$" OR _dep STREQUAL "Qt6::Core" OR _dep IN_LIST _core
         OR _dep IN_LIST _also)
        continue()
      endif()
      list(APPEND _problems "${_lib} links ${_dep}")
    endforeach()
  endforeach()
  if(_problems)
    list(REMOVE_DUPLICATES _problems)
    list(JOIN _problems "\n  " _text)
    message(FATAL_ERROR "A core library links more than QtCore and other core libraries "
                        "(name a needed link in its zv_core_library(... ALSO_LINKS ...)):\n  ${_text}")
  endif()
endfunction()

function(zv_ui_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(zv_${name}_ui STATIC ${_src})
  target_include_directories(zv_${name}_ui PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zv_${name}_ui PUBLIC zv_${name} Qt6::Widgets Qt6::Gui Qt6::PrintSupport Qt6::Svg ${ARG_DEPS})
  zv_use_pch(zv_${name}_ui ui)
endfunction()

# A test program of one folder: every tests/<folder>/*.cpp (or the files given).
# GUI tests run on the offscreen platform. Each test may take TIMEOUT seconds (300 unless
# given).
#   TSAN        its tests also run under ThreadSanitizer (ctest label tsan): they exercise
#               threads of ours. TSAN_SKIP names those of them left out there, or TSAN_ONLY the
#               only ones that run there (gtest names or patterns); TSAN_OPTIONS is added to
#               the sanitizer's options for them. The ThreadSanitizer tree builds nothing but
#               the programs marked TSAN.
#   COST        roughly how long its tests take, in seconds: a fresh build tree starts the
#               longest first, so that none of them is left running alone at the end.
#   WAITS       its tests spend their time waiting on simulated instruments in real time (a
#               whole test of the program: 90 s, of which about 11 s on a core, under either
#               sanitizer; the device tests' exchanges: about 260 s for those of
#               zv_devices_tests, of which 3 s on a core).
#   APART       gtest names its discovered tests leave out: tests that ctest runs on their own,
#               in a setting of their own (add_test with --gtest_filter), and that would only
#               skip themselves outside it.
#   OWN_KEYRING each of its tests runs in a keyring of its own (script/with-keyring), whose
#               process id it finds in ZV_KEYRING_PID: it may stop that keyring to make its
#               answers late, or lock it (ZV_KEYRING_PASSWORD unlocks it). The other tests
#               share one keyring, which none of them may stop or lock.
# script/run-tests gives ctest four slots a core: a test takes four, one that WAITS takes one,
# so the tests that work never share a core, and four that wait (half a core's work between
# them) may run in place of one that works: the program's tests, minutes of real time each,
# do not leave the cores idle while they wait. What a busy core does hold up is the kernel
# worker that carries a simulated gauge's bytes over its pseudo-terminal; the rigs' byte
# time-out (tests/support/RigByteTimeout.h), not fewer tests at once, keeps that from ending
# a run.
function(zv_test name)
  cmake_parse_arguments(ARG "GUI;TSAN;WAITS;OWN_KEYRING" "TIMEOUT;COST;TSAN_OPTIONS" "SOURCES;DEPS;TSAN_SKIP;TSAN_ONLY;APART"
    ${ARGN})
  if(ZV_TSAN AND NOT ARG_TSAN)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE zv_test_support_gui ${ARG_DEPS})
    zv_use_pch(${name} test_ui)
  else()
    target_link_libraries(${name} PRIVATE zv_test_support ${ARG_DEPS})
    zv_use_pch(${name} test)
  endif()
  if(ARG_OWN_KEYRING)
    # gtest_discover_tests runs the program through its "emulator", to list the tests too.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/script/with-keyring)
  endif()
  if(ARG_WAITS)
    set(_slots 1)
  else()
    set(_slots 4)
  endif()
  set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT} PROCESSORS ${_slots})
  if(ARG_COST)
    list(APPEND _props COST ${ARG_COST})
  endif()
  if(NOT ARG_TSAN)
    set(_filter "*")
    if(ARG_APART)
      list(JOIN ARG_APART ":" _apart)
      set(_filter "-${_apart}")
    endif()
    gtest_discover_tests(${name} TEST_FILTER "${_filter}" DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
    return()
  endif()
  if(ARG_APART)
    message(FATAL_ERROR "zv_test(${name}): APART is not for a program whose tests run under TSAN")
  endif()
  # The tests of the label, and the rest (which the ThreadSanitizer tree leaves out).
  list(JOIN ARG_TSAN_SKIP ":" _skipped)
  list(JOIN ARG_TSAN_ONLY ":" _only)
  if(_skipped AND _only)
    message(FATAL_ERROR "zv_test(${name}): TSAN_SKIP or TSAN_ONLY, not both")
  elseif(_skipped)
    set(_tsan_filter "-${_skipped}")
    set(_rest_filter "${_skipped}")
  elseif(_only)
    set(_tsan_filter "${_only}")
    set(_rest_filter "-${_only}")
  else()
    set(_tsan_filter "*")
  endif()
  set(_tsan_props ${_props})
  if(ARG_TSAN_OPTIONS AND ZV_TSAN)
    list(APPEND _tsan_props ENVIRONMENT_MODIFICATION "TSAN_OPTIONS=string_append::${ARG_TSAN_OPTIONS}")
  endif()
  gtest_discover_tests(${name} TEST_FILTER "${_tsan_filter}" TEST_LIST ${name}_TSAN_TESTS
    DISCOVERY_TIMEOUT 60 PROPERTIES ${_tsan_props} LABELS tsan)
  if(_rest_filter AND NOT ZV_TSAN)
    gtest_discover_tests(${name} TEST_FILTER "${_rest_filter}" DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
  endif()
endfunction()

# A fuzz target: the function LLVMFuzzerTestOneInput in <source>.
# Always builds a regression runner that feeds every file of <corpus> through it (a ctest);
# with ZV_FUZZ and clang also builds the libFuzzer binary <name>_fuzzer.
function(zv_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  if(ZV_TSAN)
    return()
  endif()
  add_executable(${name}_regress ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/FuzzRegressMain.cpp)
  target_link_libraries(${name}_regress PRIVATE ${ARG_DEPS})
  target_include_directories(${name}_regress PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name}_corpus COMMAND ${name}_regress ${ARG_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES PROCESSORS 4) # a core of its own (see zv_test)
  if(ZV_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name}_fuzzer ${ARG_SOURCE})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name}_fuzzer PRIVATE ${ARG_DEPS})
    target_include_directories(${name}_fuzzer PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
