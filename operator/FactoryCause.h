// Why the operator factory could not be configured or could not build an operator, as data
// beside the statuses and messages it gives: what went wrong and where, so that a host or a
// tool can say so without reading a message.
#pragma once

#include <string>

struct FactoryCause {
  enum class Kind {
    /// The master global variable is not set or empty (globalVariable).
    MasterPathMissing,
    /// The master file did not open (file, problem).
    MasterFileNotOpened,
    /// The master file holds no configuration line (file).
    MasterFileHoldsNoLine,
    /// A global variable that the master file names gives no path (globalVariable, file, line).
    GlobalNotSet,
    /// The library configuration paths were stored already.
    PathsNotStored,
    /// Library managers are held but were never loaded.
    LibraryManagersAlreadyCreated,
    /// No configured line names the library (library, operation).
    NoLibraryNamed,
    /// The line for the library names a class the host does not know (library, file, line,
    /// factoryClass).
    FactoryClassUnknown,
    /// The class the line names is not an operator library factory (as above).
    NotALibraryFactory,
    /// Making the library's factory raised (as above, and problem).
    FactoryRaised,
    /// The library's factory built no operator for the operation (library, operation, file,
    /// line, factoryClass).
    NoOperatorBuilt,
  };

  FactoryCause() = default;
  explicit FactoryCause(Kind what) : kind(what) {}

  Kind kind = Kind::NoLibraryNamed;
  /// The operation's short name, as UTF-8.
  std::string operation;
  /// The library name asked for, as UTF-8.
  std::string library;
  /// A configuration file, as the bytes of its path.
  std::string file;
  /// The physical line of `file`; 0 when no line is concerned.
  int line = 0;
  /// A host global variable's name, as bytes.
  std::string globalVariable;
  /// The factory class a library line names, as bytes.
  std::string factoryClass;
  /// The system's or the exception's own text.
  std::string problem;
};
