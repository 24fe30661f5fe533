# The browser build (emscripten): the third-party targets the engine modules link today,
# under the same names, made from what scripts/build-web.sh compiled into
# WHIRLRUN_WEB_DEPS and from emscripten's own ports. The modules need only small
# if(EMSCRIPTEN) branches where a library has no browser form at all.
#
# Header-only libraries (fmt, nlohmann-json, stb) come from Debian's -dev packages through
# a staging folder that holds only them: the rest of /usr/include is built for the host
# and must never reach emscripten's include path.

set(WHIRLRUN_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH
    "prefix holding the browser builds of Bullet, SQLite and Recast/Detour")
set(WHIRLRUN_WEB_OUTPUT "${PROJECT_SOURCE_DIR}/build-web" CACHE PATH
    "folder that receives whirlrun.html and its .js, .wasm and .data")

if(NOT EXISTS "${WHIRLRUN_WEB_DEPS}/lib/libsqlite3.a")
  message(FATAL_ERROR "WHIRLRUN_WEB_DEPS=${WHIRLRUN_WEB_DEPS} holds no browser libraries: "
                      "run scripts/build-web.sh, which builds them first")
endif()

# Exceptions are caught in the browser too (the data loader reports malformed files by
# catching the JSON parser's exceptions); WebAssembly's own exception handling is the
# fast form. The standard library's coroutine support lives under experimental/ in this
# emscripten, and using it warns on every coroutine.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
# A routine that resumes another does so by a tail call (symmetric transfer), which
# WebAssembly has only with its tail-call feature.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# Its libc++ converts only integers with std::from_chars and std::to_chars (the engine
# reads and writes numbers with them), and has no std::bit_cast.
add_compile_options(
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/FloatingCharconv.hpp>"
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/BitCast.hpp>")

# Emscripten's JavaScript optimiser needs Debian's acorn (node-acorn), which lives where
# Debian's node looks but a node from elsewhere does not.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()

set(staging "${CMAKE_BINARY_DIR}/host-headers")
foreach(header_dir fmt nlohmann stb)
  if(NOT EXISTS "/usr/include/${header_dir}")
    message(FATAL_ERROR "/usr/include/${header_dir} is missing: run scripts/setup.sh")
  endif()
  file(COPY "/usr/include/${header_dir}" DESTINATION "${staging}")
endforeach()
include_directories(SYSTEM "${staging}")

function(whirlrun_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBRARIES;DEFINITIONS;LINK_OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  target_link_libraries(${name} INTERFACE ${ARG_LIBRARIES})
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINITIONS})
  target_link_options(${name} INTERFACE ${ARG_LINK_OPTIONS})
endfunction()

set(lib "${WHIRLRUN_WEB_DEPS}/lib")
whirlrun_web_library(fmt::fmt DEFINITIONS FMT_HEADER_ONLY=1)
whirlrun_web_library(PkgConfig::BULLET
  INCLUDES "${WHIRLRUN_WEB_DEPS}/include/bullet"
  LIBRARIES "${lib}/libBulletDynamics.a" "${lib}/libBulletCollision.a" "${lib}/libLinearMath.a")
whirlrun_web_library(SQLite::SQLite3
  INCLUDES "${WHIRLRUN_WEB_DEPS}/include" LIBRARIES "${lib}/libsqlite3.a")
# Emscripten's OpenAL speaks to the browser's Web Audio; its GLFW drives the canvas.
whirlrun_web_library(OpenAL::OpenAL INCLUDES "${EMSCRIPTEN_SYSROOT}/include/AL" LINK_OPTIONS -lopenal)
whirlrun_web_library(PkgConfig::GLFW3 LINK_OPTIONS -sUSE_GLFW=3)
# The renderer's GLES 3 subset is WebGL 2; no loader is needed in the browser.
whirlrun_web_library(PkgConfig::EPOXY LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Recast/Detour, when the archive delivered their source.
if(EXISTS "${lib}/libDetour.a" AND EXISTS "${lib}/libRecast.a")
  set(WHIRLRUN_WEB_HAVE_RECAST ON)
  whirlrun_web_library(Whirlrun::Recast
    INCLUDES "${WHIRLRUN_WEB_DEPS}/include/recastnavigation"
    LIBRARIES "${lib}/libDetour.a" "${lib}/libRecast.a")
else()
  set(WHIRLRUN_WEB_HAVE_RECAST OFF)
  message(WARNING "no browser build of Recast/Detour in ${WHIRLRUN_WEB_DEPS}: navigation "
                  "meshes report that they cannot be built")
endif()
