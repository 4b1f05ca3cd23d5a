// trel-header as a user runs it: encoding name=value lines, decoding raw and hex headers, and
// what it says about input it cannot use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"
#include "tests/tools/UsageError.h"

namespace trel::test {
namespace {

// Runs trel-header's two commands, encode and decode, and checks the bytes, the JSON and the
// messages they give. Input arrives on standard input or, for decode, also from a file. The
// expected bytes follow the header's fixed order: the flag, seven integers, the sizes after their
// count and the spacings after theirs, so the smallest header has ten bytes. Exit status 0 means
// the header was written or read, 1 that it ended before all its fields were read, and 2 that the
// input could not be used.
ToolResult header(const std::vector<std::string>& args, const std::string& input = "") {
  return runTool(tools::Header, args, input);
}

TEST(TrelHeader, EncodesNamedFieldsAsHex) {
  // A new image is the flag, which starts as true, and nine zeros. Input lines may come in any
  // order: in the compact forms case rowWidth is named before byteAlignment but written after it.
  // numberOfDimensions is independent of the lists: 3 is written as 0C beside a size count of 2,
  // which is 08.
  struct Case {
    const char* what;
    const char* lines;
    // Small integers take one byte, four times the value: 8 is 20, -16 is C0. For others a leading
    // byte tells how many follow, low byte first: -17 is 01 EF, 128 is 02 80 00, -129 is 02 7F FF
    // and 32768 is 03 00 80 00 00. A spacing of 1 is the byte 01 and -0 the byte 00; NaN is 02 and
    // then the eight bytes of the double.
    const char* hex;
  } cases[] = {
      {"a new image", "", "01 00 00 00 00 00 00 00 00 00\n"},
      {"comments and blank lines only", "# nothing\n\n   \n#pixelType=3\n",
       "01 00 00 00 00 00 00 00 00 00\n"},
      {"a 640 by 480 grey picture",
       "headerFlag=true\nbitsPerPixel=8\nbytesPerPixel=1\nbyteAlignment=4\nrowWidth=640\n"
       "pixelType=1\ncolorSpaceType=0\nnumberOfDimensions=2\nsizes=640,480\nspacings=1,1\n",
       "01 20 04 10 02 80 02 04 00 08 08 02 80 02 02 E0 01 08 01 01\n"},
      {"the compact integer forms",
       "bitsPerPixel=-16\nbytesPerPixel=-17\nrowWidth=128\n"
       "byteAlignment=-129\npixelType=32768\n",
       "01 C0 01 EF 02 7F FF 02 80 00 03 00 80 00 00 00 00 00 00\n"},
      {"dimensions that do not resize the arrays", "numberOfDimensions=3\nsizes=4,5\n",
       "01 00 00 00 00 00 00 0C 08 10 14 00\n"},
      {"negative zero and NaN spacings", "headerFlag=0\nspacings=-0,nan\n",
       "00 00 00 00 00 00 00 00 00 08 00 02 00 00 00 00 00 00 F8 7F\n"},
      {"blanks around names and values, the last of a name twice", "  rowWidth = 3 \nrowWidth=1\n",
       "01 00 00 00 04 00 00 00 00 00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = header({"encode", "--hex"}, c.lines);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.hex);
    EXPECT_EQ(result.err, "");
  }
}

TEST(TrelHeader, EveryFieldThatDecodePrintsIsNamedInTheHelpAndTakenByEncode) {
  const ToolResult decoded = header({"decode", "--hex"}, "01 00 00 00 00 00 00 00 00 00");
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  const ToolResult help = header({"--help"});
  // The names come from decode's own output, so a field added there must also reach the help and
  // encode, and the count of ten below must be raised.
  std::vector<std::string> fields = keysOf(Json::parse(decoded.out));
  ASSERT_EQ(fields.back(), "bytesRead");
  // bytesRead is decode's count of the input it used, not a field of the header, so it is taken
  // off before the names go to encode.
  fields.pop_back();
  EXPECT_EQ(fields.size(), 10u);
  for (const std::string& field : fields) {
    SCOPED_TRACE(field);
    EXPECT_NE(help.out.find(field), std::string::npos) << help.out;
    // 1 is a value of every kind of field: a flag, an integer and a list of one.
    const ToolResult encoded = header({"encode", "--hex"}, field + "=1\n");
    EXPECT_EQ(encoded.status, 0) << encoded.err;
  }
}

TEST(TrelHeader, EncodesRawBytesThatDecodeBackToTheFields) {
  const TempDirectory directory;
  const ToolResult encoded =
      header({"encode"},
             "headerFlag=false\nbitsPerPixel=16\nbytesPerPixel=2\npixelType=3\n"
             "numberOfDimensions=2\nsizes=300,-1\nspacings=0.25,inf,-inf,1\n");
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  // The raw header contains zero bytes; a std::string keeps them, so the file gets the header
  // whole.
  const std::string file = directory.write("header.bin", encoded.out);

  const ToolResult decoded = header({"decode", file});
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  const Json json = Json::parse(decoded.out);
  EXPECT_EQ(keysOf(json),
            (std::vector<std::string>{"headerFlag", "bitsPerPixel", "bytesPerPixel",
                                      "byteAlignment", "rowWidth", "pixelType", "colorSpaceType",
                                      "numberOfDimensions", "sizes", "spacings", "bytesRead"}));
  EXPECT_FALSE(json.at("headerFlag").get<bool>());
  EXPECT_EQ(json.at("bitsPerPixel").get<double>(), 16);
  EXPECT_EQ(json.at("pixelType").get<double>(), 3);
  EXPECT_EQ(json.at("sizes").at(0).get<double>(), 300);
  EXPECT_EQ(json.at("sizes").at(1).get<double>(), -1);
  // dump gives the JSON text of the number, so the check on 1 below also shows that it is written
  // without a decimal point. JSON has no number for infinity, which is why inf and -inf are read
  // as strings.
  EXPECT_EQ(json.at("spacings").at(0).dump(), "0.25");
  EXPECT_EQ(json.at("spacings").at(1).get<std::string>(), "inf");
  EXPECT_EQ(json.at("spacings").at(2).get<std::string>(), "-inf");
  EXPECT_EQ(json.at("spacings").at(3).dump(), "1");
  EXPECT_EQ(json.at("bytesRead").get<double>(), static_cast<double>(encoded.out.size()));
}

TEST(TrelHeader, DecodesHexWithAnyWhiteSpace) {
  // A size count of -1 reads as no sizes, and the reading goes on with the spacing count.
  const ToolResult result = header({"decode", "--hex"}, "0100000000 00\n0000\tfc 04 01\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = Json::parse(result.out);
  // FC is -4 as a signed byte, a quarter of which is the count -1. Then 04 announces one spacing
  // and 01 is its value 1; with the flag and seven zeros before them that makes eleven bytes.
  EXPECT_EQ(json.at("sizes").size(), 0u);
  ASSERT_EQ(json.at("spacings").size(), 1u);
  EXPECT_EQ(json.at("spacings").at(0).dump(), "1");
  EXPECT_EQ(json.at("bytesRead").get<double>(), 11);
}

TEST(TrelHeader, ShortHeadersFailWithTheFieldsAsFarAsTheyWereRead) {
  // In "01 02 80" the 02 asks for two bytes and finds one, so bitsPerPixel stays 0 although three
  // bytes were used. In the last case 3C is 15, seven zeros lead past the size count, 04 announces
  // one spacing, and the three bytes left are too few for it: thirteen bytes in all.
  struct Case {
    const char* what;
    const char* hex;
    const char* message;
    int bitsPerPixel;
    unsigned int bytesRead;
  } cases[] = {
      {"nothing at all", "", "EOF reading bool", 0, 0},
      {"a header that ends after the flag and one integer", "01 04", "EOF reading int header", 1,
       2},
      {"an integer whose bytes are missing", "01 02 80", "EOF reading int as short", 0, 3},
      {"a spacing of fewer than eight bytes", "01 3C 00 00 00 00 00 00 00 04 07 00 00",
       "EOF reading double", 15, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = header({"decode", "--hex"}, c.hex);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("trel-header: ") + c.message +
                              "\nHeaderImage::deserialize: Travoline exception caught\n");
    // The JSON is printed on failure too and must still parse as a whole document.
    const Json json = Json::parse(result.out);
    EXPECT_EQ(json.at("bitsPerPixel").get<double>(), c.bitsPerPixel);
    EXPECT_EQ(json.at("bytesRead").get<double>(), c.bytesRead);
  }
}

TEST(TrelHeader, GarbageFilesGiveClearMessagesAndStatuses) {
  const TempDirectory directory;
  // A header followed by more bytes: read, with a warning about the rest.
  const std::string trailing = directory.write("trailing.bin", std::string(10, '\0') + "tail");
  const ToolResult rest = header({"decode", trailing});
  EXPECT_EQ(rest.status, 0);
  EXPECT_EQ(rest.err,
            "trel-header: the input goes on after the header's 10 bytes; the rest was not read\n");
  EXPECT_EQ(Json::parse(rest.out).at("bytesRead").get<double>(), 10);

  // Bytes whose counts promise far more elements than the file holds.
  const std::string counts = directory.write(
      "counts.bin", std::string(1, '\x01') + std::string(7, '\0') + "\x03\xff\xff\xff\x7f");
  const ToolResult huge = header({"decode", counts});
  EXPECT_EQ(huge.status, 1);
  EXPECT_EQ(huge.err.rfind("trel-header: EOF reading int header\n", 0), 0u) << huge.err;
  EXPECT_EQ(Json::parse(huge.out).at("sizes").size(), 0u);

  const ToolResult missing = header({"decode", directory.path("missing.bin")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "trel-header: cannot open " + directory.path("missing.bin") +
                             ": No such file or directory\n");
  EXPECT_EQ(missing.out, "");

  // Positions count from 1 and include blanks: in "01 0G" the G is character 5.
  struct Hex {
    const char* text;
    const char* message;
  } hexes[] = {
      {"01 0G", "trel-header: not hex text: \"G\" at character 5\n"},
      {"01 0", "trel-header: not hex text: an odd number of hex digits\n"},
      {"0x01", "trel-header: not hex text: \"x\" at character 2\n"},
  };
  for (const Hex& hex : hexes) {
    SCOPED_TRACE(hex.text);
    const ToolResult result = header({"decode", "--hex"}, hex.text);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, hex.message);
    EXPECT_EQ(result.out, "");
  }
}

TEST(TrelHeader, RefusesLinesThatDoNotParseNamingTheLine) {
  struct Case {
    const char* lines;
    const char* message;
  } cases[] = {
      {"pixelType=1\nwidth=3\n", "line 2 (\"width=3\"): unknown name \"width\""},
      {"bitsPerPixel\n", "line 1 (\"bitsPerPixel\"): expected name=value"},
      {"rowWidth=12x\n", "line 1 (\"rowWidth=12x\"): not a decimal integer: \"12x\""},
      {"rowWidth=\n", "line 1 (\"rowWidth=\"): a decimal integer is missing"},
      {"\nsizes=1,2147483648\n",
       "line 2 (\"sizes=1,2147483648\"): not an integer from -2147483648 to 2147483647: "
       "\"2147483648\""},
      {"sizes=1,,2\n", "line 1 (\"sizes=1,,2\"): a decimal integer is missing"},
      {"headerFlag=yes\n", "line 1 (\"headerFlag=yes\"): expected 0, 1, true or false: \"yes\""},
      {"spacings=0x10\n", "line 1 (\"spacings=0x10\"): not a number, nan, inf or -inf: \"0x10\""},
      {"spacings=1e999\n", "line 1 (\"spacings=1e999\"): too large for a double: \"1e999\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const ToolResult result = header({"encode"}, c.lines);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, std::string("trel-header: ") + c.message + "\n");
    EXPECT_EQ(result.out, "") << "nothing is written for input that does not parse";
  }
}

TEST(TrelHeader, EncodeRefusesAHeaderThatDecodeWouldRefuse) {
  std::string sizes = "sizes=1";
  // 100000 sizes of 1 take one byte each, so they alone exceed the limit of 65536.
  for (int i = 1; i < 100000; ++i) sizes += ",1";
  const ToolResult result = header({"encode"}, sizes + "\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  // The byte count in the message is left open; only the text on either side of it is checked.
  EXPECT_EQ(result.err.rfind("trel-header: the header would be ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(" bytes, more than the 65536 that decode reads; give fewer "
                            "dimensions\n"),
            std::string::npos)
      << result.err;

  // An ordinary header still encodes, and decodes back whole.
  const ToolResult fits = header({"encode"}, "sizes=1,2,3\n");
  ASSERT_EQ(fits.status, 0) << fits.err;
  const TempDirectory directory;
  const ToolResult decoded = header({"decode", directory.write("h.bin", fits.out)});
  EXPECT_EQ(decoded.status, 0) << decoded.err;
}

TEST(TrelHeader, UsageErrorsExitTwoAndHelpExitsZero) {
  // In order: no command, an unknown command, a file given to encode, a second file for decode,
  // and an unknown option.
  const std::vector<std::vector<std::string>> bad = {
      {}, {"transcode"}, {"encode", "file"}, {"decode", "a", "b"}, {"decode", "--raw"}};
  for (const auto& args : bad) {
    // front() on an empty vector is undefined, so the case without arguments gets a label of its
    // own.
    SCOPED_TRACE(args.empty() ? "(none)" : args.front());
    expectUsageError(header(args), "trel-header");
  }
  // --help after a command gives the tool's general usage, which starts with encode even when
  // decode was named.
  const ToolResult help = header({"decode", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: trel-header encode [--hex]\n", 0), 0u);
  EXPECT_EQ(help.err, "");
}

}  // namespace
}  // namespace trel::test
