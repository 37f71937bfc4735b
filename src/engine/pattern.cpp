#include "engine/pattern.h"

#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlstring.h>
#include <libxml/xmlversion.h>

namespace libvalidator {
namespace pattern {
namespace {

// The handler's error argument became const in libxml2 2.12.
#if LIBXML_VERSION >= 21200
void discard_error(void*, xmlError const*) {}
#else
void discard_error(void*, xmlErrorPtr) {}
#endif

// libxml2 reports compile errors through the calling thread's error handler,
// which prints to stderr by default; the library logs nothing, so a quiet
// handler stands in for the duration of one call and the caller's is put back.
class QuietErrors {
 public:
  QuietErrors() : saved_(xmlStructuredError), saved_context_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(nullptr, discard_error);
  }
  ~QuietErrors() { xmlSetStructuredErrorFunc(saved_context_, saved_); }
  QuietErrors(QuietErrors const&) = delete;
  QuietErrors& operator=(QuietErrors const&) = delete;

 private:
  xmlStructuredErrorFunc saved_;
  void* saved_context_;
};

}  // namespace

Match match(char const* pattern, char const* text) {
  // libxml2's compiler never returns on a pattern with a malformed UTF-8
  // sequence, so such a pattern is refused before it gets there.
  if (pattern == nullptr || !xmlCheckUTF8(reinterpret_cast<xmlChar const*>(pattern)))
    return Match::bad_pattern;
  QuietErrors quiet;
  xmlRegexpPtr compiled = xmlRegexpCompile(reinterpret_cast<xmlChar const*>(pattern));
  if (compiled == nullptr) return Match::bad_pattern;
  int result = xmlRegexpExec(compiled, reinterpret_cast<xmlChar const*>(text ? text : ""));
  xmlRegFreeRegexp(compiled);
  if (result == 1) return Match::yes;
  if (result == 0) return Match::no;
  return Match::undecided;
}

}  // namespace pattern
}  // namespace libvalidator
