// The process-wide class registry.
#include "host/classes/Class.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/classes/internal/ClassRegistry.h"
#include "host/core/Mutex.h"

namespace trel {

namespace {

// Every registered class object per name, oldest first; the newest one answers. Two libraries may
// register the same class name, and unloading one of them must leave the other's class known.
struct Registry {
  Mutex mutex;
  std::map<std::string, std::vector<Class*>> classes TREL_GUARDED_BY(mutex);
};

// Never destroyed: class objects of libraries unload after this library's statics may be gone.
Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

}  // namespace

Class::Class() = default;
Class::~Class() = default;

void Class::setClass(Class* registered) {
  Registry& r = registry();
  const MutexLock lock(r.mutex);
  const std::string name = getTag().getText();
  std::vector<Class*>& objects = r.classes[name];
  std::erase(objects, registered != nullptr ? registered : this);
  if (registered != nullptr) objects.push_back(registered);
  if (objects.empty()) r.classes.erase(name);
}

void Class::ClearPool() {}

BaseString<char> Class::getPoolDebugInfo() const {
  BaseString<char> info("class ");
  info.append(getTag().getText());
  return info;
}

const Class* Class::find(const char* name) {
  if (name == nullptr) return nullptr;
  Registry& r = registry();
  const MutexLock lock(r.mutex);
  auto it = r.classes.find(name);
  return it == r.classes.end() ? nullptr : it->second.back();
}

Array<BaseString<char>> Class::registeredNames() {
  Registry& r = registry();
  const MutexLock lock(r.mutex);
  Array<BaseString<char>> names;
  for (const auto& entry : r.classes) names.append(BaseString<char>(entry.first.c_str()));
  return names;
}

std::vector<Class*> registeredClassObjects() {
  Registry& r = registry();
  const MutexLock lock(r.mutex);
  std::vector<Class*> objects;
  for (const auto& entry : r.classes)
    objects.insert(objects.end(), entry.second.begin(), entry.second.end());
  return objects;
}

Object* newInstance(const BaseString<unsigned short>& className) {
  if (className.isAbsent()) return nullptr;
  for (int i = 0; i < className.length(); ++i) {
    if (className[i] > 0x7F) return nullptr;
  }
  const BaseString<char> name(className.c_str());
  const Class* cls = Class::find(name.c_str());
  return cls == nullptr ? nullptr : cls->createInstance();
}

}  // namespace trel
