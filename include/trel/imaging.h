// Everything of the imaging library that concrete images, operators and components build on,
// with the host it needs. Installed as <trel/imaging.h>; library/ stays private to the library.
#pragma once

#include "trel/host.h"

#include "component/AbstractImagingComponent.h"
#include "component/ComponentSupport.h"
#include "component/ParameterDeclaration.h"
#include "globals/GlobalImageStore.h"
#include "image/AbstractImage.h"
#include "image/BaseImage.h"
#include "image/ImagingExport.h"
#include "image/ImagingNames.h"
#include "image/NodeImpl.h"
#include "image/PixelDataType.h"
#include "image/PixelTypes.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/AbstractOperator.h"
#include "operator/BaseOperator.h"
#include "operator/BaseOperatorFactory.h"
#include "operator/ConfigFileScan.h"
#include "operator/ConfigPieceReader.h"
#include "operator/FactoryStatus.h"
#include "operator/LibraryFactoryInfo.h"
#include "operator/OperationInfo.h"
#include "operator/OperatorFactory.h"
#include "operator/OperatorFactoryManager.h"
#include "operator/SingleLibraryFactoryManager.h"
