// Path utilities: absolute paths resolved lexically, the last delimiter, existence and directory
// creation, on real paths in a temporary directory.
#include "host/io/qzFile.h"

#include <filesystem>
#include <string>

#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Checks the path helpers by converting UTF-8 test strings to the wide form they take. Resolution
// and delimiter searches are compared with tables, while existence checks and directory creation
// work in a temporary directory and are confirmed through std::filesystem. Relative paths depend
// on the process's working directory, so expected results are built from it, and the test that
// changes it must put it back.
std::string absolute(const std::string& path) {
  return test::utf8(qzFile::GetAbsolutePath(test::wide(path)));
}

TEST(QzFileTest, AbsolutePathsAreResolvedLexically) {
  const std::string cwd = std::filesystem::current_path().string();
  const std::string parent = std::filesystem::current_path().parent_path().string();
  struct Case {
    std::string path;
    std::string expected;
  };
  // Runs of slashes collapse, a trailing slash goes, and ".." at the root stays there, so
  // "/a/../../b" becomes "/b". An empty path means the working directory. The named directories
  // need not exist.
  const Case cases[] = {
      {"/", "/"},           {"/a/b", "/a/b"},         {"/a/b/", "/a/b"},
      {"//a///b", "/a/b"},  {"/a/./b/../c", "/a/c"},  {"/..", "/"},
      {"/a/../../b", "/b"}, {"/Grüße/ü", "/Grüße/ü"}, {"", cwd},
      {".", cwd},           {"x/y", cwd + "/x/y"},    {"./x/../y", cwd + "/y"},
      {"..", parent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(absolute(c.path), c.expected);
  }
}

TEST(QzFileTest, FindsTheLastDelimiter) {
  struct Case {
    const char* path;
    int expected;
  };
  // The result is a zero-based index: the last slash of "/a/b/" is at 4, and -1 means there is
  // none. A backslash does not count as a delimiter.
  const Case cases[] = {{"/a/b", 2}, {"/a/b/", 4}, {"/", 0}, {"name", -1}, {"", -1}, {"a\\b", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(qzFile::FindLastPathDelimiter(test::wide(c.path)), c.expected);
  }
  EXPECT_EQ(qzFile::FindLastPathDelimiter(BaseString<unsigned short>()), -1);
}

class QzFileDirectoryTest : public ::testing::Test {
 protected:
  const test::TempDirectory m_directory;
  // Initialised from m_directory, so it has to be declared after it.
  const std::string m_dir = m_directory.path();
};

TEST_F(QzFileDirectoryTest, TellsWhetherAPathExists) {
  m_directory.write("file.txt", "x");
  EXPECT_TRUE(qzFile::DoesPathExist(test::wide(m_dir)));
  EXPECT_TRUE(qzFile::DoesPathExist(test::wide(m_dir + "/")));
  EXPECT_TRUE(qzFile::DoesPathExist(test::wide(m_dir + "/file.txt")));
  EXPECT_FALSE(qzFile::DoesPathExist(test::wide(m_dir + "/missing")));
  EXPECT_FALSE(qzFile::DoesPathExist(test::wide("")));
  EXPECT_FALSE(qzFile::DoesPathExist(BaseString<unsigned short>()));
}

TEST_F(QzFileDirectoryTest, MakesDirectoriesWithTheirParents) {
  const std::string nested = m_dir + "/a/b/Größe/";
  EXPECT_TRUE(qzFile::MakeDirectory(test::wide(nested)));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // A directory that already exists counts as success, so callers need not check first.
  EXPECT_TRUE(qzFile::MakeDirectory(test::wide(nested)));
  EXPECT_TRUE(qzFile::MakeDirectory(test::wide(m_dir + "/a/./c")));
  EXPECT_TRUE(std::filesystem::is_directory(m_dir + "/a/c"));
}

TEST_F(QzFileDirectoryTest, RefusesWhatCannotBeADirectory) {
  m_directory.write("file.txt", "x");
  // A plain file blocks creation both as the last part of the path and as a parent of it.
  EXPECT_FALSE(qzFile::MakeDirectory(test::wide(m_dir + "/file.txt")));
  EXPECT_FALSE(qzFile::MakeDirectory(test::wide(m_dir + "/file.txt/sub")));
  EXPECT_FALSE(qzFile::MakeDirectory(test::wide("")));
}

TEST_F(QzFileDirectoryTest, RelativeDirectoriesAreMadeUnderTheWorkingDirectory) {
  const auto previous = std::filesystem::current_path();
  // The working directory belongs to the whole process. The results are collected first and
  // checked only after it has been restored.
  std::filesystem::current_path(m_dir);
  const bool made = qzFile::MakeDirectory(test::wide("rel/sub"));
  const std::string absoluteSub = absolute("rel/sub");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(made);
  EXPECT_TRUE(std::filesystem::is_directory(m_dir + "/rel/sub"));
  // The canonical form is needed because the working directory is reported with symbolic links
  // resolved, while m_dir may contain some.
  EXPECT_EQ(absoluteSub, std::filesystem::canonical(m_dir).string() + "/rel/sub");
}

}  // namespace
}  // namespace trel
