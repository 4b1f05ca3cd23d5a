// The example operator library's factory.
#include "examples/operators/ExampleOperatorFactory.h"

#include "examples/operators/IdentityOperator.h"
#include "examples/operators/InvertOperator.h"
#include "examples/operators/OperatorSupport.h"
#include "examples/operators/ThresholdOperator.h"

using namespace trel::literals;

namespace example {

// Offers operators by short name from a single constant table that pairs each name with a function
// creating the operator. Construction searches that table and the catalog is listed from it, so a
// new entry shows up in both; the library description is a separate text and must be changed by
// hand.
TREL_INSTANTIABLE_IDENTITY(ExampleOperatorFactory, "ExampleOperatorFactory")
TREL_SEEK_IDENTITY(ExampleOperatorFactory, AbstractLibraryFactory)

namespace {

struct Offer {
  const unsigned short* shortName;
  BaseOperator* (*make)();
};

// The casts give each lambda the exact return type of `make`; without them the lambdas would not
// convert to that function pointer type.
const Offer kOffers[] = {
    {u"Invert"_w, [] { return static_cast<BaseOperator*>(InvertOperator::newInstance()); }},
    {u"Threshold"_w, [] { return static_cast<BaseOperator*>(ThresholdOperator::newInstance()); }},
    {u"Identity"_w, [] { return static_cast<BaseOperator*>(IdentityOperator::newInstance()); }},
};

}  // namespace

ExampleOperatorFactory::ExampleOperatorFactory() = default;

ExampleOperatorFactory::~ExampleOperatorFactory() = default;

BaseOperator* ExampleOperatorFactory::constructOperator(OperationInfo& info) {
  const trel::BaseString<unsigned short> shortName = info.getDescriptionShortName();
  // An absent name is turned away before any comparison and, like an unknown one, yields null.
  if (shortName.isAbsent()) return nullptr;
  for (const Offer& offer : kOffers) {
    if (shortName.compare(offer.shortName) == 0) return offer.make();
  }
  return nullptr;
}

int ExampleOperatorFactory::getOperatorCatalog(trel::Array<OperationInfo>& catalog) {
  catalog.clear();
  for (const Offer& offer : kOffers) {
    catalog.append(OperationInfo(offer.shortName, kOperatorLibraryName, kOperatorVersion));
  }
  return 0;
}

trel::BaseString<unsigned short> ExampleOperatorFactory::getLibraryDescription() const {
  return trel::BaseString<unsigned short>(u"Example Operators: Invert, Threshold, Identity"_w);
}

}  // namespace example
