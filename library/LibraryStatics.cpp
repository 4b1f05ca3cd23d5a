// Every static object of the library, defined in this one file so that they are built in this
// order when the library loads and destroyed in reverse order when it unloads. Per class: tag,
// class object, leak detector, then the instance leak detector where the class has one.

// AbstractImage

// AbstractImagingComponent
#include "component/AbstractImagingComponent.h"
TREL_CLASS_STATICS(AbstractImagingComponent, "KorVane.data.AbstractImagingComponent.1")

// AbstractLibraryFactory

// AbstractOperator

// BaseImage

// BaseOperator

// BaseOperatorFactory

// LibraryFactoryInfo

// OperationInfo

// OperatorFactory, then s_operatorFactoryManager and s_masterFactoryGlobalVarName

// OperatorFactoryManager, then OperatorFactoryManager::m_operatorFactoryConfigFilePaths

// SingleLibraryFactoryManager, then s_libraryIdentifier
