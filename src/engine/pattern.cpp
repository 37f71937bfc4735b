#include "engine/pattern.h"

#include "engine/surroundings.h"

#include <list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlregexp.h>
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
// handler stands in while the library calls libxml2 and the caller's is put
// back afterwards. Nested scopes leave the outermost one in charge, so a
// whole check can be quiet at the cost of one exchange of handlers.
thread_local int quiet_depth = 0;
thread_local unsigned long* undecided_sink = nullptr;

class QuietErrors {
 public:
  QuietErrors() {
    if (quiet_depth++ > 0) return;
    saved_ = xmlStructuredError;
    saved_context_ = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(nullptr, discard_error);
  }
  ~QuietErrors() {
    if (--quiet_depth == 0) xmlSetStructuredErrorFunc(saved_context_, saved_);
  }
  QuietErrors(QuietErrors const&) = delete;
  QuietErrors& operator=(QuietErrors const&) = delete;

 private:
  xmlStructuredErrorFunc saved_ = nullptr;
  void* saved_context_ = nullptr;
};

// libxml2 sets up its per-thread error state on first use, and that set-up
// races when two threads make the first use at once; it must be initialised
// before threads use it. Doing it when the library is loaded covers every
// caller of libxml2 in the library.
struct LibxmlInit {
  LibxmlInit() { xmlInitParser(); }
} const libxml_init;

struct RegexpDeleter {
  void operator()(xmlRegexp* regexp) const { xmlRegFreeRegexp(regexp); }
};

// A pattern as the matcher needs it: whether it is well-formed UTF-8, and its
// compiled form (null when it is not, or does not compile).
struct Prepared {
  bool utf8 = false;
  xmlRegexp* regexp = nullptr;
};

// The patterns this thread compiled last, most recently used first. A
// specification repeats a few patterns over many values and compiling costs
// far more than matching; the matcher only reads a compiled pattern, so a
// reused one answers exactly as a fresh one. Per thread, so nothing is shared
// or locked; bounded, so a stream of distinct patterns cannot grow it. A
// pattern that does not compile is kept too, as null.
class PatternCache {
 public:
  static constexpr size_t kCapacity = 64;

  // Throws std::bad_alloc when the cache cannot grow.
  Prepared get(char const* pattern) {
    auto found = index_.find(std::string_view(pattern));
    if (found != index_.end()) {
      entries_.splice(entries_.begin(), entries_, found->second);
      return found->second->second;
    }
    Entry entry;
    // libxml2's compiler never returns on a pattern with a malformed UTF-8
    // sequence, so such a pattern is refused before it gets there.
    entry.utf8 = is_utf8(pattern);
    if (entry.utf8) {
      QuietErrors quiet;
      entry.regexp.reset(xmlRegexpCompile(reinterpret_cast<xmlChar const*>(pattern)));
    }
    entries_.emplace_front(pattern, std::move(entry));
    try {
      index_.emplace(std::string_view(entries_.front().first), entries_.begin());
    } catch (...) {
      entries_.pop_front();
      throw;
    }
    if (entries_.size() > kCapacity) {
      index_.erase(std::string_view(entries_.back().first));
      entries_.pop_back();
    }
    return {entries_.front().second.utf8, entries_.front().second.regexp.get()};
  }

 private:
  struct Entry {
    bool utf8 = false;
    std::unique_ptr<xmlRegexp, RegexpDeleter> regexp;
    operator Prepared() const { return {utf8, regexp.get()}; }
  };
  using Entries = std::list<std::pair<std::string, Entry>>;
  Entries entries_;
  std::unordered_map<std::string_view, Entries::iterator> index_;
};


// A session compiles its specification's patterns once, for all threads (it
// keeps only well-formed ones); every other pattern comes from this thread's
// cache.
Prepared prepared(char const* pattern) {
  xmlRegexp* ready = nullptr;
  if (surroundings::find_pattern(pattern, &ready)) return {true, ready};
  thread_local PatternCache cache;
  try {
    return cache.get(pattern);
  } catch (std::bad_alloc const&) {
    return {is_utf8(pattern), nullptr};
  }
}

}  // namespace

xmlRegexp* compiled(char const* pattern) {
  if (pattern == nullptr) return nullptr;
  return prepared(pattern).regexp;
}

bool compiles_slowly(char const* pattern) {
  constexpr size_t kMostBytes = 4096;
  constexpr size_t kMostQuantifiers = 200;
  size_t bytes = 0;
  size_t quantifiers = 0;
  for (char const* p = pattern; *p; ++p, ++bytes)
    if (*p == '?' || *p == '*' || *p == '+' || *p == '{') ++quantifiers;
  return bytes > kMostBytes || quantifiers > kMostQuantifiers;
}

QuietScope::QuietScope() : quiet_(new QuietErrors) {}
QuietScope::~QuietScope() { delete static_cast<QuietErrors*>(quiet_); }

xmlRegexp* compile(char const* pattern) {
  if (pattern == nullptr || !is_utf8(pattern)) return nullptr;
  QuietErrors quiet;
  return xmlRegexpCompile(reinterpret_cast<xmlChar const*>(pattern));
}

void release(xmlRegexp* regexp) {
  if (regexp) xmlRegFreeRegexp(regexp);
}

bool is_utf8(char const* text) {
  auto const* byte = reinterpret_cast<unsigned char const*>(text);
  while (*byte) {
    unsigned const lead = *byte++;
    if (lead < 0x80) continue;
    int length = 0;
    unsigned code = 0;
    unsigned minimum = 0;
    if ((lead & 0xe0) == 0xc0) {
      length = 1, code = lead & 0x1f, minimum = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
      length = 2, code = lead & 0x0f, minimum = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
      length = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    for (int i = 0; i < length; ++i, ++byte) {
      if ((*byte & 0xc0) != 0x80) return false;  // also stops at the end
      code = (code << 6) | (*byte & 0x3f);
    }
    if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
  }
  return true;
}

Match match(char const* pattern, char const* text) {
  if (pattern == nullptr) return Match::bad_pattern;
  Prepared const ready = prepared(pattern);
  return match_prepared(ready.utf8, ready.regexp, text);
}

Match match_prepared(bool pattern_utf8, xmlRegexp* regexp, char const* text) {
  if (!pattern_utf8) return Match::bad_pattern;
  if (!is_utf8(text ? text : "")) return Match::no;
  if (regexp == nullptr) return Match::bad_pattern;
  QuietErrors quiet;
  int result = xmlRegexpExec(regexp, reinterpret_cast<xmlChar const*>(text ? text : ""));
  if (result == 1) return Match::yes;
  if (result == 0) return Match::no;
  if (undecided_sink != nullptr) ++*undecided_sink;
  return Match::undecided;
}

UndecidedScope::UndecidedScope(unsigned long& count) : saved_(undecided_sink) { undecided_sink = &count; }
UndecidedScope::~UndecidedScope() { undecided_sink = saved_; }

}  // namespace pattern
}  // namespace libvalidator
