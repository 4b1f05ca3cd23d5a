// What the image header says of each of its fields apart from the value: the name its text
// forms use and the value it takes in each of the two states a header starts from.
#pragma once

namespace trel::imaging {

struct HeaderField {
  /// The name the field goes by in text forms ("bitsPerPixel"); the member is m_ and its name.
  const char* name;
  /// The value after construction and after clearDataMembers; 0 for a flag means false. The
  /// arrays are empty in both states, their storage released by the clearing.
  int constructed = 0;
  int cleared = 0;
};

}  // namespace trel::imaging
