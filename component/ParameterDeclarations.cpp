// The parameters the abstract imaging component reads, declared for tools.
#include "component/AbstractImagingComponent.h"

namespace {

constexpr ParameterDeclaration kDeclarations[] = {
    {"Implementation", "library", "", "",
     "the name of the operator library that builds the operator, as its configuration line names "
     "it",
     true},
    {"Input Image Tag", "tag", "", "TAG, or global('TAG') for an image on the globals",
     "the ImageTag of the input image; empty: the first image of the record", true,
     "Input Image Test", "", "the first image of each record"},
    {"Input Image Test", "expression", "", "",
     "an expression that selects the input node, used when \"Input Image Tag\" is empty"},
    {"Output Behavior", "choice", "", "Create Sibling Image | Overwrite Input Image",
     "a text beginning with \"Create Sibling Image\" adds the output next to the input; any other "
     "text replaces the input",
     true, "Overwrite Input Image", "Create Sibling Image",
     "the output goes next to the input, which stays"},
    {"Overwrite Input Image", "choice", "(read when \"Output Behavior\" is absent)",
     "Create Sibling Image | Overwrite Input Image", "read as \"Output Behavior\" is"},
    {"Output Image Tag", "tag", "the output keeps the tag it was made with", "",
     "the ImageTag of the output image"},
    {"ImageTag", "tag", "", "", "the output's ImageTag when \"Output Image Tag\" is absent"},
    {"Properties To Copy", "text", "nothing is copied", "PROPERTY,... | From List",
     "the input properties a sibling output gets; \"From List\" takes \"Properties To Copy "
     "List\""},
    {"Properties To Copy List", "text", "", "PROPERTY,...",
     "the properties to copy when \"Properties To Copy\" is \"From List\""},
    {"Properties To Copy Prefix", "text", "", "", "put before the names of the copied properties"},
};

}  // namespace

// The caller gets its own array, but the texts in it still point at the table's string literals,
// which live as long as the program's code is loaded.
ParameterDeclarations AbstractImagingComponent::getParameterDeclarations() const {
  ParameterDeclarations declarations;
  // Rows are appended in table order. The ten rows fill the array exactly: the first append makes
  // room for 5, the sixth doubles that to 10.
  for (const ParameterDeclaration& declaration : kDeclarations) declarations.append(declaration);
  return declarations;
}
