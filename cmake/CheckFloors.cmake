# Checks that every folder under src/ includes only itself and the folders
# listed before it. Run with
#   cmake -DSOURCE_DIR=<repo>/src "-DFLOORS=sysex;kits;..." -P CheckFloors.cmake
# Fails naming each include that reaches up, or a folder that is not a floor.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT FLOORS)
  message(FATAL_ERROR "CheckFloors: SOURCE_DIR and FLOORS are required")
endif()

set(problems "")
file(GLOB top_entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry ${top_entries})
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND NOT entry IN_LIST FLOORS)
    string(APPEND problems "src/${entry}/: not a floor\n")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT files)
foreach(file ${files})
  string(REGEX MATCH "^[^/]+" own ${file})
  list(FIND FLOORS ${own} own_level)
  if(own_level EQUAL -1)
    continue() # reported above (or a file directly in src/)
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
    list(FIND FLOORS ${target} target_level)
    if(target_level EQUAL -1 OR target_level GREATER own_level)
      string(STRIP "${line}" line)
      string(APPEND problems "src/${file}: ${line} (${own} may include only floors up to itself)\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that reach up a floor:\n${problems}")
endif()
list(LENGTH files count)
message(STATUS "Floors hold: ${count} files checked")
