// One data record.
#include "host/run/DataRecord.h"

#include "host/classes/ClassIdentity.h"
#include "host/properties/iProperty.h"

namespace trel {

DataRecord::DataRecord(iNode* root) : m_root(root) {}

DataRecord::~DataRecord() = default;

iNode* DataRecord::getRootNode() const {
  return m_root.get();
}

void DataRecord::setRootNode(iNode* node) {
  m_root = node;
}

// The result is an untyped pointer to exactly the interface the tag names, so the caller must cast
// it back to that type; a cast to another base would skip the address adjustment.
void* DataRecord::getDataAs(const ClassTag& tag) {
  if (!m_root) return nullptr;
  if (tag == iNode::Tag) return m_root.get();
  if (tag == iPropertyCollection::Tag) return m_root->getProperties();
  return nullptr;
}

void DataRecord::setOutcome(int outcome) {
  m_outcome = outcome;
  // Set for outcome 0 too, which getOutcome() alone cannot tell from none.
  m_hasOutcome = true;
}

void DataRecord::clearOutcome() {
  m_outcome = 0;
  m_hasOutcome = false;
}

TREL_OBJECT_TAG_DEFINITION(DataRecord, "trel.DataRecord", iDataRecord)

}  // namespace trel
