# The web build's program and the static site around it (build-web/site):
#   tilefall.js / tilefall.wasm   the game, linked with the page's half of the web platform
#   tilefall.data / -data.js      the game's data and its fonts, cut to the characters it draws
#   index.html, loader.js, sw.js, manifest.webmanifest, icons/   the page, its offline copy, its icons
set(site ${CMAKE_BINARY_DIR}/site)
set(page ${CMAKE_SOURCE_DIR}/app/web)
set(web_platform_js ${CMAKE_SOURCE_DIR}/engine/platform/web/WebPlatform.js)
# Debian's Python, with fontTools and Pillow (a user's own Python may not have them).
set(debian_python /usr/bin/python3)
find_program(NODE node REQUIRED)

# SDL's sound calls two of Emscripten's JavaScript helpers, which its own port of SDL would add
# (named in a file: their names start with a '$').
file(WRITE ${CMAKE_BINARY_DIR}/sdl-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(tilefall PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-helpers.json
  --pre-js ${web_platform_js})
set_target_properties(tilefall PROPERTIES LINK_DEPENDS ${web_platform_js})

# The fonts, where the engine looks for them on a Debian system (FontLibrary's paths).
set(font_sources
  /usr/share/fonts/opentype/mplus/Mplus1-Black.otf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf)
set(fonts ${CMAKE_BINARY_DIR}/fonts)
set(font_args)
set(font_outputs)
set(font_packs)
foreach(source ${font_sources})
  get_filename_component(name ${source} NAME)
  list(APPEND font_args --font ${source} ${fonts}/${name})
  list(APPEND font_outputs ${fonts}/${name})
  list(APPEND font_packs ${fonts}/${name}@${source})
endforeach()
set(text_folders ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/app/game ${CMAKE_SOURCE_DIR}/data)
set(text_files)
foreach(folder ${text_folders})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.json)
  list(APPEND text_files ${found})
endforeach()
add_custom_command(OUTPUT ${font_outputs}
  COMMAND ${debian_python} ${page}/subset-fonts.py --text ${text_folders} ${font_args}
  DEPENDS ${page}/subset-fonts.py ${text_files}
  COMMENT "Cutting the fonts down to the characters the game draws")

file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
add_custom_command(OUTPUT ${site}/tilefall.data ${site}/tilefall-data.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${debian_python} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${site}/tilefall.data
          --preload ${CMAKE_SOURCE_DIR}/data@${TILEFALL_DATA_DIR} ${font_packs} --exclude *.md
          --js-output=${site}/tilefall-data.js --no-node
  DEPENDS ${data_files} ${font_outputs}
  COMMENT "Packing the game's data and fonts")

add_custom_command(OUTPUT ${site}/icons/icon-512.png
  COMMAND ${debian_python} ${page}/make-icons.py --emoji ${fonts}/NotoColorEmoji.ttf --out ${site}/icons
  DEPENDS ${page}/make-icons.py ${fonts}/NotoColorEmoji.ttf
  COMMENT "Drawing the page's icons")

set(page_files ${page}/index.html ${page}/loader.js ${page}/sw.js ${page}/manifest.webmanifest)
add_custom_command(OUTPUT ${site}/index.html ${site}/sw.js
  COMMAND ${NODE} ${page}/assemble-site.mjs --page ${page} --program $<TARGET_FILE_DIR:tilefall> --site ${site}
  DEPENDS tilefall ${page}/assemble-site.mjs ${page_files} ${site}/tilefall.data ${site}/icons/icon-512.png
  COMMENT "Putting the site together in ${site}")
add_custom_target(site ALL DEPENDS ${site}/index.html)
