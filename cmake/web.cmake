# The browser build: the same engine and game compiled to WebAssembly with emscripten,
# the browser front end (engine/backend/web) instead of SDL, and the page around it.
# Configured by `make web` into build/web, where the page (build/web/index.html), the
# program and its packed content land beside the build's own files.
set(SITE ${CMAKE_BINARY_DIR})
file(MAKE_DIRECTORY ${SITE}/audio)

# nlohmann-json is headers only: the Debian copy serves, without the host's other headers.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/include/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/include/nlohmann SYMBOLIC)
endif()

# Debian's emscripten runs its JavaScript optimizer with node and needs Debian's modules.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# WebAssembly's own exceptions: a call that may throw costs nothing until it throws,
# where emscripten's JavaScript ones went through the page for every such call.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
# Size before speed: the program is most of what the page fetches and compiles before its
# first frame, and a frame's time goes to the canvas's drawing rather than to the game.
# Measured with one reader per kind of field (engine/scene/Reflect.h): 1312 KiB of
# WebAssembly at -O3 to 819 KiB (414 to 314 KiB gzipped); the game's start in the page
# takes some 100 ms longer for it, less than the bytes saved take on most networks.
add_compile_options(-Oz)
add_link_options(-Oz)

# Native pieces the browser does differently: the SQLite save file, the libcurl page
# fetcher, the desktop's opener and the worker thread (the page has one thread);
# engine/backend/web has them.
tr_glob(ENGINE_SRC engine)
list(FILTER ENGINE_SRC EXCLUDE REGEX "/engine/backend/(sdl|web)/")
list(FILTER ENGINE_SRC EXCLUDE REGEX "/engine/(storage/SqliteStore|storage/SaveFile|device/PageFetcher|device/SystemBrowser|device/TimedWorker)\\.cpp$")
tr_glob(WEB_SRC engine/backend/web)
add_library(engine OBJECT ${ENGINE_SRC} ${WEB_SRC})
# As natively: the engine's include root holds nothing but engine/ itself.
set(TR_ENGINE_INCLUDE ${CMAKE_BINARY_DIR}/engine-include)
file(MAKE_DIRECTORY ${TR_ENGINE_INCLUDE})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine ${TR_ENGINE_INCLUDE}/engine SYMBOLIC)
target_include_directories(engine PUBLIC ${TR_ENGINE_INCLUDE})
target_include_directories(engine SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/include)
target_compile_definitions(engine PUBLIC TR_CONTENT_DIR="/content")

tr_game_library()

