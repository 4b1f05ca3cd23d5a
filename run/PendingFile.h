// An output file that gets its name only once it is whole. Where the system allows it the file
// has no name at all until then (an unnamed file in the target's folder, linked into place), so
// that no half-written or hidden file outlives the process, however it ends; elsewhere it has a
// hidden name beside the target, which every failure removes and removeNamedPendingFiles removes
// for a process that must end at once. Either way its mode is 0666 less the umask, as any new
// file's.
#pragma once

#include <string>

namespace trel::run {

class PendingFile {
 public:
  enum class Naming { UnnamedWherePossible, Hidden };

  /// A new file in the folder of `target`: unnamed where the system allows it, unless `naming`
  /// asks for the hidden name. Raises a trel::Exception naming `target` when the folder takes no
  /// new file.
  explicit PendingFile(std::string target, Naming naming = Naming::UnnamedWherePossible);
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  /// Without a commit the file goes away.
  ~PendingFile();

  /// The path through which the content is written; it opens the pending file itself.
  const std::string& writePath() const { return m_writePath; }
  /// Whether the file has no name until its commit.
  bool unnamed() const { return m_descriptor != -1; }
  /// `message` with the write path, wherever it appears, replaced by the target's.
  std::string namingTarget(std::string message) const;
  /// Gives the file the target's name, replacing what is there (a link there is replaced, never
  /// followed). Raises a trel::Exception naming the target.
  void commit();

 private:
  bool openUnnamed();
  void openHidden();
  void linkIntoPlace();

  std::string m_target;
  std::string m_writePath;
  int m_descriptor = -1;
  bool m_committed = false;
};

/// Removes every pending file of the process that has a name; for a process about to end at once.
void removeNamedPendingFiles() noexcept;

}  // namespace trel::run
