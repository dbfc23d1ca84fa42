# The built assets folder (build/assets) is what the game loads: scene data copied,
# pictures rendered from SVG, sounds rendered from their text sources, the font copied.
set(ASSET_OUT ${CMAKE_BINARY_DIR}/assets)
file(GLOB_RECURSE ASSET_JSON CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*.json)
set(ASSET_OUTPUTS)
foreach(rel ${ASSET_JSON})
  set(out ${ASSET_OUT}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/${rel} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${rel} VERBATIM)
  list(APPEND ASSET_OUTPUTS ${out})
endforeach()

# Pictures: every SVG becomes a PNG at the same relative path, at the SVG's own size.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB_RECURSE ASSET_SVG CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*.svg)
foreach(rel ${ASSET_SVG})
  string(REGEX REPLACE "\\.svg$" ".png" out ${ASSET_OUT}/${rel})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} ${CMAKE_SOURCE_DIR}/assets/${rel} -o ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${rel} VERBATIM)
  list(APPEND ASSET_OUTPUTS ${out})
endforeach()

# Fonts from Debian's packages, copied into the built assets rather than committed.
function(copy_font source package out)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "font ${source} not found: apt-get install ${package}")
  endif()
  add_custom_command(OUTPUT ${ASSET_OUT}/fonts/${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${ASSET_OUT}/fonts/${out}
    DEPENDS ${source} VERBATIM)
  set(ASSET_OUTPUTS ${ASSET_OUTPUTS} ${ASSET_OUT}/fonts/${out} PARENT_SCOPE)
endfunction()

set(FIRTREE_FONT /usr/share/fonts/opentype/mplus/Mplus1-Regular.otf CACHE FILEPATH "The game's Japanese and Latin font")
copy_font(${FIRTREE_FONT} fonts-mplus game.otf)
# The fallback for the symbols the game's font lacks (☆ △ ◇ 〇 → …).
set(FIRTREE_FALLBACK_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH "Fallback font for symbols")
copy_font(${FIRTREE_FALLBACK_FONT} fonts-ipafont-gothic fallback.ttf)

# Sounds and music: rendered from their text scores by our own synthesiser, a host tool
# (built with the host's compiler when cross-compiling, e.g. for the web).
if(CMAKE_CROSSCOMPILING)
  set(FIRTREE_HOST_CXX c++ CACHE STRING "The host's C++ compiler, for build tools")
  set(SYNTH ${CMAKE_BINARY_DIR}/host/synth)
  add_custom_command(OUTPUT ${SYNTH}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${FIRTREE_HOST_CXX} -std=c++20 -O2 ${CMAKE_SOURCE_DIR}/tools/synth.cpp -o ${SYNTH}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth.cpp VERBATIM)
else()
  add_executable(synth tools/synth.cpp)
  set(SYNTH $<TARGET_FILE:synth>)
endif()
file(GLOB ASSET_SCORES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/audio/*.txt)
foreach(score ${ASSET_SCORES})
  get_filename_component(stem ${score} NAME_WE)
  set(out ${ASSET_OUT}/audio/${stem}.wav)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/audio
    COMMAND ${SYNTH} ${score} ${out}
    DEPENDS ${SYNTH} ${score} VERBATIM)
  list(APPEND ASSET_OUTPUTS ${out})
endforeach()

add_custom_target(assets ALL DEPENDS ${ASSET_OUTPUTS})
