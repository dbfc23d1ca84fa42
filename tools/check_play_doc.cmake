# Fails when the command table in docs/play-scripts.md is not what `firtree play --commands`
# prints, so the reference cannot drift from the runner.
# cmake -DFIRTREE=PATH -DDOC=docs/play-scripts.md -P tools/check_play_doc.cmake
execute_process(COMMAND ${FIRTREE} play --commands OUTPUT_VARIABLE printed RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "firtree play --commands exited with ${code}")
endif()
file(STRINGS ${DOC} lines ENCODING UTF-8)
set(documented "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\| `")
    string(APPEND documented "${line}\n")
  endif()
endforeach()
if(NOT documented STREQUAL printed)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/play-commands.md "${printed}")
  message(FATAL_ERROR "${DOC}: its command rows differ from `firtree play --commands` "
                      "(written to ${CMAKE_CURRENT_BINARY_DIR}/play-commands.md); diff them and bring the doc up to date")
endif()
message(STATUS "${DOC}: the command table matches the runner")
