// The operation identity record.
#include "operator/OperationInfo.h"

#include <utility>

using namespace trel::literals;

// Holds the three names that travel with a request for an operator. The factory manager compares
// the library author name with its configured libraries and passes the whole record on to those
// that match. Every constructor adds the new object to the class's leak detector and the
// destructor takes it off again, so copies and moved-from objects count until they are destroyed.
// Assignments change the names and leave the count alone.
TREL_INSTANTIABLE_IDENTITY(OperationInfo, "OperationInfo")
TREL_SEEK_IDENTITY(OperationInfo, trel::CountedObject)

namespace {

const unsigned short* const kNoOperation = u"nothing"_w;

// The instance detector counts by its own name; the per-object name is not used.
constexpr const unsigned short* kNoObjectName = nullptr;

}  // namespace

// The library author name stays unset here, and an unset name matches only a library whose
// configured author name is unset too.
OperationInfo::OperationInfo() : m_descriptionShortName(kNoOperation) {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

OperationInfo::OperationInfo(const WideString& descriptionShortName,
                             const WideString& libraryAuthorName,
                             const WideString& versionNumberName)
    : m_descriptionShortName(descriptionShortName),
      m_libraryAuthorName(libraryAuthorName),
      m_versionNumberName(versionNumberName) {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

OperationInfo::OperationInfo(const OperationInfo& that)
    : CountedObject(that),
      m_descriptionShortName(that.m_descriptionShortName),
      m_libraryAuthorName(that.m_libraryAuthorName),
      m_versionNumberName(that.m_versionNumberName) {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

// The source stays a live object after its names are taken, and its destructor will still call
// Sub. This object therefore needs an Add of its own, just as a copy does.
OperationInfo::OperationInfo(OperationInfo&& that) noexcept
    : CountedObject(that),
      m_descriptionShortName(std::move(that.m_descriptionShortName)),
      m_libraryAuthorName(std::move(that.m_libraryAuthorName)),
      m_versionNumberName(std::move(that.m_versionNumberName)) {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

OperationInfo::~OperationInfo() {
  s_instanceLeakDetector.Sub(this);
}

OperationInfo& OperationInfo::operator=(const OperationInfo& that) {
  m_descriptionShortName = that.m_descriptionShortName;
  m_libraryAuthorName = that.m_libraryAuthorName;
  m_versionNumberName = that.m_versionNumberName;
  return *this;
}

// Both objects are already counted and both live on, so there is no Add or Sub.
OperationInfo& OperationInfo::operator=(OperationInfo&& that) noexcept {
  m_descriptionShortName = std::move(that.m_descriptionShortName);
  m_libraryAuthorName = std::move(that.m_libraryAuthorName);
  m_versionNumberName = std::move(that.m_versionNumberName);
  return *this;
}

OperationInfo::WideString OperationInfo::getDescriptionShortName() const {
  return m_descriptionShortName;
}

void OperationInfo::setDescriptionShortName(const WideString& name) {
  m_descriptionShortName = name;
}

OperationInfo::WideString OperationInfo::getLibraryAuthorName() const {
  return m_libraryAuthorName;
}

void OperationInfo::setLibraryAuthorName(const WideString& name) {
  m_libraryAuthorName = name;
}

OperationInfo::WideString OperationInfo::getVersionNumberName() const {
  return m_versionNumberName;
}

void OperationInfo::setVersionNumberName(const WideString& name) {
  m_versionNumberName = name;
}
