# Assembles one manual page from its source and the sections the four pages share:
#
#   cmake -DSOURCE=man/kelbrit.1.in -DSECTIONS=man/sections -DOUTPUT=kelbrit.1 -P ManPage.cmake
#
# In the source, a line `.\" include NAME` stands for the file SECTIONS/NAME.man, and a line
# `.\" set KEY: value` gives the text that @KEY@ stands for in those sections (the words in
# which one program's section differs from the others'). A line that holds only a key whose
# text is empty is left out. Both kinds of line are left out of the page; a key that is used
# but not given, or given but not used, stops the build.

foreach(argument SOURCE SECTIONS OUTPUT)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "ManPage.cmake: ${argument} is not given")
  endif()
endforeach()

file(READ "${SOURCE}" page)

# The texts of the keys, one `set` line at a time.
set(keys)
while(page MATCHES [[\.\\" set ([A-Z_]+):( ([^
]*))?
]])
  set(line "${CMAKE_MATCH_0}")
  set(key "${CMAKE_MATCH_1}")
  set(text_${key} "${CMAKE_MATCH_3}")
  list(APPEND keys ${key})
  string(REPLACE "${line}" "" page "${page}")
endwhile()

# Each shared section in place of its `include` line.
while(page MATCHES [[\.\\" include ([a-z]+)
]])
  set(line "${CMAKE_MATCH_0}")
  set(section_file "${SECTIONS}/${CMAKE_MATCH_1}.man")
  if(NOT EXISTS "${section_file}")
    message(FATAL_ERROR "${SOURCE}: no section ${section_file}")
  endif()
  file(READ "${section_file}" section)
  string(REPLACE "${line}" "${section}" page "${page}")
endwhile()

foreach(key IN LISTS keys)
  string(FIND "${page}" "@${key}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE}: ${key} is given but no section uses it")
  endif()
  if(text_${key} STREQUAL "")
    string(REPLACE "\n@${key}@\n" "\n" page "${page}")
  endif()
  string(REPLACE "@${key}@" "${text_${key}}" page "${page}")
endforeach()
if(page MATCHES "@([A-Z_]+)@")
  message(FATAL_ERROR "${SOURCE}: ${CMAKE_MATCH_1} is used but not given")
endif()

file(WRITE "${OUTPUT}" "${page}")
