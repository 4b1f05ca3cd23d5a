// The class object of the host's root object classes. It is defined with the class registry rather
// than beside the object base because class objects are built on the containers, which sit above
// the object base.
#include "host/classes/Class.h"
#include "host/core/Exception.h"
#include "host/core/Object.h"

namespace trel {

namespace {

// The class object of the two host roots: they are never created by name.
class RootClass : public Class {
 public:
  explicit RootClass(const ClassTag& tag) : m_tag(tag) {}
  const ClassTag& getTag() const override { return m_tag; }
  Object* createInstance() const override {
    throw Exception("It is invalid to create an interface instance: %hs", m_tag.getText());
  }

 private:
  ClassTag m_tag;
};

const Class& objectClass() {
  static RootClass instance(Object::Tag);
  return instance;
}

}  // namespace

const Class& Object::getClass() const {
  return objectClass();
}

}  // namespace trel
