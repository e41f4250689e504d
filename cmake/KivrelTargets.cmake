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

# kivrel_library(<target> <folder> [LINK <deps>...]): a static library of every .cpp in <folder>.
function(kivrel_library target folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_link_libraries(${target} PUBLIC kivrel_settings ${ARG_LINK})
endfunction()

# kivrel_test(<target> <folder> [UMOCKDEV] [LINK <deps>...]): one GoogleTest executable per
# library, every test registered with CTest. UMOCKDEV runs the tests (and their listing) under
# umockdev's preload library, for tests that talk to the emulated USB gamepad with libusb.
function(kivrel_test target folder)
  cmake_parse_arguments(ARG "UMOCKDEV" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  add_executable(${target} ${sources} ${headers})
  target_link_libraries(${target} PRIVATE kivrel_settings ${ARG_LINK})
  target_compile_definitions(${target} PRIVATE KIVREL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_UMOCKDEV)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/umockdev-test)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
endfunction()
