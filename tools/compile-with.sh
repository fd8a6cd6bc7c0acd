#!/bin/sh
# compile-with.sh <compiler> <the project's compiler> <arguments>...
#
# A compiler launcher: runs a compile command that the build wrote for the
# project's compiler with another compiler that takes the same options. The
# project's compiler, which the build puts after the launcher, is dropped.
cxx=$1
shift 2
# A precompiled header is made anew: clang would otherwise read the old one,
# which it finds beside the header that the command includes, as its input.
case " $* " in
*" -x c++-header "*)
  prev=
  for arg in "$@"; do
    if [ "$prev" = -o ]; then rm -f "$arg"; fi
    prev=$arg
  done
  ;;
esac
exec "$cxx" "$@"
