# Shared build helpers.
#
# Every subsystem folder holds two libraries:
#   zv_<name>     the files at the top of the folder; QtCore only (records, file text,
#                 calculations, protocols, the test engine)
#   zv_<name>_ui  the files under <folder>/ui; windows, painting, printing (Widgets)
# Sources are picked up by glob, so adding a file needs no edit here.

function(zv_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(zv_${name} STATIC ${_src})
  target_include_directories(zv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zv_${name} PUBLIC Qt6::Core ${ARG_DEPS})
  set_target_properties(zv_${name} PROPERTIES AUTOMOC ON)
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
endfunction()

# A test program of one folder: every tests/<folder>/*.cpp (or the files given).
# GUI tests run on the offscreen platform. Each test may take TIMEOUT seconds (300 unless
# given).
function(zv_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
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
  else()
    target_link_libraries(${name} PRIVATE zv_test_support ${ARG_DEPS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# A fuzz target: the function LLVMFuzzerTestOneInput in <source>.
# Always builds a regression runner that feeds every file of <corpus> through it (a ctest);
# with ZV_FUZZ and clang also builds the libFuzzer binary <name>_fuzzer.
function(zv_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  add_executable(${name}_regress ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/FuzzRegressMain.cpp)
  target_link_libraries(${name}_regress PRIVATE ${ARG_DEPS})
  target_include_directories(${name}_regress PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name}_corpus COMMAND ${name}_regress ${ARG_CORPUS})
  if(ZV_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name}_fuzzer ${ARG_SOURCE})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name}_fuzzer PRIVATE ${ARG_DEPS})
    target_include_directories(${name}_fuzzer PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
