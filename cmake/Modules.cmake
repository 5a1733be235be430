# Engine-layer and game modules beyond core. Each block adds one library; keep the order of
# dependencies (a module after the ones it links).
function(aegis_optional_module name dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/${dir})
    aegis_module(${name} ${dir} ${ARGN})
    set(AEGIS_APP_LIBS ${AEGIS_APP_LIBS} ${name} PARENT_SCOPE)
  endif()
endfunction()
find_package(SQLite3 REQUIRED)
aegis_optional_module(aegis_services platform/services aegis_core SQLite::SQLite3)
