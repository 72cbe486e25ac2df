# The libraries of the web build, as the targets the desktop build gets from its find_package calls.
# SDL2, FreeType (with libpng and zlib for the colour emoji), Bullet and SQLite come built by
# scripts/web-deps into TILEFALL_WEB_PREFIX; the header-only GLM, nlohmann-json and stb are the
# Debian packages' headers, seen through a folder of their own so the rest of /usr/include stays out.
if(NOT TILEFALL_WEB_PREFIX OR NOT EXISTS ${TILEFALL_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "TILEFALL_WEB_PREFIX must name the folder scripts/web-deps printed (make web sets it)")
endif()
set(prefix ${TILEFALL_WEB_PREFIX})

function(tilefall_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;LINK_OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${L_LIBS})
    list(APPEND libs ${prefix}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${libs}"
                                             INTERFACE_LINK_OPTIONS "${L_LINK_OPTIONS}")
endfunction()

tilefall_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES ${prefix}/include/SDL2)
tilefall_web_library(Freetype::Freetype LIBS freetype png16 z INCLUDES ${prefix}/include/freetype2)
tilefall_web_library(SQLite::SQLite3 INCLUDES ${prefix}/include LIBS sqlite3)
set(BULLET_INCLUDE_DIRS ${prefix}/include/bullet)
set(BULLET_LIBRARIES ${prefix}/lib/libBulletDynamics.a ${prefix}/lib/libBulletCollision.a ${prefix}/lib/libLinearMath.a)

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/install-deps installs it")
  endif()
  file(MAKE_DIRECTORY ${host_headers})
  file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${host_headers})
tilefall_web_library(glm::glm INCLUDES ${host_headers})
tilefall_web_library(nlohmann_json::nlohmann_json INCLUDES ${host_headers})

# OpenGL ES 3.0 is WebGL 2: the headers are Emscripten's, the calls its WebGL bindings.
add_library(tf_gles INTERFACE)
target_link_options(tf_gles INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Debian's emcc runs the machine's node for its optimiser when linking, which needs Debian's
# module folder to find its parser.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Its libc++ 13 keeps coroutines under std::experimental (engine/time/Routine.h), which clang 14
# calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
