# Fails the build when a source under src/ includes a folder it may not see.
#
# The toolkit-free folders form one order; each may include itself and the
# folders before it. `site` and `formats` stand side by side and do not include
# each other. The folders of src/ui/ sit above every toolkit-free folder and
# keep the same order among themselves, with ui/shell (the program and the main
# window, which open every view) last. src/app is the top and may include
# anything. Only src/ui/ and src/app may include a Qt header. resources/ holds
# data tables that any folder may include.
#
# Every spelling of an include is checked: "gps/fix.hpp", <gps/fix.hpp> and
# "../gps/fix.hpp" name the same folder.
#
# Run as: cmake -DSOURCE_DIR=<top> -P check_layers.cmake

set(core_rank_platform 0)
set(core_rank_shell 1)
set(core_rank_gps 2)
set(core_rank_store 3)
set(core_rank_site 4)
set(core_rank_formats 4)
set(core_rank_trackables 5)
set(core_rank_views 6)

set(ui_rank_platform 0)
set(ui_rank_gps 2)
set(ui_rank_store 3)
set(ui_rank_site 4)
set(ui_rank_formats 4)
set(ui_rank_trackables 5)
set(ui_rank_views 6)
set(ui_rank_shell 7)

# Layer of a folder name such as "gps" or "ui/gps": sets <out>_kind (core, ui,
# app, data or unknown) and <out>_rank.
function(layer_of folder out)
  set(kind unknown)
  set(rank "")
  if(folder MATCHES "^ui/([a-z_]+)$")
    set(name ${CMAKE_MATCH_1})
    if(DEFINED ui_rank_${name})
      set(kind ui)
      set(rank ${ui_rank_${name}})
    endif()
  elseif(folder STREQUAL "app")
    set(kind app)
  elseif(folder STREQUAL "resources")
    set(kind data)
  elseif(DEFINED core_rank_${folder})
    set(kind core)
    set(rank ${core_rank_${folder}})
  endif()
  set(${out}_kind ${kind} PARENT_SCOPE)
  set(${out}_rank ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp)
set(bad "")
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel ${SOURCE_DIR}/src ${f})
  get_filename_component(from_folder ${rel} DIRECTORY)
  layer_of("${from_folder}" from)
  if(from_kind STREQUAL "unknown")
    list(APPEND bad "src/${rel}: the folder src/${from_folder} is not in the layer table")
    continue()
  endif()
  file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" inc "${line}")
    if(inc MATCHES "^(Q[A-Za-z]|Qt)")
      if(NOT from_kind STREQUAL "ui" AND NOT from_kind STREQUAL "app")
        list(APPEND bad "src/${rel}: includes the Qt header <${inc}> outside src/ui")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"]).*$" "\\1" spelled "${line}")
    if(NOT inc MATCHES "/")
      continue()  # a system header, or a file of the same folder
    endif()
    if(inc MATCHES "^\\.\\.?/")
      # A relative path: resolve it against the including file's folder.
      get_filename_component(abs "${SOURCE_DIR}/src/${from_folder}/${inc}" ABSOLUTE)
      file(RELATIVE_PATH inc ${SOURCE_DIR}/src ${abs})
    endif()
    get_filename_component(to_folder ${inc} DIRECTORY)
    layer_of("${to_folder}" to)
    if(to_kind STREQUAL "unknown")
      continue()  # not one of our folders (a library's own path, <sys/stat.h>)
    endif()
    if(from_kind STREQUAL "app" OR to_kind STREQUAL "data" OR from_folder STREQUAL to_folder)
      continue()
    endif()
    set(allowed FALSE)
    if(to_kind STREQUAL "core")
      if(from_kind STREQUAL "ui")
        set(allowed TRUE)
      elseif(from_kind STREQUAL "core" AND to_rank LESS from_rank)
        set(allowed TRUE)
      endif()
    elseif(to_kind STREQUAL "ui" AND from_kind STREQUAL "ui" AND to_rank LESS from_rank)
      set(allowed TRUE)
    endif()
    if(NOT allowed)
      list(APPEND bad "src/${rel}: includes ${spelled}, but src/${from_folder} may not see src/${to_folder}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
endif()
