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
add_custom_target(assets ALL DEPENDS ${ASSET_OUTPUTS})
