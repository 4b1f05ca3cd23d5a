// What tests need to configure the operator factory: path lists, library configuration lines,
// and which factory built an operator.
#pragma once

#include <initializer_list>
#include <string>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "operator/BaseOperator.h"

namespace trel::test {

using PathList = Array<BaseString<unsigned short>>;

/// The 16-bit path list of the given 8-bit paths.
PathList paths(std::initializer_list<std::string> items);

/// A library configuration line "LibraryPathGlobal;<library>;third;<factory class>".
std::string libraryLine(const std::string& library, const std::string& factoryClass);

/// The name of the operator built, or "<null>".
std::string builtBy(BaseOperator* op);

}  // namespace trel::test
