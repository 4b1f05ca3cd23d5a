// The qualified name of a node: "prefix:local", split on request.
#include "host/nodes/cppNodeQName.h"

namespace trel {

namespace {

/// Position of the first ':' in the text, or -1.
int colonPosition(const BaseString<unsigned short>& text) {
  for (int i = 0; i < text.length(); ++i) {
    if (text[i] == ':') return i;
  }
  return -1;
}

}  // namespace

void cppNodeQName::setName(const unsigned short* name) {
  m_qName.assign(name);
  m_prefix.release();
  m_localStart = 0;
  m_split = false;
}

void cppNodeQName::splitName() {
  const int colon = colonPosition(m_qName);
  if (colon >= 0) {
    m_prefix.assign(m_qName.c_str(), colon);
    m_localStart = colon + 1;
  } else {
    m_prefix.release();
    m_localStart = 0;
  }
  m_split = true;
}

const unsigned short* cppNodeQName::getLocalName() const {
  if (m_qName.isAbsent()) return nullptr;
  if (m_split) return m_qName.c_str() + m_localStart;
  return m_qName.c_str() + colonPosition(m_qName) + 1;
}

}  // namespace trel
