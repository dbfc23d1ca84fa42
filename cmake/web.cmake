# The browser build: the engine, the game and the browser back end compiled to
# firtree.js + firtree.wasm. web/build.sh packs the assets and stages the page around it.
find_path(FIRTREE_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Only the header-only JSON library comes from the host: not the host's other headers.
file(COPY ${FIRTREE_JSON_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/include)
include(cmake/sources.cmake)

add_library(platform STATIC ${PLATFORM_SOURCES})
target_include_directories(platform PUBLIC src ${CMAKE_BINARY_DIR}/generated ${CMAKE_BINARY_DIR}/include)
target_include_directories(platform SYSTEM BEFORE PUBLIC src/platform/web/compat)
target_compile_options(platform PUBLIC -Wno-deprecated-experimental-coroutine)

# The headless driver comes along for the browser tests' play-script hook.
add_library(platform_headless STATIC ${HEADLESS_SOURCES})
target_link_libraries(platform_headless PUBLIC platform)

# The play-script runner comes along for the browser tests' hook.
add_library(app STATIC ${APP_SOURCES})
target_link_libraries(app PUBLIC platform platform_headless)

add_executable(firtree ${WEB_SOURCES} ${GAME_SOURCES})
target_link_libraries(firtree PRIVATE app)
set(FIRTREE_WEB_EXPORTS _main,_malloc,_free,_web_pointer,_web_key,_web_visible,_web_wake,_web_scene,_web_view,_web_control,_web_layout,_web_play,_web_move,_web_frames,_web_paint_pending,_web_repaint_whole,_web_store_written,_web_ad_event,_web_ad_showing,_web_japanese)
target_link_options(firtree PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=${FIRTREE_WEB_EXPORTS}
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString,HEAPF32,addRunDependency,removeRunDependency)
