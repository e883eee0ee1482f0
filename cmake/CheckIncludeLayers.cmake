# SPDX-License-Identifier: MIT
# Fails when a source file includes a header of a layer it may not use, or a
# system's own header or a Linux-only call outside a folder named for that system.
#   cmake -DROOT=<source tree> -P CheckIncludeLayers.cmake
#
# Layers, lowest first: text < os < hid < device < sim < cli, app. A layer may
# include its own headers and those of the layers below it; cli and app both
# stand on sim (the demo, --virtual) and never on each other. firmware, the
# module's side of the protocol, stands alone beside text: it includes nothing
# of the program, so that it cannot copy the program's mistakes. sim and the
# tests stand on it; the kernel rig's gadget stands on it alone. Tests,
# benchmarks, fuzz targets and the developer tools (tools/, which draw and
# show the About window) stand on top; the helpers shared by tests and
# fuzz targets live in tests/support, and no test folder reaches into
# another's. Includes that climb with "../" are refused everywhere: they hide
# where a header comes from.
#
# A system's own headers (windows.h and the Windows SDK's, unistd.h, poll.h,
# sys/... and the other POSIX ones, libudev.h, linux/... and Linux's own
# sys/ headers such as sys/prctl.h) are included only by files in a folder of
# that system's name: windows, posix, or linux (which may use POSIX's too).
# posix/ holds only what POSIX gives, so that a BSD or macOS build compiles:
# the program's own code calls Linux alone (prctl, epoll, udev, /sys, /proc)
# only in linux/. The command line, the window and sim/ include no system
# header: they reach the system through os/ and hid/.

cmake_minimum_required(VERSION 3.25)

set(kProduct firmware text os hid device sim cli app)
set(allowed_firmware firmware)
set(allowed_text text)
set(allowed_os os text)
set(allowed_hid hid os text)
set(allowed_device device hid os text)
set(allowed_sim sim firmware device hid os text)
set(allowed_cli cli sim device hid os text)
set(allowed_app app sim device hid os text)
set(allowed_bench bench cli sim device hid os text)
set(allowed_fuzz fuzz cli sim device hid os text tests/support)
set(allowed_tools tools app)
set(allowed_tests ${kProduct} tests/support)
set(kFirmwareOnly tests/kernel/linux/gadget_firmware.cpp)

# The system each header belongs to, by its name as included.
set(kWindowsHeaders "^(windows|winbase|winuser|shellapi|setupapi|hidsdi|hidpi|hidclass|cfgmgr32|dbt|initguid|io)\\.h$")
set(kPosixHeaders "^((unistd|termios|poll|fcntl|spawn|pty|signal|dlfcn|pwd|grp|dirent|iconv|langinfo)\\.h|sys/.*)$")
set(kLinuxHeaders
    "^(libudev\\.h|linux/.*|sys/(prctl|epoll|inotify|eventfd|signalfd|timerfd|sysmacros|sendfile|fanotify|personality|sysinfo)\\.h)$")
# Calls and paths only Linux has, in the program's own code outside linux/.
set(kLinuxCalls
    "(\"/sys/|\"/proc/|\"/dev/hidraw|udev/rules\\.d|(^|[^A-Za-z0-9_])(prctl|eventfd|signalfd|timerfd_create|epoll_create1?|epoll_ctl|epoll_wait|inotify_init1?|inotify_add_watch|udev_[a-z_]+)[ \t]*\\()")
# Layers that reach the system only through os/ and hid/.
set(kSystemFree cli sim app)

# The system folder a source sits in ("windows", "posix", "linux"), or "".
function(system_folder source out)
  if(source MATCHES "(^|/)(windows|posix|linux)/")
    set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The system header names, or "" for any other header.
function(header_system header out)
  string(TOLOWER "${header}" lower)
  if(lower MATCHES "${kWindowsHeaders}")
    set(${out} windows PARENT_SCOPE)
  elseif(lower MATCHES "${kLinuxHeaders}")
    set(${out} linux PARENT_SCOPE)
  elseif(lower MATCHES "${kPosixHeaders}")
    set(${out} posix PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The folder a project include names: "tests/support" for tests, else its first part.
function(include_target header out)
  if(header MATCHES "^tests/([^/]+)/")
    set(${out} "tests/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(header MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(kLayers ${kProduct} bench fuzz tools tests)
set(violations "")
foreach(layer IN LISTS kLayers)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    set(allowed ${allowed_${layer}})
    if(source IN_LIST kFirmwareOnly)
      set(allowed ${allowed_firmware})
    endif()
    # A test folder may use its own helpers.
    if(source MATCHES "^(tests/[^/]+)/")
      list(APPEND allowed "${CMAKE_MATCH_1}")
    endif()
    system_folder("${source}" folder)
    if(layer IN_LIST kProduct AND NOT folder STREQUAL "linux")
      file(STRINGS "${ROOT}/${source}" code_lines REGEX "${kLinuxCalls}")
      foreach(line IN LISTS code_lines)
        string(REGEX REPLACE "//.*$" "" code "${line}")
        if(code MATCHES "${kLinuxCalls}")
          string(STRIP "${code}" code)
          string(APPEND violations "  ${source}: ${code} (Linux only; in a linux/ folder)\n")
        endif()
      endforeach()
    endif()
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header
                           "${line}")
      if(header MATCHES "(^|/)\\.\\./")
        string(APPEND violations "  ${source}: ${header} (climbs with ../)\n")
        continue()
      endif()
      header_system("${header}" system)
      if(NOT system STREQUAL "")
        if(layer IN_LIST kSystemFree)
          string(APPEND violations "  ${source}: <${header}> (a system header; use os/)\n")
        elseif(NOT (folder STREQUAL system OR (folder STREQUAL "linux" AND system STREQUAL "posix")))
          string(APPEND violations "  ${source}: <${header}> (outside a ${system}/ folder)\n")
        endif()
        continue()
      endif()
      include_target("${header}" target)
      if(target STREQUAL "")
        continue()
      endif()
      # Only the project's own folders are judged; <gtest/gtest.h> and the like are not.
      string(REGEX REPLACE "/.*$" "" top "${target}")
      if(NOT top IN_LIST kLayers)
        continue()
      endif()
      if(NOT target IN_LIST allowed)
        string(APPEND violations "  ${source}: ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes and calls that point the wrong way between layers or systems:\n${violations}")
endif()
message(STATUS "Every include points down the layers, and system headers and calls stay in their folders.")
