# How every target of the suite is built, and the helpers that a folder's CMakeLists.txt is made of:
#
#   suite_library(deal console)      a shared library: every .cpp of the folder, linking `console`
#   suite_program(kelbrit deal)      a program: its flow library kelbrit_flow (every .cpp but
#                                    main.cpp, linking console and deal) and build/bin/kelbrit
#   suite_fuzz_target(renderer console PkgConfig::VTERM MAX_LEN 1000)
#                                    a libFuzzer target from fuzz/renderer_fuzz.cpp (SUITE_FUZZ)
#
# Headers are included by their folder ("console/screen.h", "deal/worksheet.h"). Each library
# exports only its own folder's headers, so the build keeps the layers apart: a program sees the
# console's and deal/'s public headers, deal/ the console's, the console none of the others, and
# nothing outside the console sees console/internal/ (its tests reach it through
# `console_internals`). Inside the console, the two rooms of console/internal/ (tty/ and devices/)
# are compiled apart, so neither sees the other's headers (console/CMakeLists.txt).

# Options every target of the suite is built with: C++20, exact floating point, warnings.
function(suite_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  # Single-precision results must come out the same on every build: no fused multiply-add.
  target_compile_options(${target} PRIVATE -ffp-contract=off -Wall -Wextra -Wpedantic -Wconversion -Wshadow
                                           -Wsign-conversion -Wold-style-cast)
  if(SUITE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The hardening flags of a distribution's packaged programs, in every build but the sanitizer and
# fuzz builds (which instrument the code their own way): position-independent executables, a
# stack protector, checked string and memory functions where the build optimises (they need it),
# and relocations read-only once the program is loaded.
set(SUITE_HARDENED OFF)
if(SUITE_HARDEN AND NOT SUITE_SANITIZE AND NOT SUITE_FUZZ)
  set(SUITE_HARDENED ON)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong
                      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro,-z,now)
endif()

# The fuzz build: everything instrumented for libFuzzer's coverage and checked by AddressSanitizer
# and UndefinedBehaviorSanitizer; _GLIBCXX_ASSERTIONS bounds-checks std::array and std::vector
# subscripts, so a write to a cell outside the screen grid is caught even where it stays inside
# the Console object.
if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang++ for libFuzzer (configure with CXX=clang++)")
  endif()
  add_compile_options(-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()

# The .cpp files of the calling folder.
function(suite_folder_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# An include folder in the build holding links to the headers of the source folder `folder`
# alone (not its subfolders), under their folder's name: <build>/include/<tree>/<folder>/*.h;
# with HEADERS, to the headers named there only. Its path is left in `out`.
function(suite_header_tree out tree folder)
  cmake_parse_arguments(PARSE_ARGV 3 tree "" "" "HEADERS")
  set(root ${CMAKE_BINARY_DIR}/include/${tree})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  if(tree_HEADERS)
    list(TRANSFORM tree_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/${folder}/ OUTPUT_VARIABLE headers)
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  endif()
  foreach(header IN LISTS headers)
    get_filename_component(header_name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${header_name} SYMBOLIC)
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# `target` exports the headers of the calling folder and no others.
function(suite_export_folder_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  suite_header_tree(root ${target} ${folder})
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# A library shared by programs: every .cpp of the folder, linking the libraries named after it.
function(suite_library name)
  suite_folder_sources(sources)
  if(NOT sources)
    message(FATAL_ERROR "${name}/ has no .cpp file")
  endif()
  add_library(${name} STATIC ${sources})
  suite_export_folder_headers(${name})
  target_link_libraries(${name} PUBLIC ${ARGN})
  suite_target_options(${name})
endfunction()

# A program: a library of its flow (every .cpp but main.cpp, which the tests link) on the console
# and the libraries named after it, and a tiny main in build/bin.
function(suite_program name)
  suite_folder_sources(sources)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    message(FATAL_ERROR "${name}/ has no .cpp file besides main.cpp")
  endif()
  add_library(${name}_flow STATIC ${sources})
  suite_export_folder_headers(${name}_flow)
  target_link_libraries(${name}_flow PUBLIC console ${ARGN})
  suite_target_options(${name}_flow)

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_flow)
  suite_target_options(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
  # A hardened program carries no .comment section (the compilers' names and versions), as a
  # distribution's stripped programs do not.
  if(SUITE_HARDENED)
    add_custom_command(TARGET ${name} POST_BUILD
                       COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${name}> VERBATIM)
  endif()
endfunction()

# A libFuzzer target `name` from fuzz/<name>_fuzz.cpp, linking the libraries named after it.
# MAX_LEN is the longest input it is given (default 4096). Built as build-fuzz/bin/<name>_fuzz;
# fuzz/run.sh finds every target in build-fuzz/fuzz_targets.txt.
function(suite_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 fuzz "" "MAX_LEN" "")
  if(NOT fuzz_MAX_LEN)
    set(fuzz_MAX_LEN 4096)
  endif()
  add_executable(${name}_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/${name}_fuzz.cpp)
  target_include_directories(${name}_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_fuzz PRIVATE ${fuzz_UNPARSED_ARGUMENTS})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  suite_target_options(${name}_fuzz)
  set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
  add_dependencies(fuzz ${name}_fuzz)
  set_property(GLOBAL APPEND PROPERTY SUITE_FUZZ_TARGETS "${name}\t${fuzz_MAX_LEN}\t$<TARGET_FILE:${name}_fuzz>")
endfunction()
