# The includes of the sources, read as a graph (cmake -P):
#   cmake -DSOURCE_DIR=<src> [-DALLOWED=<from>><to>,...] [-DSTAMP=<file>] -P IncludeCheck.cmake
#
# Fails when
# - an include does not name its layer's folder ("ui/Form.h"): one that climbs
#   out ("../banner/Banner.h") or a bare name is found beside the including
#   file before any include root, past the layer fence;
# - two modules include each other, directly or round a ring. A module is a
#   header and its source (ui/Form.h and ui/Form.cpp): one that reaches
#   itself again has no floor to stand on, so neither can be understood,
#   changed or tested before the other.
# ALLOWED names include edges ("settings/ObjectForms>settings/kvOptions")
# left out of the ring check, each one a ring on its way out.
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "IncludeCheck: SOURCE_DIR not given")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT files)
set(problems "")
set(modules "")
foreach(file IN LISTS files)
  string(REGEX REPLACE "\\.(h|cpp)$" "" module "${file}")
  list(APPEND modules ${module})
endforeach()
list(REMOVE_DUPLICATES modules)

# A module's variable name: its path with the separators made safe.
macro(key out module)
  string(MAKE_C_IDENTIFIER "${module}" ${out})
endmacro()

foreach(file IN LISTS files)
  string(REGEX REPLACE "\\.(h|cpp)$" "" from "${file}")
  key(fromKey ${from})
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    if(included MATCHES "(^|/)\\.\\.?(/|$)")
      list(APPEND problems "${file}: \"${included}\" climbs out of its folder past the layer fence")
      continue()
    endif()
    if(NOT included MATCHES "^[A-Za-z0-9_]+/[^/]+$")
      list(APPEND problems "${file}: \"${included}\" does not name its layer's folder")
      continue()
    endif()
    string(REGEX REPLACE "\\.h$" "" to "${included}")
    if(to STREQUAL from OR NOT to IN_LIST modules)
      continue()
    endif()
    if("${from}>${to}" IN_LIST ALLOWED)
      continue()
    endif()
    key(toKey ${to})
    list(APPEND out_${fromKey} ${to})
    list(APPEND in_${toKey} ${from})
  endforeach()
endforeach()

# Takes away, again and again, every module that includes none of those
# left, then every one that none of those left includes: what remains lies
# on a ring or between two.
set(left ${modules})
foreach(direction out in)
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    set(kept "")
    foreach(module IN LISTS left)
      key(k ${module})
      set(stays FALSE)
      foreach(next IN LISTS ${direction}_${k})
        if(next IN_LIST left)
          set(stays TRUE)
          break()
        endif()
      endforeach()
      if(stays)
        list(APPEND kept ${module})
      else()
        set(changed TRUE)
      endif()
    endforeach()
    set(left ${kept})
  endwhile()
endforeach()
foreach(module IN LISTS left)
  key(k ${module})
  set(targets "")
  foreach(next IN LISTS out_${k})
    if(next IN_LIST left)
      list(APPEND targets ${next})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES targets)
  list(JOIN targets ", " targets)
  list(APPEND problems "${module} includes ${targets}, whose includes lead back to it")
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes against the floor plan:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
