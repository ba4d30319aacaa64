#!/usr/bin/env bash
# Orvessa added to a parent project with add_subdirectory keeps to itself:
# no Orvessa test is registered in the parent's build, the parent's build
# type stays unset, a parent without CPack gets no package configuration,
# and a parent with CPack keeps its own settings. Configuring is enough.
# Usage: subproject.sh ORVESSA_SOURCE_DIR CMAKE CTEST
set -euo pipefail

source_dir=$1 cmake=$2 ctest=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "subproject: $*" >&2; failures=$((failures + 1)); }

mkdir "$work/parent"
cat > "$work/parent/CMakeLists.txt" << EOF_PARENT
cmake_minimum_required(VERSION 3.25)
project(Parent VERSION 9.8.7 LANGUAGES CXX)
include(CTest)
add_test(NAME parent.own_test COMMAND "$cmake" -E true)
add_subdirectory("$source_dir" orvessa)
if(PARENT_PACKAGES)
  set(CPACK_PACKAGE_NAME parent-tool)
  set(CPACK_GENERATOR TGZ)
  include(CPack)
endif()
EOF_PARENT

# name | the parent's options | its package name and generator, or none
cases=("without CPack|-DPARENT_PACKAGES=OFF|" "with CPack|-DPARENT_PACKAGES=ON|parent-tool TGZ")
for row in "${cases[@]}"; do
  IFS='|' read -r name option package <<< "$row"
  build=$work/build-${name// /-}
  if ! "$cmake" -S "$work/parent" -B "$build" "$option" > "$build.log" 2>&1; then
    fail "$name: the parent did not configure:"
    cat "$build.log" >&2
    continue
  fi
  tests=$("$ctest" --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')
  [[ $tests == "parent.own_test " ]] || fail "$name: the parent's build has the tests: $tests"
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  [[ -z $build_type ]] || fail "$name: the parent's build type became '$build_type'"
  if [[ -z $package ]]; then
    [[ ! -e $build/CPackConfig.cmake ]] || fail "$name: the parent got a package configuration: $(grep -E 'CPACK_(PACKAGE_NAME|GENERATOR) ' "$build/CPackConfig.cmake" | tr '\n' ' ')"
  else
    read -r want_name want_generator <<< "$package"
    grep -q "^set(CPACK_PACKAGE_NAME \"$want_name\")" "$build/CPackConfig.cmake" &&
      grep -q "^set(CPACK_GENERATOR \"$want_generator\")" "$build/CPackConfig.cmake" ||
      fail "$name: the package configuration is not the parent's: $(grep -E 'CPACK_(PACKAGE_NAME|GENERATOR) ' "$build/CPackConfig.cmake" | tr '\n' ' ')"
  fi
done
echo "subproject: $((${#cases[@]})) parents configured, $failures failures"
((failures == 0))
