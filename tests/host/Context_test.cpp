// The run context, the run's globals and the data record, as components reach them.
#include "host/nodes/Node.h"
#include "host/properties/CPropertyCollection.h"
#include "host/run/DataRecord.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Exercises the run context from a component's side: its parameters, the globals reached through
// its owner, and the record that exposes its root node under several interface tags. The fixtures
// build fresh objects for each test, with the context holding the same parameters and globals the
// test changes, so a write on one side shows on the other. Objects are reached through tag lookups
// that return untyped pointers, so the checks compare addresses as well as contents. textOf reads
// a property that must exist and hold text, since it dereferences the lookup's result unchecked.
std::string textOf(const iPropertyCollection& collection, const unsigned short* name) {
  BaseString<unsigned short> text;
  const bool available =
      collection.getProperty(name)->getPropertyValue().getStringIfAvailable(text);
  EXPECT_TRUE(available);
  return test::utf8(text);
}

class ContextTest : public ::testing::Test {
 protected:
  Ptr<CPropertyCollection> m_parameters = CPropertyCollection::newInstance();
  Ptr<RunGlobals> m_globals = new RunGlobals();
  // Members are initialised in declaration order, so this one must stay below the two it is built
  // from.
  Ptr<RunContext> m_context = new RunContext(m_parameters, m_globals);
};

TEST_F(ContextTest, GivesTheComponentItsParameters) {
  m_parameters->setProperty(u"Implementation"_w, u"Example"_w, false);
  EXPECT_EQ(m_context->getParameters(), m_parameters.get());
  EXPECT_EQ(textOf(*m_context->getParameters(), u"Implementation"_w), "Example");
  EXPECT_EQ(m_context->getOwner(), m_globals.get());
}

TEST_F(ContextTest, ReachesTheGlobalsInThreeCalls) {
  m_globals->setGlobalVariable(u"/korvane/imaging/Imaging_MasterFactory_ConfigPath"_w,
                               u"/etc/master.cfg"_w);

  iContextOwner* owner = m_context->getOwner();
  iHaveProperties* holder = owner->getGlobals(0);
  // Fatal check, because the next step dereferences the holder.
  ASSERT_NE(holder, nullptr);
  iPropertyCollection* globals = holder->getProperties();

  EXPECT_EQ(m_context->getGlobalProperties(), globals);
  EXPECT_EQ(textOf(*globals, u"/korvane/imaging/Imaging_MasterFactory_ConfigPath"_w),
            "/etc/master.cfg");
  // Index 0 gives the holder; the neighbours on both sides, 1 and -1, give null instead of
  // failing.
  EXPECT_EQ(owner->getGlobals(1), nullptr);
  EXPECT_EQ(owner->getGlobals(-1), nullptr);
}

TEST_F(ContextTest, TheGlobalsCollectionLeadsToALastingGlobalsTree) {
  // getAs returns an untyped pointer, so the cast is valid only for the very interface whose tag
  // was asked for.
  auto* node = static_cast<iNode*>(m_context->getGlobalProperties()->getAs(iNode::Tag));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node, m_globals->getRootNode());
  EXPECT_EQ(node->getRoot(), node);
  EXPECT_EQ(toUtf8(node->getName()), "Globals");

  Ptr<Node> group = Node::newInstance();
  group->setName(u"Images"_w);
  // Appended through getRoot() rather than through m_globals, which shows that the node a
  // component reaches is the live tree and not a copy.
  node->getRoot()->appendChild(group);

  // A later record's component finds the same tree.
  Ptr<RunContext> later = new RunContext(CPropertyCollection::newInstance(), m_globals);
  auto* again = static_cast<iNode*>(later->getGlobalProperties()->getAs(iNode::Tag));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->getRoot()->getNumberOfChildren(), 1u);
  EXPECT_EQ(again->getRoot()->getChildAt(0), group.get());
}

TEST(ContextWithoutOwnerTest, HasNoGlobalsAndAlwaysHasParameters) {
  // With neither parameters nor owner, the globals come back null, while the missing parameters
  // are replaced by an empty collection that callers can query without a null check.
  Ptr<RunContext> context = new RunContext(nullptr, nullptr);
  EXPECT_EQ(context->getGlobalProperties(), nullptr);
  ASSERT_NE(context->getParameters(), nullptr);
  EXPECT_EQ(context->getParameters()->getNumberOfProperties(), 0u);
  EXPECT_EQ(context->getParameters()->findProperty(u"Input Image Tag"_w), nullptr);
}

