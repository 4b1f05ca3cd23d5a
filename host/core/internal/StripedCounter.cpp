// The threads' counter slots.
#include "host/core/internal/StripedCounter.h"

namespace trel {

namespace {

constexpr std::size_t kNoSlot = kCounterSlots;
constinit std::atomic<std::size_t> s_threadsCounting{0};

}  // namespace

std::size_t counterSlot() noexcept {
  // Constant-initialised and trivially destroyed, so that a thread can count until its very end.
  // Initial-exec: every allocation asks for the slot, and the general model's lookup call cost
  // more than the count itself; a word of the static TLS room is there for a library that is
  // opened later, as the interpreter opens the language module.
  constinit thread_local std::size_t t_slot __attribute__((tls_model("initial-exec"))) = kNoSlot;
  if (t_slot == kNoSlot) {
    t_slot = s_threadsCounting.fetch_add(1, std::memory_order_relaxed) % kCounterSlots;
  }
  return t_slot;
}

}  // namespace trel
