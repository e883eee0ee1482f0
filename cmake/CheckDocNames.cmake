# SPDX-License-Identifier: MIT
# Fails when README.md or docs/*.md name, in backticks, a type, a constant, a
# member, a CMake target or test, a call or a path the tree does not have.
#   cmake -DROOT=<source tree> -P CheckDocNames.cmake
#
# Each backticked span outside ``` blocks is judged whole; a span with a space
# in it (a command line, a snippet, a message) is prose. A span is:
# - a type: T or E, a capital, then letters and digits with a lower-case one
#   among them (`THidDevice`, `ECliError`, not `TCP`), maybe with members
#   (`TShape::TChangeHold`);
# - a constant: k and a capital (`kReplyWaitMs`);
# - a member or function named without its call: a capital, then letters and
#   digits with a second capital among them (`FinishEarly`, `TakeReport`);
# - a CMake target or ctest name: lower-case words joined by _ (`zorvan_core`,
#   `include_layers`);
# - a call: a name, maybe with members, then parentheses holding no nested
#   ones (`DeviceAccessHint()`, `AdvanceClock(step)`, `QTimer::singleShot(0)`).
#   Every identifier of a type, constant, member, target or call must occur as
#   a word in a source file of the tree (*.h, *.cpp, *.cmake, CMakeLists.txt,
#   *.sh).
# - a path: letters, digits and _ . + - / only, either starting with a folder
#   of the tree's top (`scripts/test.sh`, `tests/support`) or ending in an
#   extension some file of the tree has (`main.cpp`, `resources/about.qrc`;
#   `zorvan-wifi.exe` and `BM_List/10000` are not paths). It must name a file
#   or folder of the tree, from the root or as the last segments of a tree path,
#   the way the text on app/ says `resources/about.qrc`. Not judged: options
#   (leading -), extensions and dot files (leading . without a /), absolute
#   paths (the installed system and the running machine: /usr/..., /dev/...),
#   build output (first part `build` or `build-*`, as .gitignore has it), and
#   paths with a . or .. part.
# Anything else (options, values, keys, patterns with <> or *) is not judged.
# The tree is every folder at the top but .git, .cache and the build folders.

cmake_minimum_required(VERSION 3.25)

set(kIdentifier "[A-Za-z_][A-Za-z0-9_]*")
set(kTypeForm "^[TE][A-Z][A-Za-z0-9]*(::${kIdentifier})*$")
set(kConstantForm "^k[A-Z][A-Za-z0-9]*$")
set(kMemberForm "^[A-Z][a-z0-9]+[A-Z][A-Za-z0-9]*$")
set(kTargetForm "^[a-z][a-z0-9]*(_[a-z0-9]+)+$")
set(kCallForm "^${kIdentifier}(::${kIdentifier})*\\([^()]*\\)$")
set(kPathForm "^[A-Za-z0-9_.+/-]+$")

