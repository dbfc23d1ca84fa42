# Fails on an #include "…" that goes against the folder dependencies written in the README.
#   cmake -DSRC=path/to/src -P tools/check_includes.cmake
# A rule names a folder (or one file) under src and what its includes may reach: folders
# (their own files, not their subfolders) or single headers. A file takes the rule of its
# longest matching name and may always include its own folder; generated headers (no
# folder) are free to all.
set(ENGINE "platform/engine.h platform/ads.h")  # all of the engine the game sees
set(RULES
  "platform: platform"
  "platform/headless: platform"
  "platform/sdl: platform"
  "platform/web: platform"
  "core: ${ENGINE}"
  "frontend: core ${ENGINE}"
  "fairies: core ${ENGINE}"
  "explore: core fairies ${ENGINE}"
  "rooms: core explore fairies ${ENGINE}"
  "app: platform platform/headless"
  "app/play: app app/validate platform platform/headless"
  "app/monkey: app app/play platform platform/headless"
  "app/validate: app platform platform/headless"
  "app/shot: app platform platform/headless"
  "app/window.cpp: platform platform/sdl"
  "app/web: app app/play platform platform/web")

cmake_minimum_required(VERSION 3.25)

if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=path/to/src -P tools/check_includes.cmake")
endif()

# The allowed list of the longest rule that names `rel` or a folder above it.
function(rule_for rel out)
  set(best "")
  set(bestLen -1)
  foreach(rule IN LISTS RULES)
    string(REGEX MATCH "^([^:]+): (.*)$" _ "${rule}")
    set(name "${CMAKE_MATCH_1}")
    string(REPLACE " " ";" reach "${CMAKE_MATCH_2}")
    string(LENGTH "${name}" len)
    if((rel STREQUAL name OR rel MATCHES "^${name}/") AND len GREATER bestLen)
      set(best "${reach}")
      set(bestLen ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
  set(${out}_FOUND ${bestLen} PARENT_SCOPE)
endfunction()

get_filename_component(SRC ${SRC} ABSOLUTE)
file(GLOB_RECURSE FILES RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
if(NOT FILES)
  message(FATAL_ERROR "no sources under ${SRC}")
endif()
set(faults 0)
foreach(rel IN LISTS FILES)
  rule_for(${rel} allowed)
  if(allowed_FOUND LESS 0)
    message("src/${rel}: no folder rule for it in tools/check_includes.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  get_filename_component(own ${rel} DIRECTORY)
  file(STRINGS ${SRC}/${rel} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*$" "\\1" target "${line}")
    get_filename_component(dir ${target} DIRECTORY)
    if(dir STREQUAL "" OR dir STREQUAL own OR dir IN_LIST allowed OR target IN_LIST allowed)
      continue()
    endif()
    list(JOIN allowed ", " reach)
    message("src/${rel}: includes ${target}, but src/${own} may reach only its own folder and ${reach}")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the folder dependencies (README, Architecture)")
endif()
