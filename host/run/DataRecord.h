// One data record: the root of its node tree and the outcome the pipeline tells it.
#pragma once

#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/nodes/iNode.h"
#include "host/run/iContext.h"

namespace trel {

class TREL_HOST_API DataRecord : public iDataRecord {
  TREL_OBJECT_TAG_IDENTITY(DataRecord, public)

  /// A record without a root, or with `root` (a reference is taken).
  explicit DataRecord(iNode* root = nullptr);
  DataRecord(const DataRecord&) = delete;
  DataRecord& operator=(const DataRecord&) = delete;
  ~DataRecord() override;

  iNode* getRootNode() const override;
  void setRootNode(iNode* node) override;
  /// For iPropertyCollection::Tag the root's collection, created if the root had none.
  void* getDataAs(const ClassTag& tag) override;
  /// The last outcome told wins.
  void setOutcome(int outcome) override;
  bool hasOutcome() const { return m_hasOutcome; }
  /// The last outcome told; 0 before any.
  int getOutcome() const { return m_outcome; }
  /// Forgets the outcome told, so that the next component's own outcome can be known: a host
  /// running several components over one record asks each of them afresh.
  void clearOutcome();

 private:
  Ptr<iNode> m_root;
  int m_outcome = 0;
  bool m_hasOutcome = false;
};

}  // namespace trel
