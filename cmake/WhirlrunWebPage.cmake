# The browser build's executable: build-web/whirlrun.html with its .js, .wasm and .data
# (a packed copy of assets/ and the two interface fonts, at the paths the game reads).
set(web_dir "${PROJECT_SOURCE_DIR}/web")
add_executable(whirlrun "${web_dir}/WebMain.cpp")
target_link_libraries(whirlrun PRIVATE whirlrun_app)
whirlrun_warnings(whirlrun)
set_target_properties(whirlrun PROPERTIES SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY "${WHIRLRUN_WEB_OUTPUT}")

set(font_dir /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${font_dir}/${font}")
    message(FATAL_ERROR "${font_dir}/${font} is missing: run scripts/setup.sh")
  endif()
endforeach()

target_link_options(whirlrun PRIVATE
  "--shell-file=${web_dir}/shell.html"
  "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
  "--preload-file=${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "--preload-file=${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf"
  -lidbfs.js
  -sMINIFY_HTML=0
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  "-sEXPORTED_FUNCTIONS=_main,_whirlrun_started,_whirlrun_game_seconds,_whirlrun_character_position,_whirlrun_store_int,_whirlrun_store_syncs,_whirlrun_browser_storage_loaded,_whirlrun_page_state"
  "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,HEAPF32")
# The page, the packed files and the code the page embeds all make the output.
set_property(TARGET whirlrun APPEND PROPERTY LINK_DEPENDS "${web_dir}/shell.html")
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
set_property(TARGET whirlrun APPEND PROPERTY LINK_DEPENDS ${packed_assets})
