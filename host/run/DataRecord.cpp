// One data record.
#include "host/run/DataRecord.h"

#include "host/classes/ClassIdentity.h"
#include "host/properties/iProperty.h"

namespace trel {

const ClassTagDecl DataRecord::Tag("trel.DataRecord");

DataRecord::DataRecord(iNode* root) : m_root(root) {}

DataRecord::~DataRecord() = default;

const ClassTag& DataRecord::getClassTag() const {
  return Tag;
}

iNode* DataRecord::getRootNode() const {
  return m_root.get();
}

void DataRecord::setRootNode(iNode* node) {
  m_root = node;
}

void* DataRecord::getDataAs(const ClassTag& tag) {
  if (!m_root) return nullptr;
  if (tag == iNode::Tag) return m_root.get();
  if (tag == iPropertyCollection::Tag) return m_root->getProperties();
  return nullptr;
}

void DataRecord::setOutcome(int outcome) {
  m_outcome = outcome;
  m_hasOutcome = true;
}

TREL_SEEK_IDENTITY(DataRecord, iDataRecord)

}  // namespace trel
