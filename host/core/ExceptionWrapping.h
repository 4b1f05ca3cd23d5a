// The three-handler wrapping that names an operation in every error passing through it. The
// innermost message stays first and each level appends one line.
#pragma once

#include <new>

#include "host/core/Exception.h"
#include "host/core/WideText.h"

namespace trel {

/// Runs body; a host exception gets "<cls>::<method>: ... exception caught" appended and is thrown
/// again with its own type, std::bad_alloc and anything else become new host exceptions.
template <class Body>
decltype(auto) wrapClassForm(const unsigned short* cls, const unsigned short* method, Body&& body) {
  try {
    return body();
  } catch (Exception& e) {
    e.appendMessage(u"%ls::%ls: Travoline exception caught"_w, cls, method);
    e.rethrow();
    throw Exception(e);
  } catch (const std::bad_alloc&) {
    throw Exception(u"%ls::%ls: Out of memory"_w, cls, method);
  } catch (...) {
    throw Exception(u"%ls::%ls: Severe error caught"_w, cls, method);
  }
}

/// The same with one context text: "<context>: ... exception caught".
template <class Body>
decltype(auto) wrapSingleForm(const unsigned short* context, Body&& body) {
  try {
    return body();
  } catch (Exception& e) {
    e.appendMessage(u"%ls: Travoline exception caught"_w, context);
    e.rethrow();
    throw Exception(e);
  } catch (const std::bad_alloc&) {
    throw Exception(u"%ls: Out of memory"_w, context);
  } catch (...) {
    throw Exception(u"%ls: Severe error caught"_w, context);
  }
}

}  // namespace trel
