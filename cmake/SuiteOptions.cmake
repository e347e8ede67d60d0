# How every target of the suite is built, and the helpers that a folder's CMakeLists.txt is made of:
#
#   suite_library(deal console)      a shared library: every .cpp of the folder, linking `console`
#   suite_program(kelbrit deal)      a program: its flow library kelbrit_flow (every .cpp but
#                                    main.cpp, linking console and deal) and build/bin/kelbrit
#
# Headers are included from the top of the tree ("console/screen.h", "deal/record.h").

# Options every target of the suite is built with: C++20, exact floating point, warnings.
function(suite_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  # Single-precision results must come out the same on every build: no fused multiply-add.
  target_compile_options(${target} PRIVATE -ffp-contract=off -Wall -Wextra -Wpedantic)
  if(SUITE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The .cpp files of the calling folder.
function(suite_folder_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A library shared by programs: every .cpp of the folder, linking the libraries named after it.
function(suite_library name)
  suite_folder_sources(sources)
  if(NOT sources)
    message(FATAL_ERROR "${name}/ has no .cpp file")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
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
  target_include_directories(${name}_flow PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_flow PUBLIC console ${ARGN})
  suite_target_options(${name}_flow)

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_flow)
  suite_target_options(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_BIN_DIR})
endfunction()
