/*
 * Checks that property lists survive a trip through their XML and binary forms, and that broken
 * input ends in an error. One sample value, built from edge cases, feeds the round trips, the
 * corruption runs and the file test: it is written out, parsed back and compared. The hostile
 * binary files are assembled byte by byte as header, objects, offset table and a 32-byte trailer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using namespace std::string_view_literals;
using namespace std::string_literals;

// Neither dictionary has its keys in sorted order, so a writer or parser that sorted them would
// fail the order checks.
Value sampleValue() {
  Value::Dictionary inner;
  inner.set("zeta", 1);
  inner.set("alpha", 2);
  inner.set("mid", Value::Array{});
  Value::Dictionary d;
  d.set("Latitude", 48.52);
  // XML parsers read a raw carriage return as a line feed, so this text comes back unchanged only
  // if the writer escapes it. The telescope lies outside the 16-bit range and takes two UTF-16
  // units in the binary form.
  d.set("name", "Hôtel \"<&>\" 星 \t tab\nline\r\n\rcr 🔭 ]]>");
  d.set("empty", "");
  d.set("spaces", "  padded  ");
  d.set("yes", true);
  d.set("no", false);
  d.set("min", std::numeric_limits<std::int64_t>::min());
  d.set("max", std::numeric_limits<std::int64_t>::max());
  d.set("negative", -42);
  d.set("tenth", 0.1);
  d.set("tiny", 5e-324);
  d.set("huge", 1.7976931348623157e308);
  d.set("data", Value::Bytes{0, 1, 2, 0xff, 0xfe, 0x80, 'a'});
  d.set("noData", Value::Bytes{});
  d.set("date", Value::date(123456789.25));
  // About 40 years before 2001 and half a second on: -1262303999.5. The whole seconds must round
  // down to -1262304000 to leave a fraction of +0.5; cutting towards zero would leave -0.5.
  d.set("beforeReference", Value::date(-86400.0 * 365.25 * 40 + 0.5));
  // 500 and, below, 5000 years of 365.25 days before 2001, so the second date has a year below
  // zero.
  d.set("year1500", Value::date(-15778800000.0));
  d.set("year-3000", Value::date(-157788000000.0));
  // A binary marker holds counts up to 14 in four bits. These 300 characters and the 20 items
  // below both need a separate count after the marker, and 300 needs two bytes for it.
  std::string longText(300, 'x');
  d.set("long", longText);
  d.set("manyItems", Value::Array(20, Value(7)));
  d.set("inner", std::move(inner));
  d.set("list", Value::Array{1, "two", 3.5, Value::Array{Value::Dictionary{}}});
  d.set("", "empty key");
  return Value(std::move(d));
}

TEST(Value, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
  Value::Dictionary d;
  d.set("b", 1);
  d.set("a", 2);
  d.set("c", 3);
  d.set("a", "again");
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(d.get("a"), Value("again"));
  EXPECT_TRUE(d.remove("b"));
  EXPECT_FALSE(d.remove("b"));
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "c"}));
  d["new"] = 5;
  EXPECT_EQ(d.keys().back(), "new");
  EXPECT_TRUE(d.get("absent").isNull());
}

TEST(Value, CopiesAreDeepAndSelfAssignmentFromInsideIsSafe) {
  Value a = sampleValue();
  Value b = a;
  b.asDictionary()->set("Latitude", 1.0);
  EXPECT_EQ(a["Latitude"].toDouble(), 48.52);
  EXPECT_NE(a, b);
  // Assigning a value its own child must not read freed memory.
  Value c = a;
  c = c["inner"];
  EXPECT_EQ(c, a["inner"]);
  Value d = a;
  // find points into d's own storage, so the move has to take the list out before the old
  // dictionary is destroyed.
  d = std::move(*d.asDictionary()->find("list"));
  EXPECT_EQ(d, a["list"]);
}

TEST(Value, TypedReadsConvertLikeTheSettingsStore) {
  struct Case {
    Value v;
    bool b;
    std::int64_t i;
    double d;
  } cases[] = {
      {Value(), false, 0, 0},
      {Value(true), true, 1, 1},
      {Value(0), false, 0, 0},
      {Value(-3), true, -3, -3},
      {Value(2.9), true, 2, 2.9},
      {Value(-2.9), true, -2, -2.9},
      {Value("YES"), true, 0, 0},
      {Value("no"), false, 0, 0},
      {Value("12.5abc"), true, 12, 12.5},
      {Value(""), false, 0, 0},
      {Value(1e300), true, std::numeric_limits<std::int64_t>::max(), 1e300},
      {Value(Value::Array{1}), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Value::typeName(c.v.type()));
    EXPECT_EQ(c.v.toBool(), c.b);
    EXPECT_EQ(c.v.toInteger(), c.i);
    EXPECT_DOUBLE_EQ(c.v.toDouble(), c.d);
  }
  EXPECT_TRUE(numberEquals(Value(true), Value(1)));
  EXPECT_TRUE(numberEquals(Value(3), Value(3.0)));
  EXPECT_FALSE(numberEquals(Value(3), Value(3.5)));
  EXPECT_FALSE(numberEquals(Value("3"), Value(3)));
  // As doubles both would round to 2^63 and compare equal, so two integers have to be compared as
  // integers.
  EXPECT_FALSE(numberEquals(Value(std::numeric_limits<std::int64_t>::max()),
                            Value(std::numeric_limits<std::int64_t>::max() - 1)));
}

TEST(PropertyList, XmlRoundTripIsExactAndDeterministic) {
  Value v = sampleValue();
  auto xml = writeXmlPropertyList(v);
  ASSERT_TRUE(xml) << xml.error();
  auto back = parseXmlPropertyList(*xml);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, v);
  auto again = writeXmlPropertyList(*back);
  EXPECT_EQ(*again, *xml);
  // Keys appear in insertion order, not sorted.
  EXPECT_LT(xml->find("<key>zeta</key>"), xml->find("<key>alpha</key>"));
  // Dates count seconds from the start of 2001: 123456789.25 is 1428 days, which lead to 29
  // November 2004, plus 77589.25 seconds, or 21:33:09.25.
  EXPECT_NE(xml->find("<date>2004-11-29T21:33:09.25Z</date>"), std::string::npos);
  EXPECT_EQ(xml->rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
}

TEST(PropertyList, BinaryRoundTripIsExact) {
  Value v = sampleValue();
  auto bin = writeBinaryPropertyList(v);
  ASSERT_TRUE(bin) << bin.error();
  EXPECT_EQ(bin->rfind("bplist00", 0), 0u);
  auto back = parsePropertyList(*bin);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, v);
  EXPECT_EQ(back->dictionary().keys(), v.dictionary().keys());
}

TEST(PropertyList, ValuesWithoutAFormAreRefused) {
  Value::Dictionary d;
  d.set("hole", Value());
  EXPECT_FALSE(writeXmlPropertyList(Value(d)));
  EXPECT_FALSE(writeBinaryPropertyList(Value(d)));
  // XML 1.0 has no way to write a NUL character, while binary strings carry their length. The sv
  // suffix keeps the part after the NUL, which a plain C string would lose.
  EXPECT_FALSE(writeXmlPropertyList(Value("nul\0inside"sv)));
  EXPECT_TRUE(writeBinaryPropertyList(Value("nul\0inside"sv)));
  EXPECT_FALSE(writeXmlPropertyList(Value::date(std::nan(""))));
  Value deep = Value(Value::Array{});
  // The starting array plus kMaxPropertyListDepth + 5 wrappers puts the nesting past the limit.
  for (int i = 0; i < kMaxPropertyListDepth + 5; ++i) deep = Value(Value::Array{deep});
  EXPECT_FALSE(writeXmlPropertyList(deep));
  EXPECT_FALSE(writeBinaryPropertyList(deep));

  // The XML check without writing agrees with the XML writer, at any depth.
  const Value nested = Value(Value::Array{Value(Value::Dictionary{{"ok", 1}, {"k\0"s, 2}})});
  for (const Value& v : {Value(d), Value("nul\0inside"sv), Value::date(std::nan("")), Value::date(4e14), deep, nested,
                         Value(Value::Dictionary{{"a", Value::Array{Value("x"), Value::date(-1e15)}}})}) {
    EXPECT_FALSE(checkXmlPropertyListForm(v)) << describe(v).substr(0, 80);
    EXPECT_FALSE(writeXmlPropertyList(v));
  }
  EXPECT_TRUE(checkXmlPropertyListForm(sampleValue()));

  // Binary text is ASCII or UTF-16: bytes that are not UTF-8 are refused, not
  // turned into replacement characters.
  for (const std::string& text : {"\xff"s, "caf\xe9"s, "\xc3"s, "\xed\xa0\x80"s, "\xc0\xaf"s, "\xf4\x90\x80\x80"s}) {
    // In turn: a byte that never occurs in UTF-8, two sequences cut short, an encoded surrogate
    // (U+D800), an overlong slash, and U+110000, one past the last code point.
    auto asString = writeBinaryPropertyList(Value(text));
    EXPECT_FALSE(asString) << text;
    if (!asString) {
      EXPECT_NE(asString.error().find("UTF-8"), std::string::npos) << asString.error();
    }
    EXPECT_FALSE(writeBinaryPropertyList(Value(Value::Dictionary{{text, 1}}))) << text;
  }
  auto accented = writeBinaryPropertyList(Value("caf\xc3\xa9 \xf0\x9f\x94\xad"s));
  ASSERT_TRUE(accented);
  EXPECT_EQ(parsePropertyList(*accented)->string(), "caf\xc3\xa9 \xf0\x9f\x94\xad");
}

TEST(PropertyList, ReadsHandWrittenXml) {
  const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//X//DTD PLIST 1.0//EN" "plist.dtd">
<plist version="1.0">
<!-- a comment -->
<dict>
  <key>cities</key>
  <array>
    <dict><key>city</key><string>Paris</string><key>lat</key><real>48.52</real>
          <key>lon</key><integer> 2 </integer><key>tz</key><string><![CDATA[Europe/Paris]]></string></dict>
  </array>
  <key>big</key><integer>0x10</integer>
  <key>ws</key><string> </string>
  <key>exp</key><real>1E3</real>
  <key>inf</key><real>-infinity</real>
  <key>data</key><data>
    AAEC
    /w==
  </data>
  <key>when</key><date>1970-01-01T00:00:00Z</date>
  <key>t</key><true/>
</dict>
</plist>)";
  auto v = parseXmlPropertyList(text);
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ((*v)["cities"][0]["city"].string(), "Paris");
  EXPECT_EQ((*v)["cities"][0]["lon"], Value(2));
  EXPECT_EQ((*v)["cities"][0]["tz"].string(), "Europe/Paris");
  EXPECT_EQ((*v)["big"], Value(16));
  EXPECT_EQ((*v)["ws"].string(), " ");
  EXPECT_EQ((*v)["exp"], Value(1000.0));
  EXPECT_EQ((*v)["inf"].toDouble(), -std::numeric_limits<double>::infinity());
  // Line breaks and indentation inside the data element are skipped: AAEC gives 0, 1, 2 and /w==
  // gives 0xff.
  EXPECT_EQ((*v)["data"].data(), (Value::Bytes{0, 1, 2, 0xff}));
  EXPECT_EQ((*v)["when"], Value::date(-kUnixEpochOffset));
  EXPECT_EQ((*v)["t"], Value(true));
}

TEST(PropertyList, MalformedXmlIsAnErrorNotACrash) {
  std::string deep = "<plist>";
  // The tags balance and the list is otherwise well formed, so the nesting depth alone must get it
  // refused.
  for (int i = 0; i < 300; ++i) deep += "<array>";
  for (int i = 0; i < 300; ++i) deep += "</array>";
  deep += "</plist>";
  // Among the less obvious cases, -9223372036854775809 is one below the smallest 64-bit integer,
  // the date has a month 13, and AA==AA goes on after its padding.
  const char* cases[] = {
      "",
      "not xml at all",
      "<plist><dict><key>a</key><string>x</string>",     // truncated
      "<plist><dict><key>a</key></dict></plist>",        // key without value
      "<plist><dict><string>x</string></dict></plist>",  // value without key
      "<plist><integer>12x</integer></plist>",
      "<plist><integer>-9223372036854775809</integer></plist>",
      "<plist><integer></integer></plist>",
      "<plist><real>1.2.3</real></plist>",
      "<plist><date>2001-13-01T00:00:00Z</date></plist>",
      "<plist><date>yesterday</date></plist>",
      "<plist><data>@@@@</data></plist>",
      "<plist><data>AA==AA</data></plist>",
      "<plist><blob/></plist>",
      "<plist><true>yes</true></plist>",
      "<plist><string><b/></string></plist>",
      "<plist><string>a</string><string>b</string></plist>",
      "<plist></plist>",
  };
  for (const char* c : cases) {
    auto r = parseXmlPropertyList(c);
    EXPECT_FALSE(r) << c;
    EXPECT_FALSE(r.error().empty());
  }
  EXPECT_FALSE(parseXmlPropertyList(deep));
}

TEST(PropertyList, MalformedBinaryIsAnErrorNotACrash) {
  auto bin = writeBinaryPropertyList(sampleValue());
  ASSERT_TRUE(bin);
  const std::string good = *bin;
  // Every truncation.
  for (size_t n = 0; n < good.size(); ++n) {
    auto r = parseBinaryPropertyList(std::string_view(good.data(), n));
    (void)r;  // may fail or (rarely) succeed; it must not crash
  }
  EXPECT_FALSE(parseBinaryPropertyList(good.substr(0, good.size() - 1)));
  EXPECT_FALSE(parseBinaryPropertyList("bplist00"));
  // The last 32 bytes are taken as a trailer whose counts and offsets are all ones, so a bounds
  // check that adds or multiplies them carelessly would wrap around.
  EXPECT_FALSE(parsePropertyList(std::string("bplist00") + std::string(40, '\xff')));
  // Random corruptions of bytes, including the trailer's offsets and counts.
  std::mt19937 rng(12345);
  // The fixed seed gives the same 3000 damaged files in each run, so a crash can be repeated.
  // Nothing is expected of the result, since a changed byte may still leave a valid list.
  for (int i = 0; i < 3000; ++i) {
    std::string bad = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) bad[rng() % bad.size()] = static_cast<char>(rng());
    auto r = parseBinaryPropertyList(bad);
    (void)r;
  }
  // An array that holds itself: object 0 = array of one reference to object 0.
  std::string cyclic = "bplist00";
  // 0xA1 is an array with one item and 0x00 its reference, back to object 0. The explicit length
  // keeps the NUL byte, which would otherwise end the literal.
  cyclic += std::string("\xA1\x00", 2);  // object 0 at offset 8
  cyclic += '\x08';                      // offset table at 10
  cyclic += std::string(6, '\0');
  cyclic += '\x01';                                // offset size
  cyclic += '\x01';                                // reference size
  cyclic += std::string("\0\0\0\0\0\0\0\x01", 8);  // one object
  cyclic += std::string(8, '\0');                  // top object 0
  cyclic += std::string("\0\0\0\0\0\0\0\x0a", 8);  // offset table offset
  // A parser that followed the reference blindly would nest without end.
  EXPECT_FALSE(parseBinaryPropertyList(cyclic));

  // A small file that expands enormously: 1000 references to one 1 MB string.
  std::string bomb = "bplist00";
  // 0xAF is an array whose count follows, 0x11 announces a two-byte integer, and 0x03E8 is 1000.
  bomb += std::string("\xAF\x11\x03\xE8", 4);  // object 0: array of 1000 two-byte refs
  for (int i = 0; i < 1000; ++i) bomb += std::string("\x00\x01", 2);
  size_t stringOffset = bomb.size();
  // 0x5F is ASCII text whose count follows, 0x12 announces a four-byte integer, and 0x00100000 is
  // 1048576.
  bomb += std::string("\x5F\x12\x00\x10\x00\x00", 6);  // object 1: ASCII string of 1 MiB
  bomb += std::string(1 << 20, 'x');
  size_t table = bomb.size();
  // Offsets take four bytes, high byte first: object 0 at 8, then object 1 at 8 + 4 + 2000 = 2012,
  // written as 00 00 07 DC.
  bomb += std::string("\x00\x00\x00\x08", 4);
  bomb += static_cast<char>(stringOffset >> 24);
  bomb += static_cast<char>(stringOffset >> 16);
  bomb += static_cast<char>(stringOffset >> 8);
  bomb += static_cast<char>(stringOffset);
  bomb += std::string(6, '\0');
  bomb += '\x04';  // offset size
  bomb += '\x02';  // reference size
  bomb += std::string("\0\0\0\0\0\0\0\x02", 8);
  bomb += std::string(8, '\0');
  // The table's offset, 2012 + 6 + 1048576 = 1050594, goes out as eight bytes from the highest
  // down.
  for (int shift = 56; shift >= 0; shift -= 8) bomb += static_cast<char>(static_cast<std::uint64_t>(table) >> shift);
  auto exploded = parseBinaryPropertyList(bomb);
  EXPECT_FALSE(exploded);
  // Unfolded, the list would hold 1000 MiB from a file of about 1 MiB. The exact text shows that
  // the size limit stopped it and not a mistake in the bytes above.
  EXPECT_EQ(exploded.error(), "too much data");
}

TEST(PropertyList, FilesAreReadBackAndFailuresLogged) {
  testing::TemporaryFolder folder("plist");
  const std::string& dir = folder.path();
  testing::LogCapture log;
  Value v = sampleValue();
  ASSERT_TRUE(writePropertyListFile(dir + "/a.plist", v));
  ASSERT_TRUE(writePropertyListFile(dir + "/b.plist", v, PropertyListFormat::Binary));
  EXPECT_EQ(*readPropertyListFile(dir + "/a.plist"), v);
  EXPECT_EQ(*readPropertyListFile(dir + "/b.plist"), v);
  // Successful writes and reads log nothing, so the three lines counted below belong to the three
  // failed reads.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(readPropertyListFile(dir + "/missing.plist"));
  {
    FILE* f = std::fopen((dir + "/bad.plist").c_str(), "w");
    std::fputs("<plist><dict><key>x</key>", f);
    std::fclose(f);
  }
  EXPECT_FALSE(readPropertyListFile(dir + "/bad.plist"));
  EXPECT_FALSE(readPropertyListFile(dir + "/a.plist", 10));  // over the size limit
  std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("missing.plist"), std::string::npos);
  EXPECT_NE(lines[1].find("bad.plist"), std::string::npos);
  // No temp files are left behind by successful writes.
  for (auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos);
}

}  // namespace
}  // namespace velmora
