// The manager of one configured operator library: it keeps the library's configuration line and
// creates the library's factory by class name on first use. Its static operations read
// configuration files into arrays of such managers.
#pragma once

#include <atomic>
#include <cstdio>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/BaseOperatorFactory.h"
#include "operator/FactoryCause.h"
#include "operator/LibraryFactoryInfo.h"

class TREL_IMAGING_API SingleLibraryFactoryManager : public BaseOperatorFactory {
  TREL_INSTANTIABLE_CLASS_IDENTITY(SingleLibraryFactoryManager, public)

  using ManagerList = trel::Array<trel::Ptr<SingleLibraryFactoryManager>>;
  using PathList = trel::Array<trel::BaseString<unsigned short>>;

  /// No factory yet and an all-unset configuration line.
  SingleLibraryFactoryManager();
  SingleLibraryFactoryManager& operator=(const SingleLibraryFactoryManager&) = delete;
  ~SingleLibraryFactoryManager() override;

  bool getLibraryFactoryInfo(LibraryFactoryInfo& info) const;
  bool setLibraryFactoryInfo(const LibraryFactoryInfo& info);
  /// Takes the four names of `info` over instead of copying them; they are unset there after.
  bool setLibraryFactoryInfo(LibraryFactoryInfo&& info);

  /// The library factory's answer, operator or null. The factory is created from the
  /// configured class name on the first request; a class name the host does not know gives null
  /// and is asked for again next time. A class that is not a library factory raises.
  BaseOperator* constructOperator(OperationInfo& info) override;
  /// -444: the catalog is not offered; `catalog` is left as it was.
  int getOperatorCatalog(trel::Array<OperationInfo>& catalog) override;

  /// Appends one manager per configuration line of the open file; the file is neither rewound
  /// nor closed. 0 managers appended, 2 no configuration line, -2 null file, -44 a manager could
  /// not be made, -97 an exception stopped the reading. Appended managers stay on failure.
  static int appendArrayOfLibraryManagersFromOpenConfigFile(std::FILE* file, ManagerList& managers);
  /// Replaces `managers` with the managers of every readable file, in path order. The number of
  /// managers when some file gave status 0; otherwise 0, or -96 when an exception (a path unit
  /// above 0xFF) stopped the work.
  static int fillArrayOfLibraryManagersFromFilePaths(const PathList& paths, ManagerList& managers);

 protected:
  /// Reads at most bufferSize - 2 characters, stopping after a line feed; a carriage return
  /// before the line feed is dropped. False at end of file or on a read error.
  static bool readLineFromConfigFile(std::FILE* file, char* buffer, int& length, int bufferSize);
  /// At least two characters and not a "//" comment.
  static bool possibleConfigurationLine(const char* line);
  /// Splits the line at ";" and line feeds into its first four fields; a trailing line feed is
  /// not part of the last field. False for fewer than four fields or a field that does not fit
  /// in bufferSize bytes.
  static bool parseParametersFromLineBuffer(const char* line, char* firstField, char* secondField,
                                            char* thirdField, char* fourthField, int bufferSize);

 private:
  /// Reads files with the line rules above.
  friend class ConfigPieceReader;

  /// Never copied: always raises NotImplementedException.
  SingleLibraryFactoryManager(const SingleLibraryFactoryManager& that);
  friend SingleLibraryFactoryManager* trel::identity::clone<SingleLibraryFactoryManager>(
      const SingleLibraryFactoryManager&);

  AbstractLibraryFactory* libraryFactory();
  trel::Ptr<AbstractLibraryFactory> createLibraryFactory() const;
  /// A cause about this manager's library and factory class.
  FactoryCause causeOf(FactoryCause::Kind kind) const;

  trel::Ptr<AbstractLibraryFactory> m_libraryFactory;
  LibraryFactoryInfo m_libraryFactoryInfo;
  /// Published once m_libraryFactory is set; it never changes afterwards.
  std::atomic<bool> m_libraryFactoryReady{false};
};
