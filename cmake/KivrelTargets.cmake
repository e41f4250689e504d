# Shared compile settings and the small helpers every folder uses.
# Folders glob their sources so that adding a file never touches a shared list.

add_library(kivrel_settings INTERFACE)
target_compile_features(kivrel_settings INTERFACE cxx_std_20)
target_compile_options(kivrel_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror)
# GCC 12 at -O3 reports -Wrestrict, -Warray-bounds and -Wstringop-* falsely inside inlined std::string and
# std::vector code (GCC bugs 105651, 107852); the sanitizer build still checks bounds for real.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kivrel_settings INTERFACE -Wno-restrict -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
endif()
target_include_directories(kivrel_settings INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(kivrel_settings INTERFACE Threads::Threads)
if(KIVREL_SANITIZE)
  target_compile_options(kivrel_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kivrel_settings INTERFACE -fsanitize=address,undefined)
endif()
if(KIVREL_TSAN)
  target_compile_options(kivrel_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kivrel_settings INTERFACE -fsanitize=thread)
endif()
if(KIVREL_FUZZ)
  # Every library the fuzz targets link is instrumented for coverage and checked by ASan and UBSan.
  target_compile_options(kivrel_settings INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kivrel_settings INTERFACE -fsanitize=address,undefined)
endif()

# Every source file under a folder that a target owns; a program's main.cpp belongs to its program.
function(kivrel_folder_sources out)
  set(sources)
  foreach(folder ${ARGN})
    get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KIVREL_OWNED_SOURCES ${sources})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# kivrel_own_sources(<files>...): sources a target names one by one (benchmarks, fuzz targets).
function(kivrel_own_sources)
  set(files)
  foreach(file ${ARGN})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${file})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KIVREL_OWNED_SOURCES ${files})
endfunction()

# kivrel_library(<target> <folder>... [LINK <deps>...] [PRIVATE_LINK <deps>...]): a static library
# of the sources in the folders, main.cpp aside.
function(kivrel_library target)
  cmake_parse_arguments(ARG "" "" "LINK;PRIVATE_LINK" ${ARGN})
  kivrel_folder_sources(sources ${ARG_UNPARSED_ARGUMENTS})
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC kivrel_settings ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()

# kivrel_program(<name> <folder> [PACKAGE <package>] LINK <deps>...): the program built from
# <folder>/main.cpp, named in KIVREL_PROGRAMS, the list that installation and packaging go by. It is
# installed, with its manual page, in the Debian package PACKAGE (default kivrel).
function(kivrel_program name folder)
  cmake_parse_arguments(ARG "" "PACKAGE" "LINK" ${ARGN})
  add_executable(${name} ${folder}/main.cpp)
  target_link_libraries(${name} PRIVATE kivrel_settings ${ARG_LINK})
  if(NOT ARG_PACKAGE)
    set(ARG_PACKAGE kivrel)
  endif()
  set_target_properties(${name} PROPERTIES KIVREL_PACKAGE ${ARG_PACKAGE})
  kivrel_own_sources(${folder}/main.cpp)
  set_property(GLOBAL APPEND PROPERTY KIVREL_PROGRAMS ${name})
endfunction()

# kivrel_require_owned_sources(<folder>...): stops the configure when a source file anywhere below
# the folders belongs to no target, so that a new subfolder cannot be left out of the build unseen.
function(kivrel_require_owned_sources)
  get_property(owned GLOBAL PROPERTY KIVREL_OWNED_SOURCES)
  set(orphans)
  foreach(folder ${ARGN})
    get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    foreach(file ${found})
      if(NOT file IN_LIST owned)
        list(APPEND orphans ${file})
      endif()
    endforeach()
  endforeach()
  if(orphans)
    list(JOIN orphans "\n  " listed)
    message(FATAL_ERROR "Sources that no target builds:\n  ${listed}")
  endif()
endfunction()

# kivrel_test(<target> <folder>... [UMOCKDEV] [SERIAL] [LINK <deps>...]): one GoogleTest executable
# of the sources in the folders, every test registered with CTest. UMOCKDEV runs the tests (and
# their listing) under umockdev's preload library, for tests that talk to the emulated USB gamepad with libusb.
# SERIAL runs them alone, for tests that check timing loosely and must not share the cores.
function(kivrel_test target)
  cmake_parse_arguments(ARG "UMOCKDEV;SERIAL" "" "LINK" ${ARGN})
  kivrel_folder_sources(sources ${ARG_UNPARSED_ARGUMENTS})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE kivrel_settings ${ARG_LINK})
  target_compile_definitions(${target} PRIVATE KIVREL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_UMOCKDEV)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/umockdev-test)
  endif()
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  # The label names the suite, so that a build kind can run a chosen few (ctest -L).
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120 LABELS ${target} RUN_SERIAL ${serial})
endfunction()
