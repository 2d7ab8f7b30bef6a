# Shared build helpers: one static library per subsystem, one test executable per suite.

set(PLOXA_WARNINGS -Wall -Wextra -Wshadow)
if(PLOXA_WERROR)
  list(APPEND PLOXA_WARNINGS -Werror)
endif()

if(PLOXA_SANITIZE STREQUAL "address")
  # Undefined behaviour stops the program, so a test that hits it fails instead of printing
  # a line and passing.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The default options and suppressions of tests/sanitizers, linked into every program.
  add_library(ploxa_address_options OBJECT ${PROJECT_SOURCE_DIR}/tests/sanitizers/addressoptions.cpp)
  target_compile_definitions(ploxa_address_options PRIVATE
    PLOXA_SANITIZER_DIR="${PROJECT_SOURCE_DIR}/tests/sanitizers")
  set_target_properties(ploxa_address_options PROPERTIES AUTOMOC OFF)
elseif(PLOXA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# GLib headers (GStreamer) use "signals" and "slots" as identifiers.
add_compile_definitions(QT_NO_KEYWORDS PLOXA_VERSION="${PROJECT_VERSION}")

# ploxa_add_sanitizer_options(<executable>)
# Gives a program the build's sanitizer options (nothing in a build without a sanitizer).
function(ploxa_add_sanitizer_options target)
  if(TARGET ploxa_address_options)
    target_link_libraries(${target} PRIVATE ploxa_address_options)
  endif()
endfunction()

# ploxa_add_library(<folder> SOURCES ... [PUBLIC_LIBS ...])
# Creates the static library ploxa_<folder> from src/<folder>; headers are included as
# "<folder>/<file>.h" from the src/ root.
function(ploxa_add_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS" ${ARGN})
  set(target ploxa_${folder})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${PLOXA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS})
endfunction()

# ploxa_add_test(<name> SOURCES ... LIBS ...)
# A GoogleTest executable registered with CTest; every test runs offscreen with a
# silent audio sink and without touching the user's real folders.
function(ploxa_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PLOXA_WARNINGS})
  target_link_libraries(${name} PRIVATE ploxa_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  ploxa_add_sanitizer_options(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Sanitized programs run several times slower: ThreadSanitizer checks every memory access,
  # and the crash-safety runs take minutes under AddressSanitizer.
  if(PLOXA_SANITIZE STREQUAL "thread")
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
  elseif(PLOXA_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The rest of the test environment (fixture folder, program folder, silent audio sink) is
  # set by the shared test main, since a list of variables does not survive test discovery.
endfunction()
