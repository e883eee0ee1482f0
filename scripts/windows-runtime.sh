# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced with Qt for Windows' prefix: lets the Qt programs of a build tree run
# under wine, finding Qt's DLLs and the C++ runtime's on the path, as an
# installed copy finds them beside its .exe. Qt finds its plugins beside its
# own DLLs.
#   source scripts/windows-runtime.sh <Qt prefix>
zorvan_gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
zorvan_thread_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPATH="Z:$1/bin;Z:$zorvan_gcc_runtime;Z:$zorvan_thread_runtime"
unset zorvan_gcc_runtime zorvan_thread_runtime
