// Naming a pipeline's stages.
#include "run/StageSpec.h"

namespace trel::run {

std::string stageLabel(const StageSpec& stage, std::size_t index) {
  std::string label = "stage " + std::to_string(index + 1);
  if (!stage.name.empty()) label += " " + stage.name;
  return label + " (" + stage.component + ")";
}

}  // namespace trel::run
