#ifndef LIBVALIDATOR_SRC_RADIO_LOCALE_INTERNAL_H_
#define LIBVALIDATOR_SRC_RADIO_LOCALE_INTERNAL_H_

// Internal: not exported.

namespace libvalidator {

// While one lives on a thread, LocaleContext::create on that thread lets the
// context read the thread's cached limits tree instead of a copy of its own
// (its `limits` then points at that shared tree, which it keeps alive). For
// the library's own checks only, whose contexts never leave the check and
// never change the tree.
class SharedLimitsScope {
 public:
  SharedLimitsScope();
  ~SharedLimitsScope();
  SharedLimitsScope(SharedLimitsScope const&) = delete;
  SharedLimitsScope& operator=(SharedLimitsScope const&) = delete;
};

}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_RADIO_LOCALE_INTERNAL_H_
