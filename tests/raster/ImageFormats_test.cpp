// The table of image file formats: each entry's hooks write files that its own signature and
// reader take and no other's signature claims, its choice and extensions name it, and the lists
// that messages and help texts make of it.
#include "raster/io/ImageFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "raster/io/FileBytes.h"
#include "raster/io/ImageFile.h"
#include "tests/raster/Pictures.h"
#include "tests/support/TempDirectory.h"

namespace trel::test {
namespace {

using trel::raster::ImageFormatFacts;
using trel::raster::kImageFormats;

TEST(ImageFormats, EachFormatReadsWhatItWritesAndOnlyItsSignatureClaimsIt) {
  TempDirectory directory;
  for (const ImageFormatFacts& facts : kImageFormats) {
    // A format this build leaves out writes nothing (LeftOutFormat_test.cpp).
    if (!facts.builtIn) continue;
    for (bool colour : {false, true}) {
      SCOPED_TRACE(std::string(facts.name) + (colour ? " colour" : " grey"));
      const auto picture =
          colour ? makePicture(1, 1, 3, 8, {10, 20, 30}) : makePicture(1, 1, 1, 8, {42});
      // The extension depends on the colour as well as the format: PNM gives .pgm for grey and
      // .ppm for colour, and writeImageFile refuses the wrong one of the two.
      const std::string path =
          directory.path(std::string("picture") + trel::raster::extensionFor(facts, colour));
      EXPECT_EQ(trel::raster::formatOfPath(path), facts.format);
      trel::raster::writeImageFile(path, picture, {100});
      const trel::raster::HostBytes bytes = trel::raster::readFileBytes(path);
      // Every signature is tried on every file, so two formats that both claim the same bytes are
      // caught whatever their order in the table. Entries are told apart by address, which is why
      // both loops take references.
      for (const ImageFormatFacts& other : kImageFormats) {
        EXPECT_EQ(other.hasSignature(bytes), &other == &facts) << other.name;
      }
      // The entry's own hook is called, not readImageFile, so a wrong reader in the table cannot
      // hide behind the choice of format.
      EXPECT_EQ(contentOf(facts.read(path, bytes)), contentOf(picture));
    }
  }
}

TEST(ImageFormats, EveryExtensionNamesItsFormatInAnyLetterCase) {
  for (const ImageFormatFacts& facts : kImageFormats) {
    for (const trel::raster::ImageExtension& extension : facts.extensions) {
      // Unused places in an entry's extension list hold null.
      if (extension.text == nullptr) continue;
      std::string upper = extension.text;
      // The lambda takes unsigned char because std::toupper is undefined for negative values other
      // than EOF.
      std::transform(upper.begin(), upper.end(), upper.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      SCOPED_TRACE(upper);
      // The directory's own ".png" is a decoy: for "dir.png/picture.TIFF" only the ending of the
      // file name may decide.
      EXPECT_EQ(trel::raster::formatOfPath("dir.png/picture" + upper), facts.format);
    }
  }
}

TEST(ImageFormats, ChoicesNameTheirFormatExactly) {
  for (const ImageFormatFacts& facts : kImageFormats) {
    SCOPED_TRACE(facts.choice);
    EXPECT_EQ(trel::raster::imageFormatChosen(facts.choice), &facts);
  }
  // Near misses: "PNG" differs in case, "tif" is an extension but not a choice, and "png " has a
  // trailing blank.
  for (const char* other : {"", "gif", "PNG", "tif", "png "}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(trel::raster::imageFormatChosen(other), nullptr);
  }
  // The whole list is compared, so a second format offered for `true` would fail here.
  EXPECT_EQ(trel::raster::formatChoices(true), std::vector<std::string>{"tiff"});
}

TEST(ImageFormats, PgmAndPpmAreTheNamesOfGreyAndColourFiles) {
  const ImageFormatFacts& pnm = trel::raster::imageFormatFacts(trel::raster::ImageFormat::Pnm);
  EXPECT_STREQ(trel::raster::extensionFor(pnm, false), ".pgm");
  EXPECT_STREQ(trel::raster::extensionFor(pnm, true), ".ppm");
  const ImageFormatFacts& tiff = trel::raster::imageFormatFacts(trel::raster::ImageFormat::Tiff);
  // TIFF has one extension for both kinds; the texts are compared, not the pointers.
  EXPECT_STREQ(trel::raster::extensionFor(tiff, false), trel::raster::extensionFor(tiff, true));
}

TEST(ImageFormats, WordListsJoinWithCommasAndTheConjunction) {
  // The conjunction replaces the last comma: two items give "a or b" with no comma, three give "a,
  // b or c". An empty list gives an empty text and a single item stands alone.
  const struct {
    std::vector<std::string> items;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{"a"}, "a"},
      {{"a", "b"}, "a or b"},
      {{"a", "b", "c"}, "a, b or c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trel::raster::wordList(c.items, "or"), c.text);
  }
}

}  // namespace
}  // namespace trel::test
