// Finding one node in a data tree: by a property value among children or level by level, and
// breadth-first by expression or by image position.
#include <utility>

#include "component/AbstractImagingComponent.h"
#include "component/ComponentSupport.h"
#include "globals/GlobalImageStore.h"
#include "host/core/ExceptionWrapping.h"
#include "image/BaseImage.h"

using namespace trel::literals;

using trel::required;
using trel::imaging::ComponentClassText;

namespace {

using WideString = AbstractImagingComponent::WideString;
using NodeList = AbstractImagingComponent::NodeList;

/// The node's property of that name exists and its text equals the value exactly. `text` is a
/// buffer the caller reuses from node to node; getString replaces all of it, absent included.
bool hasPropertyValue(const trel::iNode& node, const WideString& name, const WideString& value,
                      WideString& text) {
  const trel::iPropertyCollection* properties = node.getProperties();
  if (properties == nullptr) return false;
  const trel::iProperty* property = properties->findProperty(name.c_str());
  if (property == nullptr) return false;
  const trel::Value& held = property->getPropertyValue();
  // A text value is compared where it is, without a copy into the buffer.
  if (const auto* chars = held.as<trel::StringValue>())
    return value.compare(chars->getChars()) == 0;
  held.getString(text);
  return text.compare(value) == 0;
}

bool isImage(trel::iNode& node) {
  return node.isA(BaseImage::Tag);
}

void appendChildren(trel::iNode& node, NodeList& list) {
  const unsigned int count = node.getNumberOfChildren();
  for (unsigned int i = 0; i < count; ++i) list.append(node.getChildAt(i));
}

/// Tests the nodes under `start` in breadth-first order and gives the first that passes. Going
/// level by level visits the nodes in the same order as a first-in first-out queue would, and
/// holds at most two adjacent levels. The start and its children, where an input usually is,
/// are tested before any list is made.
template <class Test>
trel::Ptr<trel::iNode> firstBreadthFirst(trel::iNode* start, Test&& test) {
  const trel::Ptr<trel::iNode> first(start);
  if (test(*required(first.get()))) return first;
  const unsigned int count = first->getNumberOfChildren();
  for (unsigned int i = 0; i < count; ++i) {
    trel::Ptr<trel::iNode> child(first->getChildAt(i));
    if (test(*required(child.get()))) return child;
  }
  NodeList level;
  NodeList next;
  for (unsigned int i = 0; i < count; ++i) appendChildren(*first->getChildAt(i), level);
  while (!level.isEmpty()) {
    for (trel::Ptr<trel::iNode>& node : level) {
      if (test(*required(node.get()))) return node;
      appendChildren(*node, next);
    }
    std::swap(level, next);
    next.clear();
  }
  return nullptr;
}

/// Nodes borrowed from their parents for the length of a search.
using BorrowedNodes = trel::Array<trel::iNode*>;

void appendChildren(trel::iNode& node, BorrowedNodes& list) {
  const unsigned int count = node.getNumberOfChildren();
  for (unsigned int i = 0; i < count; ++i) list.append(node.getChildAt(i));
}

/// The walk of firstBreadthFirst for a test that only asks each node (const calls: its class),
/// starting at `start`'s children, or at `start` itself when `testStart`.
/// Nothing can take a node out of the tree while it is listed, so the level lists borrow the nodes
/// from their parents instead of counting a reference to each: counting wrote to every node the
/// search passed, and on a tree larger than the caches those writes cost as much as the reads.
template <class Test>
trel::Ptr<trel::iNode> firstBreadthFirstAsking(trel::iNode* start, bool testStart, Test&& test) {
  const trel::Ptr<trel::iNode> first(start);
  trel::iNode& root = *required(first.get());
  if (testStart && test(std::as_const(root))) return first;
  const unsigned int count = root.getNumberOfChildren();
  for (unsigned int i = 0; i < count; ++i) {
    trel::iNode* child = root.getChildAt(i);
    if (test(std::as_const(*required(child)))) return trel::Ptr<trel::iNode>(child);
  }
  BorrowedNodes level;
  BorrowedNodes next;
  for (unsigned int i = 0; i < count; ++i) appendChildren(*root.getChildAt(i), level);
  while (!level.isEmpty()) {
    for (trel::iNode* node : level) {
      if (test(std::as_const(*required(node)))) return trel::Ptr<trel::iNode>(node);
      appendChildren(*node, next);
    }
    std::swap(level, next);
    next.clear();
  }
  return nullptr;
}

/// An expression that fails for one node counts as not holding there. Running out of memory is
/// no answer about the node: it ends the search, or another image would be processed instead.
bool holdsFor(trel::iExpression* expression, trel::iContext* context, trel::iNode& node) {
  try {
    trel::ExpressionContext nodeContext(context, &node, nullptr, nullptr, nullptr);
    return required(expression)->evaluateCondition(&nodeContext);
  } catch (const trel::MemoryException&) {
    throw;
  } catch (trel::Exception&) {
    return false;
  }
}

}  // namespace

