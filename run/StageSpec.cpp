// Naming a pipeline's stages.
#include "run/StageSpec.h"

namespace trel::run {

// Builds the text that names a stage in messages: index 0, name "blur" and component "A.B" give
// "stage 1 blur (A.B)", and stagePrefix() adds ": ".
std::string stageLabel(const StageSpec& stage, std::size_t index) {
  std::string label = "stage " + std::to_string(index + 1);
  if (!stage.name.empty()) label += " " + stage.name;
  return label + " (" + stage.component + ")";
}

std::string stagePrefix(const std::vector<StageSpec>& stages, std::size_t index) {
  return stages.size() > 1 ? stageLabel(stages[index], index) + ": " : "";
}

}  // namespace trel::run
