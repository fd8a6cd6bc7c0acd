#!/bin/sh
# compile-with.sh <compiler> <the project's compiler> <arguments>...
#
# A compiler launcher: runs a compile command that the build wrote for the
# project's compiler with another compiler that takes the same options. The
# project's compiler, which the build puts after the launcher, is dropped.
cxx=$1
shift 2
exec "$cxx" "$@"
