// The component and store tests' run and images.
#include "tests/support/ImagingRun.h"

namespace trel::test {

// Writes a two-step configuration and points the globals at it: the master file names
// LibraryVariable, and that global holds the library file's path.
ImagingRun::ImagingRun() {
  const std::string library = m_directory.write(
      "library.cfg", std::string("// the test operator library\nunused;") + LibraryName +
                         ";third;" + EveryBehaviourLibraryClass + "\n");
  const std::string master =
      m_directory.write("master.cfg", std::string(LibraryVariable) + ";master;third;unused\n");
  setGlobal(LibraryVariable, library);
  setGlobal(MasterVariable, master);
  setParameter("Implementation", LibraryName);
}

// The log belongs to the thread and outlives a test, so it is cleared here for each one.
void ImagingTest::SetUp() {
  UnconfiguredFactoryTest::SetUp();
  OperatorLog::reset();
}

// With depth 0 the image gets 2 dimensions and its depth is left unset.
TestImage* makeImage(const char* name, int width, int height, int depth, PixelDataType type) {
  TestImage* image = TestImage::named(wide(name).c_str());
  image->setNumberOfDimensions(depth > 0 ? 3 : 2);
  image->setWidth(width);
  image->setHeight(height);
  if (depth > 0) image->setDepth(depth);
  image->setPixelType(type);
  return image;
}

}  // namespace trel::test