TEST(ContextIdentityTest, ObjectsAnswerTheirInterfaceTags) {
  Ptr<RunGlobals> globals = new RunGlobals();
  Ptr<RunContext> context = new RunContext(nullptr, globals);
  Ptr<DataRecord> record = new DataRecord();
  // Both sides become void* only after the cast to iContext, since an object with several bases
  // can have a different address for each of them.
  EXPECT_EQ(context->getAs(iContext::Tag), static_cast<void*>(static_cast<iContext*>(context)));
  EXPECT_TRUE(context->isA(RunContext::Tag));
  EXPECT_TRUE(globals->isA(iContextOwner::Tag));
  EXPECT_FALSE(globals->isA(iContext::Tag));
  EXPECT_TRUE(record->isA(iDataRecord::Tag));
  EXPECT_TRUE(record->isA(DataRecord::Tag));
}

class DataRecordTest : public ::testing::Test {
 protected:
  Ptr<Node> m_root = Node::newInstance();
  Ptr<DataRecord> m_record = new DataRecord(m_root);
};

TEST_F(DataRecordTest, ShowsItsRootAsNodeAndAsPropertyCollection) {
  EXPECT_EQ(m_record->getRootNode(), m_root.get());
  EXPECT_EQ(m_record->getDataAs(iNode::Tag), static_cast<void*>(static_cast<iNode*>(m_root)));

  // Must come before the lookup below: the root starts without properties, and asking the record
  // for a property collection still yields one, the same that getProperties() returns.
  EXPECT_FALSE(m_root->hasProperties());
  auto* collection =
      static_cast<iPropertyCollection*>(m_record->getDataAs(iPropertyCollection::Tag));
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection, m_root->getProperties());
  // The way the image store reaches a record's root.
  EXPECT_EQ(collection->getAs(iNode::Tag), static_cast<void*>(static_cast<iNode*>(m_root)));

  // Tags of the record itself or of a plain value are not data of the root, so they give null.
  EXPECT_EQ(m_record->getDataAs(iDataRecord::Tag), nullptr);
  EXPECT_EQ(m_record->getDataAs(Value::Tag), nullptr);
}

TEST_F(DataRecordTest, WithoutRootShowsNothing) {
  m_record->setRootNode(nullptr);
  EXPECT_EQ(m_record->getRootNode(), nullptr);
  EXPECT_EQ(m_record->getDataAs(iNode::Tag), nullptr);
  EXPECT_EQ(m_record->getDataAs(iPropertyCollection::Tag), nullptr);
}

TEST_F(DataRecordTest, TakesANewRoot) {
  Ptr<Node> replacement = Node::newInstance();
  m_record->setRootNode(replacement);
  // Drops the fixture's own reference to the old root, leaving the record's answer to depend on
  // the replacement alone.
  m_root = nullptr;
  EXPECT_EQ(m_record->getRootNode(), replacement.get());
  // One reference is the local pointer and the other is the record's, so the record shares
  // ownership of its root.
  EXPECT_EQ(replacement->getReferenceCount(), 2);
}

TEST_F(DataRecordTest, RemembersTheLastOutcome) {
  EXPECT_FALSE(m_record->hasOutcome());
  // An unset outcome also reads as 0, so only hasOutcome() tells "none yet" from a stored 0.
  EXPECT_EQ(m_record->getOutcome(), 0);
  m_record->setOutcome(2);
  m_record->setOutcome(1);
  EXPECT_TRUE(m_record->hasOutcome());
  EXPECT_EQ(m_record->getOutcome(), 1);
}

TEST_F(DataRecordTest, ClearingTheOutcomeLeavesTheTreeAndTakesANewOne) {
  iNode* root = m_record->getRootNode();
  m_record->setOutcome(2);
  m_record->clearOutcome();
  EXPECT_FALSE(m_record->hasOutcome());
  EXPECT_EQ(m_record->getOutcome(), 0);
  EXPECT_EQ(m_record->getRootNode(), root);
  m_record->setOutcome(1);
  EXPECT_TRUE(m_record->hasOutcome());
  EXPECT_EQ(m_record->getOutcome(), 1);
}

}  // namespace
}  // namespace trel
