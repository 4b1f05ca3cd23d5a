// Class objects and the process-wide registry that creates objects by class name.
#pragma once

#include "containers/BaseString.h"
#include "host/core/Export.h"
#include "host/core/LeakDetector.h"
#include "host/core/Object.h"

namespace trel {

/// A class known to the host. While a class object is registered, objects of its class can be
/// created by name.
class TREL_HOST_API Class {
 public:
  Class();
  Class(const Class&) = delete;
  Class& operator=(const Class&) = delete;
  virtual ~Class();

  virtual const ClassTag& getTag() const = 0;
  /// A new default object of the class; interface classes throw.
  virtual Object* createInstance() const = 0;

  /// Registers `registered` under this class's tag text; null removes this class object's
  /// registration. When several class objects share a name, the newest one still registered
  /// answers for it.
  void setClass(Class* registered);

  /// Pooled instances are not kept by this host: nothing to clear.
  void ClearPool();
  /// A one-line description of the class object for diagnostics.
  BaseString<char> getPoolDebugInfo() const;

  /// The registered class of that exact name, or null.
  static const Class* find(const char* name);
  /// Every registered class name, in name order.
  static Array<BaseString<char>> registeredNames();
};

/// The class object of a library class T; T supplies `Tag` and a static `newInstance()`.
template <class T>
class ClassImp : public Class {
 public:
  ClassImp() : m_tag(T::Tag) {
    setClass(this);
    m_leakDetector.SetName(m_tag.getText());
  }
  ~ClassImp() override { setClass(nullptr); }

  const ClassTag& getTag() const override { return m_tag; }
  Object* createInstance() const override { return T::newInstance(); }

 private:
  ClassTag m_tag;
  LeakDetector m_leakDetector;
};

/// A new object of the class registered under that name, or null when none is. An object whose
/// constructor fails is reported by its exception.
TREL_HOST_API Object* newInstance(const BaseString<unsigned short>& className);

}  // namespace trel