# The clips, compressed to MP3: the one format every current browser decodes with
# Web Audio. Mono at 56 kbit/s keeps the synthesised clips clean at a tenth of the size.
file(GLOB WAVS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/audio/*.wav)
set(MP3S)
foreach(wav IN LISTS WAVS)
  get_filename_component(name ${wav} NAME_WE)
  set(mp3 ${SITE}/audio/${name}.mp3)
  add_custom_command(OUTPUT ${mp3}
                     COMMAND lame --quiet -m m -b 56 ${wav} ${mp3}
                     DEPENDS ${wav} VERBATIM)
  list(APPEND MP3S ${mp3})
endforeach()
# Which clips the page has, their files and lengths; music is fetched after the first frame.
set(CLIPS ${CMAKE_BINARY_DIR}/pack/web/clips.json)
add_custom_command(OUTPUT ${CLIPS}
                   COMMAND ${CMAKE_SOURCE_DIR}/tools/web/clips ${CMAKE_SOURCE_DIR}/content/audio ${CLIPS}
                   DEPENDS ${WAVS} ${CMAKE_SOURCE_DIR}/tools/web/clips VERBATIM)
add_custom_target(web_audio DEPENDS ${MP3S} ${CLIPS})

# The fonts cut to the characters the game shows, as WOFF2 (a fifth of the shipped files).
# The bold one, which every screen's titles and buttons use, is packed; the regular one
# is a file of the site (build/web/fonts), fetched after the first frame unless that
# frame has text in it (library.js, TRW.fonts).
file(GLOB_RECURSE FONT_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json ${CMAKE_SOURCE_DIR}/content/*.txt)
set(WOFF2S)
foreach(font IN ITEMS "Quicksand-Bold;${CMAKE_BINARY_DIR}/pack/web/fonts" "Quicksand-Regular;${SITE}/fonts")
  list(GET font 0 name)
  list(GET font 1 dir)
  set(ttf ${CMAKE_SOURCE_DIR}/content/fonts/${name}.ttf)
  add_custom_command(OUTPUT ${dir}/${name}.woff2
                     COMMAND ${CMAKE_SOURCE_DIR}/tools/web/fonts ${CMAKE_SOURCE_DIR} ${dir} ${ttf}
                     DEPENDS ${ttf} ${FONT_TEXTS} ${CMAKE_SOURCE_DIR}/tools/web/fonts VERBATIM)
  list(APPEND WOFF2S ${dir}/${name}.woff2)
endforeach()
add_custom_target(web_fonts DEPENDS ${WOFF2S})

# Everything the first screen needs comes in one file: scene, tables, settings, art
# and the cut fonts (the sound stays out: it is fetched by the page).
file(GLOB_RECURSE PACKED CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
list(FILTER PACKED EXCLUDE REGEX "/content/audio/|\\.md$|\\.png$")
file(GLOB_RECURSE PACKED_ART_PNG CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/art/*/*.png)
list(APPEND PACKED ${PACKED_ART_PNG})
set(WEB_JS ${CMAKE_SOURCE_DIR}/engine/backend/web/library.js)
# Packed from a copy whose JSON has no comments or layout: half the bytes, read faster.
set(CONTENT_STAMP ${CMAKE_BINARY_DIR}/pack/content.stamp)
add_custom_command(OUTPUT ${CONTENT_STAMP}
                   COMMAND ${CMAKE_SOURCE_DIR}/tools/web/content ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/pack/content
                   COMMAND ${CMAKE_COMMAND} -E touch ${CONTENT_STAMP}
                   DEPENDS ${PACKED} ${CMAKE_SOURCE_DIR}/tools/web/content VERBATIM)
add_custom_target(web_content DEPENDS ${CONTENT_STAMP})

tr_glob(APP_SRC app)
# The random player (app/monkey) runs a process per session: a desktop tool, not for the page.
list(FILTER APP_SRC EXCLUDE REGEX "/app/main\\.cpp$|/app/monkey/")
add_executable(teller-rush ${APP_SRC})
target_link_libraries(teller-rush PRIVATE game engine)
add_dependencies(teller-rush web_audio web_fonts web_content tr_version)
target_include_directories(teller-rush PRIVATE ${CMAKE_BINARY_DIR}/generated)
set_target_properties(teller-rush PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SITE}
                      LINK_DEPENDS "${WEB_JS};${CONTENT_STAMP};${CLIPS};${WOFF2S}")
target_link_options(teller-rush PRIVATE
  --js-library ${WEB_JS}
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/pack/content@/content"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/pack/web@/web"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tr_frame,_tr_templates_later,_tr_pointer,_tr_key,_tr_pad,_tr_text,_tr_visible,_tr_run_script,_tr_run_script_timed,_tr_where,_tr_screenshot,_tr_page_done,_tr_store_read,_tr_store_write,_tr_store_write_batch,_tr_fetch_page,_tr_open_address
  -sEXPORTED_RUNTIME_METHODS=callMain,ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,FS,HEAPF32,HEAPU8
)

# The game's own page around the engine's program.
configure_file(${CMAKE_SOURCE_DIR}/app/web/index.html ${SITE}/index.html COPYONLY)

# The browser benchmark's floor (bench/floor/page.cpp): the game's coin and one line of its
# font on a 2D canvas, packed and started the way the game is, in build/web/floor/.
add_executable(web_floor ${CMAKE_SOURCE_DIR}/bench/floor/page.cpp)
set_target_properties(web_floor PROPERTIES OUTPUT_NAME floor SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SITE}/floor)
target_link_options(web_floor PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/art/ui/coin.svg@/coin.svg"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/fonts/Quicksand-Bold.ttf@/Quicksand-Bold.ttf"
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=callMain,FS
)
configure_file(${CMAKE_SOURCE_DIR}/bench/floor/page.html ${SITE}/floor/index.html COPYONLY)
