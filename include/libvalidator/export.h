#ifndef LIBVALIDATOR_EXPORT_H_
#define LIBVALIDATOR_EXPORT_H_

// The library is built with hidden visibility; only what carries this mark is
// part of its ABI.
#if defined(__GNUC__) || defined(__clang__)
#define LIBVALIDATOR_EXPORT __attribute__((visibility("default")))
#else
#define LIBVALIDATOR_EXPORT
#endif

#endif  // LIBVALIDATOR_EXPORT_H_
