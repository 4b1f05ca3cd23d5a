// The component and store tests' run and images.
#include "tests/support/ImagingRun.h"

namespace trel::test {

ImagingRun::ImagingRun() : m_parameters(new CPropertyCollection()), m_globals(m_parameters) {
  const std::string library = m_directory.write(
      "library.cfg", std::string("// the test operator library\nunused;") + LibraryName +
                         ";third;" + EveryBehaviourLibraryClass + "\n");
  const std::string master =
      m_directory.write("master.cfg", std::string(LibraryVariable) + ";master;third;unused\n");
  setGlobal(LibraryVariable, library);
  setGlobal(MasterVariable, master);
  setParameter("Implementation", LibraryName);
}

void ImagingRun::setParameter(const std::string& name, const std::string& text) {
  m_parameters->setProperty(wide(name).c_str(), wide(text).c_str(), false);
}

void ImagingRun::removeParameter(const std::string& name) {
  m_parameters->removeProperty(wide(name).c_str());
}

void ImagingTest::SetUp() {
  UnconfiguredFactoryTest::SetUp();
  OperatorLog::reset();
}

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
