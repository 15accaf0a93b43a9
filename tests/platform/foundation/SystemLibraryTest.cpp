// A system library opened on first use: usable only with every entry point asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/foundation/SystemLibrary.h"

using namespace velmora;

namespace {

using VersionFunction = const char*();
using ChecksumFunction = unsigned long(unsigned long, const unsigned char*, unsigned);

}  // namespace

// Covers a library with both names found, the same one with two names absent, and one that does
// not exist. A failed find leaves its pointer null and is told only through usable() and
// failure(), so these are asked after the last find.
TEST(SystemLibrary, UsableOnlyWithEveryEntryPoint) {
  {
    SystemLibrary library("libz.so.1");
    VersionFunction* version = nullptr;
    ChecksumFunction* checksum = nullptr;
    library.find(version, "zlibVersion");
    library.find(checksum, "crc32");
    ASSERT_TRUE(library.usable()) << library.failure();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version(), "1.", 2), 0);
    // The CRC-32 of abc, started from 0: a right result shows that the address found works with
    // the declared signature.
    EXPECT_EQ(checksum(0, reinterpret_cast<const unsigned char*>("abc"), 3), 0x352441c2UL);
  }
  {
    SystemLibrary library("libz.so.1");
    VersionFunction* version = nullptr;
    VersionFunction* missing = nullptr;
    VersionFunction* alsoMissing = nullptr;
    library.find(version, "zlibVersion");
    library.find(missing, "noSuchEntryPoint");
    library.find(alsoMissing, "norThisOne");
    EXPECT_FALSE(library.usable());
    EXPECT_EQ(missing, nullptr);
    // Both absent names are listed in the order asked for, so the first miss does not end the
    // search.
    EXPECT_EQ(library.failure(), "libz.so.1 lacks noSuchEntryPoint, norThisOne");
  }
  {
    SystemLibrary library("libvelmora-no-such-library.so.7");
    VersionFunction* version = nullptr;
    library.find(version, "zlibVersion");
    EXPECT_FALSE(library.usable());
    EXPECT_EQ(version, nullptr);
    EXPECT_EQ(library.failure().rfind("cannot be loaded (libvelmora-no-such-library.so.7", 0), 0u) << library.failure();
  }
}
