// Properties and property collections.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/core/Object.h"
#include "host/properties/Value.h"

namespace trel {

class iContext;

/// One named value of a collection.
class TREL_HOST_API iProperty : public virtual CountedObject {
  TREL_TAG_IDENTITY(iProperty, public)
  virtual const unsigned short* getPropertyName() const = 0;
  virtual const Value& getPropertyValue() const = 0;
};

/// A property seen as a component parameter (every property of a collection answers this tag).
class TREL_HOST_API iParameter : public virtual CountedObject {
  TREL_TAG_IDENTITY(iParameter, public)
  /// Appends the parameter's values as texts to `values`. A parameter whose text holds several
  /// lines gives one value per line; `reserved` is not used.
  virtual void getValues(iContext* context, const class iPropertyCollection* parameters,
                         void* reserved, Array<BaseString<unsigned short>>& values) const = 0;
};

/// Properties in insertion order; names are compared exactly.
class TREL_HOST_API iPropertyCollection : public virtual CountedObject {
  TREL_TAG_IDENTITY(iPropertyCollection, public)

  virtual unsigned int getNumberOfProperties() const = 0;
  /// The property at index; an index at or beyond the count raises InvalidIndexException.
  virtual iProperty* getPropertyAt(unsigned int index) = 0;
  virtual const iProperty* getPropertyAt(unsigned int index) const = 0;
  /// The named property; a missing name raises a trel::Exception that names it.
  virtual iProperty* getProperty(const unsigned short* name) = 0;
  virtual const iProperty* getProperty(const unsigned short* name) const = 0;
  /// The named property, or null.
  virtual iProperty* findProperty(const unsigned short* name) = 0;
  virtual const iProperty* findProperty(const unsigned short* name) const = 0;
  virtual bool hasProperty(const unsigned short* name) const = 0;
  /// Replaces the value in place (the property keeps its position) or appends a new property.
  virtual void setProperty(const unsigned short* name, const unsigned short* text, bool flag) = 0;
  virtual void setProperty(const unsigned short* name, const Value& value, bool flag) = 0;
  /// A missing name is no error.
  virtual void removeProperty(const unsigned short* name) = 0;
  virtual void removeAllProperties() = 0;
  /// Copies every property of `source` in, in source order, as setProperty does.
  virtual void copyProperties(const iPropertyCollection& source) = 0;
};

}  // namespace trel
