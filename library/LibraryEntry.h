// What the library's entry points share with the file that holds every static object.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/loader/CZelLibraryUtils.h"

/// The identifier of this library, filled by DllMain on process attach; empty until then.
extern trel::BaseString<char> s_libraryIdentifier;

/// Fills `classes` with the classes the library hands to the host at registration: none, since
/// the host knows them through their class objects.
void BuildClassArray(trel::Array<trel::CZelClassInfo>& classes);
