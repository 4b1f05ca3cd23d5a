// Pending output files: nothing at the target's name until the commit, the whole content after
// it, a link at the target replaced rather than followed, and no file left without a commit or
// after removeNamedPendingFiles.
#include "run/PendingFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/TempDirectory.h"

namespace trel::run {
namespace {

using trel::test::TempDirectory;

// Writes through PendingFile objects into temporary folders and lists those folders to see which
// names exist at each stage. A file is constructed for a target, written through its writePath and
// then either committed or dropped. Most tests repeat this for both naming modes, since an unnamed
// file and a hidden one must give the same outcome.
std::set<std::string> namesIn(const TempDirectory& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Flushes and checks before returning, so the bytes have left the stream when the caller commits.
// The function returns void because ASSERT_TRUE needs that.
void writeThrough(const PendingFile& file, const std::string& bytes) {
  std::ofstream out(file.writePath(), std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.flush()) << file.writePath();
}

const PendingFile::Naming kNamings[] = {PendingFile::Naming::UnnamedWherePossible,
                                        PendingFile::Naming::Hidden};

TEST(PendingFile, TheTargetAppearsOnlyWholeAndAlone) {
  for (const PendingFile::Naming naming : kNamings) {
    SCOPED_TRACE(static_cast<int>(naming));
    const TempDirectory directory;
    const std::string target = directory.path("0-scan.png");
    PendingFile file(target, naming);
    writeThrough(file, "whole content");
    EXPECT_FALSE(std::filesystem::exists(target));
    // An unnamed file adds no entry to the folder, a hidden one adds its own. The object is asked,
    // not the mode, because UnnamedWherePossible may still end up with a name.
    EXPECT_EQ(namesIn(directory).size(), file.unnamed() ? 0u : 1u);
    file.commit();
    EXPECT_EQ(directory.read(target), "whole content");
    EXPECT_EQ(namesIn(directory), std::set<std::string>{"0-scan.png"});
  }
}

TEST(PendingFile, TheFileFollowsTheUmaskAlsoWhenItReplacesOne) {
  // The umask belongs to the whole process and can only be read by setting it, so the old value is
  // kept here and put back after the loops.
  const mode_t before = ::umask(0);
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    ::umask(mask);
    for (const PendingFile::Naming naming : kNamings) {
      SCOPED_TRACE(std::to_string(mask) + ", naming " + std::to_string(static_cast<int>(naming)));
      const TempDirectory directory;
      // The old file gets mode 0600, which none of the masks produces: 022 gives 0644, 027 gives
      // 0640 and 0 gives 0666. A mode carried over from the replaced file would therefore show.
      const std::string target = directory.write("0-scan.png", "old");
      ::chmod(target.c_str(), 0600);
      PendingFile file(target, naming);
      writeThrough(file, "new");
      file.commit();
      struct stat status {};
      ASSERT_EQ(::stat(target.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    }
  }
  ::umask(before);
}

TEST(PendingFile, NoFileIsLeftWithoutACommit) {
  for (const PendingFile::Naming naming : kNamings) {
    SCOPED_TRACE(static_cast<int>(naming));
    const TempDirectory directory;
    {
      // The inner block ends the object's life before the folder is listed, so its destructor has
      // to do the removal.
      PendingFile file(directory.path("0-scan.png"), naming);
      writeThrough(file, "half");
    }
    EXPECT_TRUE(namesIn(directory).empty());
  }
}

TEST(PendingFile, ReplacesAFileOrALinkAtTheTargetWithoutFollowingIt) {
  for (const PendingFile::Naming naming : kNamings) {
    SCOPED_TRACE(static_cast<int>(naming));
    const TempDirectory directory;
    const TempDirectory elsewhere;
    // Lies in a folder of its own, so writing through the link would change it without showing in
    // the names listed below.
    const std::string victim = elsewhere.write("victim", "untouched");
    const std::string linked = directory.path("0-scan.png");
    const std::string plain = directory.write("1-scan.png", "old");
    std::filesystem::create_symlink(victim, linked);
    for (const std::string& target : {linked, plain}) {
      PendingFile file(target, naming);
      writeThrough(file, "new");
      file.commit();
      EXPECT_FALSE(std::filesystem::is_symlink(target));
      EXPECT_EQ(directory.read(target), "new");
    }
    EXPECT_EQ(directory.read(victim), "untouched");
    EXPECT_EQ(namesIn(directory), (std::set<std::string>{"0-scan.png", "1-scan.png"}));
  }
}

TEST(PendingFile, AProcessEndingAtOnceRemovesTheNamedOnes) {
  const TempDirectory directory;
  // Hidden gives the file an entry in the folder for certain, which the next check relies on. The
  // object is still alive when removeNamedPendingFiles runs, so the removal can't come from its
  // destructor.
  PendingFile hidden(directory.path("0-scan.png"), PendingFile::Naming::Hidden);
  writeThrough(hidden, "half");
  ASSERT_EQ(namesIn(directory).size(), 1u);
  removeNamedPendingFiles();
  EXPECT_TRUE(namesIn(directory).empty());
}

TEST(PendingFile, AFolderThatTakesNoFileIsNamedWithTheTarget) {
  const TempDirectory directory;
  // The folder "missing" is never created, so the constructor itself must throw, before anything
  // is written.
  const std::string target = directory.path("missing/0-scan.png");
  for (const PendingFile::Naming naming : kNamings) {
    SCOPED_TRACE(static_cast<int>(naming));
    try {
      PendingFile file(target, naming);
      ADD_FAILURE() << "a missing folder takes no file";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace trel::run
