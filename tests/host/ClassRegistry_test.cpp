// The process-wide class registry: class objects register while they exist, objects are
// created by class name, and several class objects of one name stack.
#include <string>

#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/classes/ClassIdentity.h"
#include "tests/support/TestSupport.h"

// The fixture classes live in a named namespace: an interface class that is never instantiated
// would leave its identity functions unused in an anonymous one.
namespace trel::registry_test {

// Tests the registry that maps a class name to its class object and creates objects by that name.
// Widget can be instantiated and Gadget is an interface, so the same lookups cover both creation
// and its refusal. Their static m_class objects stay registered throughout, and a test that adds
// further class objects must destroy them so that the static one answers again.
class Widget : public CountedObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(Widget, public)
};

class Gadget : public CountedObject {
  TREL_CLASS_IDENTITY(Gadget, public)
};

// The text given to TREL_CLASS_STATICS is the name under which the registry finds the class, and
// it need not match the C++ name.
TREL_INSTANTIABLE_IDENTITY(Widget, "Widget")
TREL_SEEK_IDENTITY(Widget, CountedObject)
TREL_CLASS_STATICS(Widget, "Test.Registry.Widget")

TREL_INTERFACE_IDENTITY(Gadget, "Gadget")
TREL_SEEK_IDENTITY(Gadget, CountedObject)
TREL_CLASS_STATICS(Gadget, "Test.Registry.Gadget")

}  // namespace trel::registry_test

namespace trel {
namespace {

using registry_test::Gadget;
using registry_test::Widget;

bool isRegistered(const char* name) {
  for (const BaseString<char>& registered : Class::registeredNames()) {
    if (registered.compare(name) == 0) return true;
  }
  return false;
}

TEST(ClassRegistry, AClassObjectIsFoundByItsTagText) {
  EXPECT_EQ(Class::find("Test.Registry.Widget"), &Widget::m_class);
  EXPECT_EQ(Class::find("Test.Registry.Gadget"), &Gadget::m_class);
  // Names match exactly: another letter case or a mere prefix finds nothing.
  EXPECT_EQ(Class::find("test.registry.widget"), nullptr);
  EXPECT_EQ(Class::find("Test.Registry"), nullptr);
  EXPECT_EQ(Class::find(nullptr), nullptr);
  EXPECT_STREQ(Widget::m_class.getTag().getText(), "Test.Registry.Widget");
  EXPECT_STREQ(Widget::m_class.getPoolDebugInfo().c_str(), "class Test.Registry.Widget");
}

TEST(ClassRegistry, RegisteredNamesAreListedInNameOrder) {
  const Array<BaseString<char>> names = Class::registeredNames();
  EXPECT_TRUE(isRegistered("Test.Registry.Widget"));
  EXPECT_TRUE(isRegistered("Test.Registry.Gadget"));
  for (unsigned int i = 1; i < names.getCount(); ++i) {
    // Strictly less also means that no name is listed twice.
    EXPECT_LT(names[i - 1].compare(names[i]), 0) << names[i].c_str();
  }
}

TEST(ClassRegistry, NewInstanceCreatesAnObjectOfTheNamedClass) {
  Ptr<Object> object(newInstance(test::wide("Test.Registry.Widget")));
  ASSERT_NE(object.get(), nullptr);
  EXPECT_TRUE(object->isA(Widget::Tag));
  // Creates from the class object directly, without a lookup by name.
  Ptr<Object> created(Widget::m_class.createInstance());
  EXPECT_TRUE(created->isA(Widget::Tag));
}

TEST(ClassRegistry, NewInstanceGivesNullForANameNoClassHas) {
  struct Case {
    const char* name;
    BaseString<unsigned short> className;
  };
  const Case cases[] = {
      {"absent", BaseString<unsigned short>()},
      {"empty", test::wide("")},
      {"unknown", test::wide("Test.Registry.Nothing")},
      {"other letter case", test::wide("TEST.REGISTRY.WIDGET")},
      {"beyond ASCII", test::wide("Test.Registry.Widg\xC3\xA9t")},
  };
  // A name without a class gives null, whereas a known name of an interface raises, as the next
  // test shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(newInstance(c.className), nullptr);
  }
}

TEST(ClassRegistry, CreatingAnInterfaceByNameRaises) {
  EXPECT_THROW_MESSAGE(newInstance(test::wide("Test.Registry.Gadget")), Exception,
                       "It is invalid to create an interface instance: Test.Registry.Gadget");
}

TEST(ClassRegistry, AClassObjectIsKnownWhileItExistsAndTheNewestOfOneNameAnswers) {
  {
    ClassImp<Widget> second;
    EXPECT_EQ(Class::find("Test.Registry.Widget"), &second);
    {
      // The inner scope ends the newest object first, so each closing brace hands the name back to
      // the one registered before it.
      ClassImp<Widget> third;
      EXPECT_EQ(Class::find("Test.Registry.Widget"), &third);
    }
    EXPECT_EQ(Class::find("Test.Registry.Widget"), &second);
  }
  EXPECT_EQ(Class::find("Test.Registry.Widget"), &Widget::m_class);

  // Created on the heap because scopes can only destroy in reverse order, and this case needs the
  // older one to go first.
  ClassImp<Widget>* older = new ClassImp<Widget>;
  ClassImp<Widget>* newer = new ClassImp<Widget>;
  delete older;  // going out of order leaves the newer one registered
  EXPECT_EQ(Class::find("Test.Registry.Widget"), newer);
  delete newer;
  // With both gone the static object answers again; the deleted older one must not come back.
  EXPECT_EQ(Class::find("Test.Registry.Widget"), &Widget::m_class);
}

}  // namespace
}  // namespace trel