trel::Ptr<trel::iNode> AbstractImagingComponent::getChildWithProperty(trel::Ptr<trel::iNode>& node,
                                                                      const WideString& name,
                                                                      const WideString& value) {
  return trel::wrapClassForm(
      ComponentClassText, u"getChildWithProperty()"_w, [&]() -> trel::Ptr<trel::iNode> {
        if (!node) return nullptr;
        WideString text;
        const unsigned int count = node->getNumberOfChildren();
        for (unsigned int i = 0; i < count; ++i) {
          trel::iNode* child = node->getChildAt(i);
          if (child != nullptr && hasPropertyValue(*child, name, value, text)) return child;
        }
        return nullptr;
      });
}

trel::Ptr<trel::iNode> AbstractImagingComponent::getChildWithProperty(NodeList& parents,
                                                                      NodeList& children,
                                                                      const WideString& name,
                                                                      const WideString& value) {
  return trel::wrapClassForm(ComponentClassText, u"getChildWithProperty()"_w,
                             [&]() -> trel::Ptr<trel::iNode> {
                               children.clear();
                               WideString text;
                               const unsigned int parentCount = parents.getCount();
                               // The lists hold the nodes; the loop only borrows them.
                               for (unsigned int p = 0; p < parentCount; ++p) {
                                 trel::iNode* parent = parents[p].get();
                                 if (parent == nullptr) continue;
                                 const unsigned int childCount = parent->getNumberOfChildren();
                                 for (unsigned int j = 0; j < childCount; ++j) {
                                   trel::iNode* child = parent->getChildAt(j);
                                   if (child == nullptr) continue;
                                   children.append(child);
                                   if (hasPropertyValue(*child, name, value, text)) {
                                     // Counted before the lists let go: they may have held
                                     // the only references to the two.
                                     const trel::Ptr<trel::iNode> keptParent(parent);
                                     trel::Ptr<trel::iNode> found(child);
                                     parents.clear();
                                     parents.append(keptParent);
                                     children.clear();
                                     return found;
                                   }
                                 }
                               }
                               return nullptr;
                             });
}

trel::Ptr<trel::iNode> AbstractImagingComponent::getDescendantWithProperty(
    trel::Ptr<trel::iNode>& node, const WideString& name, const WideString& value) {
  return trel::wrapClassForm(
      ComponentClassText, u"getDescendantWithProperty()"_w, [&]() -> trel::Ptr<trel::iNode> {
        if (!node) return nullptr;
        NodeList parents;
        NodeList next;
        next.append(node);
        while (!next.isEmpty()) {
          // The level found becomes the parents by exchange, not by a copy that would count
          // a reference to each of its nodes once more.
          std::swap(parents, next);
          trel::Ptr<trel::iNode> found = getChildWithProperty(parents, next, name, value);
          if (found) return found;
        }
        return nullptr;
      });
}

trel::Ptr<trel::iNode> AbstractImagingComponent::getNodeWithExpressionBreadthFirst(
    trel::Ptr<trel::iNode>& root, trel::Ptr<trel::iExpression>& expression,
    trel::iContext* context) {
  return trel::wrapClassForm(ComponentClassText, u"getNodeWithExpressionBreadthFirst()"_w, [&] {
    trel::iNode* start =
        lookOnGlobals(expression.get()) ? trel::imaging::getGroupNode(context, false) : root.get();
    return firstBreadthFirst(start, [&](trel::iNode& node) {
      return isImage(node) && holdsFor(expression.get(), context, node);
    });
  });
}

trel::Ptr<trel::iNode> AbstractImagingComponent::getImageByIndexBreadthFirst(
    trel::Ptr<trel::iNode>& root, unsigned int index) {
  return trel::wrapClassForm(ComponentClassText, u"getImageByIndexBreadthFirst()"_w, [&] {
    unsigned int remaining = index;
    return firstBreadthFirstAsking(root.get(), true, [&](const trel::iNode& node) {
      if (node.findAs(BaseImage::Tag) == nullptr) return false;
      if (remaining == 0) return true;
      --remaining;
      return false;
    });
  });
}

trel::Ptr<trel::iNode> AbstractImagingComponent::getNonImageNodeWithExpressionBreadthFirst(
    trel::Ptr<trel::iNode>& root, trel::Ptr<trel::iExpression>& expression,
    trel::iContext* context) {
  return trel::wrapClassForm(ComponentClassText, u"getNonImageNodeWithExpressionBreadthFirst()"_w,
                             [&] {
                               return firstBreadthFirst(root.get(), [&](trel::iNode& node) {
                                 return !isImage(node) && holdsFor(expression.get(), context, node);
                               });
                             });
}
