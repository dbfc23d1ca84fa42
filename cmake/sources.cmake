# Every source list, for both builds (CMakeLists.txt for the desktop and the tools,
# cmake/web.cmake for the browser): a new file of the engine, the headless back end, the
# game or the tools is picked up by both from here.

# The engine layer, without a back end.
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
# The headless back end and its driver, which the tools and the tests run the game on.
file(GLOB HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/headless/*.cpp)
# The game's classes.
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/core/*.cpp ${CMAKE_SOURCE_DIR}/src/explore/*.cpp
     ${CMAKE_SOURCE_DIR}/src/fairies/*.cpp ${CMAKE_SOURCE_DIR}/src/rooms/*.cpp ${CMAKE_SOURCE_DIR}/src/frontend/*.cpp)
# The command line's tools, a folder each, and their shared steps; without the binary's entry
# and its window (each build has its own).
file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/app/play/*.cpp
     ${CMAKE_SOURCE_DIR}/src/app/monkey/*.cpp ${CMAKE_SOURCE_DIR}/src/app/validate/*.cpp
     ${CMAKE_SOURCE_DIR}/src/app/shot/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/window.cpp
     ${CMAKE_SOURCE_DIR}/src/app/no_window.cpp)

# Each build's own back end.
file(GLOB SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sdl/*.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp ${CMAKE_SOURCE_DIR}/src/app/web/*.cpp)
