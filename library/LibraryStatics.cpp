// Every static object of the library, defined in this one file so that they are built in this
// order when the library loads and destroyed in reverse order when it unloads. Per class: tag,
// class object, leak detector, then the instance leak detector where the class has one.

// AbstractImage
#include "image/AbstractImage.h"
TREL_CLASS_STATICS(AbstractImage, "KorVane.data.AbstractImage")
trel::LeakDetector AbstractImage::s_instanceLeakDetector(u"AbstractImage"_w, false);

// AbstractImagingComponent
#include "component/AbstractImagingComponent.h"
TREL_CLASS_STATICS(AbstractImagingComponent, "KorVane.data.AbstractImagingComponent.1")

// AbstractLibraryFactory

// AbstractOperator

// BaseImage
#include "image/BaseImage.h"
TREL_CLASS_STATICS(BaseImage, "KorVane.data.BaseImage")
trel::LeakDetector BaseImage::s_instanceLeakDetector(u"BaseImage"_w, false);

// BaseOperator

// BaseOperatorFactory

// LibraryFactoryInfo

// OperationInfo

// OperatorFactory, then s_operatorFactoryManager and s_masterFactoryGlobalVarName

// OperatorFactoryManager, then OperatorFactoryManager::m_operatorFactoryConfigFilePaths

// SingleLibraryFactoryManager, then s_libraryIdentifier
