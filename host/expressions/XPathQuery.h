// The host's query language: a small subset of XPath over node trees. The subset and its
// results are described in docs/host.md ("Queries").
#pragma once

#include <vector>

#include "containers/BaseString.h"
#include "host/core/Export.h"
#include "host/nodes/iNode.h"

namespace trel {

class TREL_HOST_API XPathQuery {
 public:
  /// Parses the expression; text outside the subset raises a trel::Exception naming the column.
  explicit XPathQuery(const unsigned short* expression);
  XPathQuery(const XPathQuery&) = delete;
  XPathQuery& operator=(const XPathQuery&) = delete;
  ~XPathQuery();

  /// The five result forms, evaluated from `context`. Each answers whether the query produced
  /// a result: a count always does, a path when it selected something usable.
  bool run(const iNode& context, bool& result) const;
  bool run(const iNode& context, int& result) const;
  bool run(const iNode& context, PropertyReferenceSet& result) const;
  bool run(const iNode& context, NodeReferenceSet& result) const;
  bool run(const iNode& context, BaseString<unsigned short>& result) const;

  struct Step;

 private:
  /// The nodes the location path selects, in document order; null stands for the position
  /// above the root, which a result never contains.
  std::vector<const iNode*> selectNodes(const iNode& context) const;
  /// The properties that a final property step selects.
  std::vector<const iProperty*> selectProperties(const iNode& context) const;
  bool selectsProperties() const;
  unsigned int countSelected(const iNode& context) const;
  /// The value text of the first node or property selected; false when there is none.
  bool firstText(const iNode& context, BaseString<unsigned short>& text) const;
  [[noreturn]] void refuseForm(const char* form) const;

  BaseString<unsigned short> m_text;
  bool m_count = false;
  bool m_absolute = false;
  std::vector<Step> m_steps;
};

}  // namespace trel