# The tree: the top's files and folders, less what only builds and git keep.
file(GLOB top LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(tree_folders "")
set(tree_paths "")
foreach(entry IN LISTS top)
  if(entry MATCHES "^(\\.git|\\.cache|build|build-.*)$")
    continue()
  endif()
  list(APPEND tree_paths "${entry}")
  if(IS_DIRECTORY "${ROOT}/${entry}")
    list(APPEND tree_folders "${entry}")
    file(GLOB_RECURSE below LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/${entry}/*")
    list(APPEND tree_paths ${below})
  endif()
endforeach()

# The extensions the tree's files have, and every word of its sources.
set(extensions "")
set(words "")
foreach(path IN LISTS tree_paths)
  if(IS_DIRECTORY "${ROOT}/${path}")
    continue()
  endif()
  get_filename_component(name "${path}" NAME)
  if(name MATCHES "^[^.].*\\.([A-Za-z0-9]+)$")
    list(APPEND extensions "${CMAKE_MATCH_1}")
  endif()
  if(name MATCHES "\\.(h|cpp|cmake|sh)$" OR name STREQUAL "CMakeLists.txt")
    file(READ "${ROOT}/${path}" content)
    string(REGEX MATCHALL "${kIdentifier}" found "${content}")
    list(REMOVE_DUPLICATES found)
    list(APPEND words ${found})
  endif()
endforeach()
list(REMOVE_DUPLICATES extensions)
list(REMOVE_DUPLICATES words)
# Newline-framed, so that one string(FIND) answers "is this a whole word / a path's tail".
list(JOIN words "\n" words_text)
set(words_text "\n${words_text}\n")
list(JOIN tree_paths "\n" paths_text)
set(paths_text "\n${paths_text}\n")

# The spans of one document, ``` blocks left out. Semicolons and brackets,
# which CMake's lists take for their own, become spaces: no name has them.
function(code_spans document out)
  file(READ "${document}" text)
  string(REGEX REPLACE "[][;]" " " text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(in_block FALSE)
  set(prose "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ *```")
      if(in_block)
        set(in_block FALSE)
      else()
        set(in_block TRUE)
      endif()
    elseif(NOT in_block)
      # A span may run on to the next line.
      string(APPEND prose "${line} ")
    endif()
  endforeach()
  string(REGEX MATCHALL "`[^`]*`" spans "${prose}")
  set(${out} ${spans} PARENT_SCOPE)
endfunction()

# Sets out to why span names nothing of the tree, or to "" when it does or is not a name.
function(judge_span span out)
  set(${out} "" PARENT_SCOPE)
  if(span MATCHES "${kTypeForm}" AND span MATCHES "^[^:]*[a-z]")
    string(REGEX MATCHALL "${kIdentifier}" identifiers "${span}")
  elseif(span MATCHES "${kConstantForm}|${kMemberForm}|${kTargetForm}")
    set(identifiers "${span}")
  elseif(span MATCHES "${kCallForm}")
    string(REGEX REPLACE "\\(.*$" "" name "${span}")
    string(REGEX MATCHALL "${kIdentifier}" identifiers "${name}")
  elseif(span MATCHES "${kPathForm}" AND NOT span MATCHES "^[-/]|^\\.[^/]*$")
    judge_path("${span}" why)
    set(${out} "${why}" PARENT_SCOPE)
    return()
  else()
    return()
  endif()
  foreach(identifier IN LISTS identifiers)
    string(FIND "${words_text}" "\n${identifier}\n" at)
    if(at EQUAL -1)
      set(${out} "no source file has ${identifier}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(judge_path span out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX REPLACE "/$" "" path "${span}")
  string(REPLACE "/" ";" segments "${path}")
  list(GET segments 0 first)
  list(GET segments -1 last)
  if(first MATCHES "^(build|build-.*)$" OR "." IN_LIST segments OR ".." IN_LIST segments)
    return()
  endif()
  set(is_path FALSE)
  if(span MATCHES "/" AND first IN_LIST tree_folders)
    set(is_path TRUE)
  elseif(last MATCHES "^[^.].*\\.([A-Za-z0-9]+)$" AND CMAKE_MATCH_1 IN_LIST extensions)
    set(is_path TRUE)
  endif()
  if(NOT is_path OR EXISTS "${ROOT}/${path}")
    return()
  endif()
  string(FIND "${paths_text}" "/${path}\n" at)
  if(at EQUAL -1)
    set(${out} "no such file or folder in the tree" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB documents RELATIVE "${ROOT}" "${ROOT}/docs/*.md")
list(APPEND documents README.md)
set(stale "")
foreach(document IN LISTS documents)
  code_spans("${ROOT}/${document}" spans)
  foreach(span IN LISTS spans)
    string(REGEX REPLACE "^` *(.*[^ ]) *`$" "\\1" name "${span}")
    if(name MATCHES " " OR name STREQUAL "``")
      continue()
    endif()
    judge_span("${name}" why)
    if(why)
      string(APPEND stale "  ${document}: `${name}`: ${why}\n")
    endif()
  endforeach()
endforeach()

if(stale)
  message(FATAL_ERROR "Names in the documentation that the tree does not have:\n${stale}")
endif()
message(STATUS "Every name the documentation gives is in the tree.")
