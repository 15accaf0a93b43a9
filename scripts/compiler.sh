# Sourced by build.sh and run.sh before they configure build/. clang builds this tree
# in about half of GCC's time and its code runs the tests as fast: it is the default
# when present and no compiler was asked for. A tree already configured keeps its
# compiler (cmake ignores CC/CXX once its cache exists).
if [ -z "${CC:-}" ] && [ -z "${CXX:-}" ] && command -v clang >/dev/null && command -v clang++ >/dev/null; then
  export CC=clang CXX=clang++
fi
