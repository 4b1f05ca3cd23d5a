// Every static object of the library, defined in this one file so that they are built in this
// order when the library loads and destroyed in reverse order when it unloads. Per class: tag,
// class object, leak detector, then the instance leak detector where the class has one. Last come
// the library's identifier and its entry points.

// AbstractImage
#include "image/AbstractImage.h"

using namespace trel::literals;

TREL_CLASS_STATICS(AbstractImage, "KorVane.data.AbstractImage")
trel::LeakDetector AbstractImage::s_instanceLeakDetector(u"AbstractImage"_w, false);

// AbstractImagingComponent
#include "component/AbstractImagingComponent.h"
TREL_CLASS_STATICS(AbstractImagingComponent, "KorVane.data.AbstractImagingComponent.1")

// AbstractLibraryFactory
#include "operator/AbstractLibraryFactory.h"
TREL_CLASS_STATICS(AbstractLibraryFactory, "KorVane.data.AbstractLibraryFactory")

// AbstractOperator
#include "operator/AbstractOperator.h"
TREL_CLASS_STATICS(AbstractOperator, "KorVane.data.AbstractOperator")

// BaseImage
#include "image/BaseImage.h"
TREL_CLASS_STATICS(BaseImage, "KorVane.data.BaseImage")
trel::LeakDetector BaseImage::s_instanceLeakDetector(u"BaseImage"_w, false);

// BaseOperator
#include "operator/BaseOperator.h"
TREL_CLASS_STATICS(BaseOperator, "KorVane.data.BaseOperator")
trel::LeakDetector BaseOperator::s_instanceLeakDetector(u"BaseOperator"_w, false);

// BaseOperatorFactory
#include "operator/BaseOperatorFactory.h"
TREL_CLASS_STATICS(BaseOperatorFactory, "KorVane.data.BaseOperatorFactory")

// LibraryFactoryInfo
#include "operator/LibraryFactoryInfo.h"
TREL_CLASS_STATICS(LibraryFactoryInfo, "KorVane.data.LibraryFactoryInfo")

// OperationInfo
#include "operator/OperationInfo.h"
TREL_CLASS_STATICS(OperationInfo, "KorVane.data.OperationInfo")
trel::LeakDetector OperationInfo::s_instanceLeakDetector(u"OperationInfo"_w, false);

// OperatorFactory, then s_operatorFactoryManager and s_masterFactoryGlobalVarName
#include "operator/OperatorFactory.h"
#include "operator/OperatorFactoryManager.h"
#include "operator/internal/FactoryState.h"
TREL_CLASS_STATICS(OperatorFactory, "KorVane.data.OperatorFactory")
OperatorFactory* OperatorFactory::m_pOperatorFactoryManager = nullptr;
OperatorFactoryManager s_operatorFactoryManager;
const trel::BaseString<unsigned short> s_masterFactoryGlobalVarName(
    u"/korvane/imaging/Imaging_MasterFactory_ConfigPath"_w);

// OperatorFactoryManager, then the process's library configuration paths and their locks
TREL_CLASS_STATICS(OperatorFactoryManager, "KorVane.data.OperatorFactoryManager")
trel::Mutex FactoryState::s_lock;
trel::Mutex FactoryState::s_configuring;
OperatorFactory::PathList OperatorFactoryManager::m_operatorFactoryConfigFilePaths;
std::vector<FactoryState::Creation> FactoryState::s_creations;
FactoryReading FactoryState::s_reading;

// SingleLibraryFactoryManager, then s_libraryIdentifier with the entry points. The library hands
// the host no class at registration: the host knows its classes through their class objects.
#include "operator/SingleLibraryFactoryManager.h"
TREL_CLASS_STATICS(SingleLibraryFactoryManager, "KorVane.data.SingleLibraryFactoryManager")
#include <trel/plugin.h>
TREL_PLUGIN_ENTRY_POINTS();
