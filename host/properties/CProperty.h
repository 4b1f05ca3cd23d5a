// One property of a collection: a name and the collection's own copy of a value. It also serves
// as a component parameter, whose values are the lines of its text.
#pragma once

#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/core/LeakDetector.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"

namespace trel {

class TREL_HOST_API CProperty : public iProperty, public iParameter {
 public:
  static const ClassTagDecl Tag;
  static LeakDetector m_leakDetector;

  /// Takes a reference to `value`, which the caller made for this property alone.
  CProperty(const unsigned short* name, Value* value);
  CProperty(const CProperty&) = delete;
  CProperty& operator=(const CProperty&) = delete;
  ~CProperty() override;

  const ClassTag& getClassTag() const override;
  const unsigned short* getPropertyName() const override;
  /// The same name without a virtual call, for the collection's lookups.
  const unsigned short* nameText() const { return m_name.c_str(); }
  const Value& getPropertyValue() const override;
  /// Replaces the value; the property takes a reference to `value`.
  void setPropertyValue(Value* value);

  /// One value per line of the text: lines end at "\n" or "\r\n", a final line break starts no
  /// further value, and an empty text (or the null value) gives none.
  void getValues(iContext* context, const iPropertyCollection* parameters, void* reserved,
                 Array<BaseString<unsigned short>>& values) const override;

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;
  void AddToLeakDetector() override;
  void RemoveFromLeakDetector() override;

 private:
  BaseString<unsigned short> m_name;
  Ptr<Value> m_value;
};

}  // namespace trel
