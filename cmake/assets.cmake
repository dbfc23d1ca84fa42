# The built assets folder (build/assets) is what the game loads: scene data without spaces,
# pictures rendered from SVG, sounds rendered from their text sources, the fonts subset.
set(ASSET_OUT ${CMAKE_BINARY_DIR}/assets)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE ASSET_JSON CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*.json)
set(ASSET_OUTPUTS)
foreach(rel ${ASSET_JSON})
  set(out ${ASSET_OUT}/${rel})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/minify_json.py ${CMAKE_SOURCE_DIR}/assets/${rel} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${rel} ${CMAKE_SOURCE_DIR}/tools/minify_json.py VERBATIM)
  list(APPEND ASSET_OUTPUTS ${out})
endforeach()

# Pictures: every SVG is rendered at its own size (the size it is drawn at) and stored as a
# lossless WebP at the same relative path, about half the size of the PNG.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(CWEBP cwebp REQUIRED)
file(GLOB_RECURSE ASSET_SVG CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*.svg)
foreach(rel ${ASSET_SVG})
  string(REGEX REPLACE "\\.svg$" ".webp" out ${ASSET_OUT}/${rel})
  string(REGEX REPLACE "\\.svg$" ".png" png ${CMAKE_BINARY_DIR}/rendered/${rel})
  get_filename_component(dir ${out} DIRECTORY)
  get_filename_component(pngdir ${png} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${pngdir}
    COMMAND ${RSVG_CONVERT} ${CMAKE_SOURCE_DIR}/assets/${rel} -o ${png}
    COMMAND ${CWEBP} -quiet -lossless -exact -z 9 ${png} -o ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${rel} VERBATIM)
  list(APPEND ASSET_OUTPUTS ${out})
endforeach()

# Fonts from Debian's packages, cut down to the characters the game's texts use (recomputed
# from the scene data and the sources on every build, so a new text never lacks a glyph).
find_program(PYFTSUBSET pyftsubset REQUIRED)
file(GLOB_RECURSE CHARSET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/src/*.cpp
     ${CMAKE_SOURCE_DIR}/src/*.h)
set(CHARSET ${CMAKE_BINARY_DIR}/charset.txt)
add_custom_command(OUTPUT ${CHARSET}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/charset.py -o ${CHARSET}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/charset.py ${CHARSET_SOURCES} VERBATIM)

function(subset_font source package out)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "font ${source} not found: apt-get install ${package}")
  endif()
  add_custom_command(OUTPUT ${ASSET_OUT}/fonts/${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/fonts
    COMMAND ${PYFTSUBSET} ${source} --text-file=${CHARSET} --output-file=${ASSET_OUT}/fonts/${out}
    DEPENDS ${source} ${CHARSET} VERBATIM)
  set(ASSET_OUTPUTS ${ASSET_OUTPUTS} ${ASSET_OUT}/fonts/${out} PARENT_SCOPE)
endfunction()

set(FIRTREE_FONT /usr/share/fonts/opentype/mplus/Mplus1-Regular.otf CACHE FILEPATH "The game's Japanese and Latin font")
subset_font(${FIRTREE_FONT} fonts-mplus game.otf)
# The fallback for the symbols the game's font lacks (☆ △ ◇ 〇 → …).
set(FIRTREE_FALLBACK_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH "Fallback font for symbols")
subset_font(${FIRTREE_FALLBACK_FONT} fonts-ipafont-gothic fallback.ttf)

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
# Each is stored as Ogg Vorbis (which the mixer reads), a tenth of the WAV.
find_program(OGGENC oggenc REQUIRED)
file(GLOB ASSET_SCORES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/audio/*.txt)
foreach(score ${ASSET_SCORES})
  get_filename_component(stem ${score} NAME_WE)
  set(wav ${CMAKE_BINARY_DIR}/rendered/audio/${stem}.wav)
  set(out ${ASSET_OUT}/audio/${stem}.ogg)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ASSET_OUT}/audio ${CMAKE_BINARY_DIR}/rendered/audio
    COMMAND ${SYNTH} ${score} ${wav}
    COMMAND ${OGGENC} --quiet -q 4 ${wav} -o ${out}
    DEPENDS ${SYNTH} ${score} VERBATIM)
  list(APPEND ASSET_OUTPUTS ${out})
endforeach()

add_custom_target(assets ALL DEPENDS ${ASSET_OUTPUTS})
