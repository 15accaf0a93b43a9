#pragma once
// A system library opened when it is first needed rather than at every start, with the
// entry points its user calls looked up all at once: a library lacking one of them is
// refused whole, before any of it is called, instead of failing at that call.
//
//   SystemLibrary library("libfoo.so.1");
//   library.find(table.foo_open, "foo_open");   // for each entry point
//   if (!library.usable()) log(library.failure());
#include <cstdlib>
#include <string>

namespace velmora {

class SystemLibrary {
 public:
  // Opens the library by its soname, its own dependencies with it.
  explicit SystemLibrary(const char* soname);
  // Closes it unless it was found usable (its entry points stay valid for the process).
  ~SystemLibrary();
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  // Looks an entry point up in the library or the libraries it depends on; a missing
  // one leaves the pointer null and is named by failure().
  template <typename Function>
  void find(Function*& pointer, const char* name) {
    pointer = reinterpret_cast<Function*>(symbol(name));
  }

  // Whether it opened with every entry point asked for; once true, the library stays.
  bool usable();
  // Why not: "cannot be loaded (the loader's words)" or "SONAME lacks a, b".
  const std::string& failure() const { return failure_; }

 private:
  void* symbol(const char* name);

  std::string soname_;
  void* handle_ = nullptr;
  std::string missing_;
  std::string failure_;
  bool kept_ = false;
};

// A library's table of entry points, filled by `fill` the first time it is asked for
// (on whichever thread): the table, or null ever after when `fill` found the library
// unusable (and said why).
template <typename Table, bool (*fill)(Table&)>
const Table* entryPointsOnce() {
  static Table table;
  static const Table* const filled = fill(table) ? &table : nullptr;
  return filled;
}

// The table, for callers that exist only once entryPointsOnce() has given it.
template <typename Table, bool (*fill)(Table&)>
const Table& filledEntryPoints() {
  const Table* table = entryPointsOnce<Table, fill>();
  if (!table) std::abort();
  return *table;
}

}  // namespace velmora
