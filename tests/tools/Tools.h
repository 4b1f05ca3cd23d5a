// Where the tool tests find the built tools and the sample images: paths the build passes in.
#pragma once

#include <string>

namespace trel::test::tools {

inline const std::string Header = TREL_TOOL_HEADER;
inline const std::string ConfigCheck = TREL_TOOL_CONFIG_CHECK;
inline const std::string Inspect = TREL_TOOL_INSPECT;
inline const std::string Merge = TREL_TOOL_MERGE;
/// Empty when the examples, and so trel-run, were not built.
inline const std::string Run = TREL_TOOL_RUN;
inline const std::string SampleImages = TREL_SAMPLE_IMAGES;
/// The plug-in of "Test.RecordComponent", for trel-run's --library.
inline const std::string RecordComponentPlugin = TREL_TEST_RECORD_COMPONENT;

}  // namespace trel::test::tools
