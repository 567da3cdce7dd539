# Fails when a source of a layer includes a header of a folder the layer
# may not use: a layer uses only itself and the layers below it.
# FACTS names a file that sets
#   LAYER    the layer's folder under src/
#   ALLOWED  the folders it may include (itself among them)
#   SOURCES  its files
#   STAMP    the file to touch when all is well
cmake_minimum_required(VERSION 3.20)
include("${FACTS}")
set(bad "")
foreach(file IN LISTS SOURCES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/([^\"]*)\".*" "\\1;\\2" parts "${line}")
    list(GET parts 0 folder)
    list(GET parts 1 header)
    if(NOT folder IN_LIST ALLOWED)
      file(RELATIVE_PATH rel "${SOURCE_ROOT}" "${file}")
      string(APPEND bad "  ${rel} includes ${folder}/${header}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" ", " allowed_text "${ALLOWED}")
  message(FATAL_ERROR "The layer '${LAYER}' may include only ${allowed_text}:\n${bad}")
endif()
file(TOUCH "${STAMP}")
