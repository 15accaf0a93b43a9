// The unit the test programs' shared precompiled header is made for; it holds nothing
// of its own (tests/support/CMakeLists.txt).
