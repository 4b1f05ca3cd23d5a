// The checked-in test files, and the one check of a refused read: the file named, then the
// problem, where a problem ending in '*' stands for a library's own reason after a fixed start.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/core/Exception.h"
#include "raster/io/ImageFile.h"

namespace trel::test {

/// A file of tests/raster/files.
inline std::string testFile(const std::string& name) {
  return std::string(TREL_TEST_FILES_DIR) + "/" + name;
}

inline void expectReadRefused(const std::string& path, const std::string& problem) {
  const std::string prefix = "Cannot read image file \"" + path + "\": ";
  try {
    trel::raster::readImageFile(path);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    const std::string message = e.what();
    if (!problem.empty() && problem.back() == '*') {
      const std::string start = prefix + problem.substr(0, problem.size() - 1);
      EXPECT_EQ(message.substr(0, start.size()), start);
      EXPECT_GT(message.size(), start.size()) << "the library's reason is missing";
    } else {
      EXPECT_EQ(message, prefix + problem);
    }
  }
}

}  // namespace trel::test
