// What each registered type makes of the limits its specification gives:
// ranges, lengths, patterns, references, lists of values.

#include <cstring>
#include <set>

#include "engine/pattern.h"
#include "lint/lint_context.h"
#include "lint/lint_paths.h"

namespace libvalidator {
namespace lint {
namespace {

// Judges the limits of a parameter by the way its type reads them. lint_type_view picks the checks
// by type name, and these look attributes up in the merged view, so a limit from an upper layer is
// weighed together with those below it. Bounds selects the engine failure that a range message
// quotes and how strictly the number of elements is taken. Attributes of the wrong JSON kind are
// mostly passed over in silence, because check_kind speaks about them. Findings go to the shared
// Linter, worded with the context of the layer concerned.
enum class Bounds { integer, decimal, priority };

// The text is quoted in diagnostics as it stands and is never used as a format, so the "%s" stays
// literal.
char const* failure_of(Bounds bounds) {
  switch (bounds) {
    case Bounds::integer: return "invalid integer parameter range specification";
    case Bounds::decimal: return "invalid decimal parameter range specification";
    case Bounds::priority: return "invalid priority-order range specification for '%s'";
  }
  return "";
}

// An array index is a path step in decimal text: element 1 of "range" in a layer at "mtu" has the
// path mtu, range, 1.
JsonPath element_path(Found const& found, int index) {
  return child_path(child_path(found.layer->json, found.name), std::to_string(index));
}

// Places the diagnostic at one element instead of the whole attribute, and adds the layer's
// context itself because report() is called directly.
void report_element(Linter& linter, Severity severity, Param const& param, Found const& found,
                    int index, char const* rule, std::string const& message) {
  linter.report(severity, param.config, element_path(found, index), rule, found.layer->context + message);
}

// "range": [minimum, maximum].
void check_bounds(Linter& linter, Param const& param, Found const& range, Bounds bounds) {
  if (cfg_get_type(range.value) != ELEMENT_ARRAY) return;  // said by check_kind
  int const count = cfg_get_array_length(range.value);
  std::string const fails = std::string(": every value fails with \"") + failure_of(bounds) + "\"";
  // A priority range must have exactly two elements, the others at least two. So [1, 2, 3] is an
  // error for a priority order, but for an integer only draws the warning about ignored elements
  // further down.
  if (bounds == Bounds::priority ? count != 2 : count < 2) {
    linter.about(Severity::error, param, range, "bad-range",
                 "\"range\" must hold two integers [minimum, maximum], not " + std::to_string(count) +
                     " elements" + fails);
    return;
  }
  int limit[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    lcw_data_t* element = cfg_get_array_element(range.value, i);
    // Decimal ranges need integer bounds as well. The first bad bound ends the check, since
    // comparing the two ends takes both numbers.
    if (!cfg_object_to_int(element, &limit[i])) {
      report_element(linter, Severity::error, param, range, i, "bad-range",
                     std::string(i == 0 ? "the lower" : "the upper") + " end of \"range\" " +
                         (cfg_get_type(element) == ELEMENT_SIMPLE ? quoted(text_of(element)) + " " : "") +
                         "is not a 32-bit integer" + fails);
      return;
    }
    // A bound written as "10" converts like 10, so only the first character in the text of the
    // specification tells them apart. Where lead() has no character to give, it returns 0 and no
    // warning follows.
    if (linter.lead(element_path(range, i)) == '"')
      report_element(linter, Severity::warning, param, range, i, "wrong-kind",
                     "the bound " + quoted(text_of(element)) + " is written as a text: write it as a number");
  }
  if (count > 2)
    linter.about(Severity::warning, param, range, "bad-range",
                 "only the first two elements of \"range\" are read; the other " +
                     std::to_string(count - 2) + " are ignored");
  // [10, 5] would need a value of at least 10 and at most 5. Equal ends are fine: [5, 5] still
  // admits 5.
  if (limit[0] > limit[1])
    linter.about(Severity::warning, param, range, "reversed-range",
                 "the range [" + std::to_string(limit[0]) + ", " + std::to_string(limit[1]) +
                     "] has its lower end above its upper end: no value can pass");
}

// A limit that is absent or does not convert to an integer simply drops out of the checks, so
// callers may pass whatever lookup gives.
void check_lengths(Linter& linter, Param const& param, Found const& minimum, Found const& maximum) {
  int low = 0;
  int high = 0;
  bool const has_low = minimum.present() && cfg_object_to_int(minimum.value, &low);
  bool const has_high = maximum.present() && cfg_object_to_int(maximum.value, &high);
  // Compared as an unsigned size, -1 becomes the largest length there is, which no text reaches.
  if (has_low && low < 0)
    linter.about(Severity::warning, param, minimum, "bad-range",
                 "a negative \"minimal-length\" refuses every text (lengths are compared as sizes)");
  if (has_high && high < 0)
    linter.about(Severity::warning, param, maximum, "bad-range",
                 "a negative \"maximal-length\" never refuses: it means no maximum");
  // Only two positive limits are compared: 8 and 4 are reported, while negative ones have had
  // their own warning and a maximum of 0 is left out.
  if (has_low && has_high && low > 0 && high > 0 && low > high)
    linter.about(Severity::warning, param, minimum, "reversed-range",
                 "\"minimal-length\" " + std::to_string(low) + " is above \"maximal-length\" " +
                     std::to_string(high) + ": no text can pass");
}

// Does nothing for an absent attribute, so callers can pass their lookups without testing them
// first.
void not_read(Linter& linter, Param const& param, Found const& found, std::string const& why) {
  if (found.present())
    linter.about(Severity::warning, param, found, "ignored-attribute", quoted(found.name) + " is not read: " + why);
}

// Resolves the path from the root of the specification. Objects and object lists have members to
// refer to and pass; an unknown target is not judged.
void check_reference(Linter& linter, Param const& param, Found const& ref) {
  if (cfg_get_type(ref.value) != ELEMENT_SIMPLE) return;  // said by check_kind
  std::string const path = text_of(ref.value);
  Resolution const target = resolve_reference(linter.root(), path);
  switch (target.target) {
    case Target::object:
    case Target::object_list:
    case Target::unknown:
      return;
    case Target::value:
    case Target::value_list:
      // The two kinds of bad target have opposite effects: a target without members refuses every
      // value, a missing one lets every value pass. Both are errors.
      linter.about(Severity::error, param, ref, "bad-reference",
                   "\"$ref\" " + quoted(path) + " names a " +
                       (target.target == Target::value ? "parameter" : "value list") +
                       ", which has no members: every value is refused");
      return;
    case Target::missing:
      break;
  }
  std::string message = "\"$ref\" " + quoted(path) + " names no node of the specification";
  // The first form closes its parenthesis at once. The second leaves it open so that the names
  // available at that point can be added, and the block below closes it.
  message += target.beyond_value ? " (it goes on below a parameter at " + quoted(target.missing) + ")"
                                 : " (no " + quoted(target.missing) + " there";
  if (!target.beyond_value) {
    if (!target.choices.empty()) message += "; it has " + joined(target.choices);
    message += ")";
  }
  message += ": every value passes, since no configuration has that node";
  linter.about(Severity::error, param, ref, "bad-reference", message);
}

// "$ref" takes precedence over "range", so with it the range is only reported as unread. The rules
// for "range" apply to an enum without "$ref".
void check_enum(Linter& linter, Param const& param, View const& view) {
  Found const ref = lookup(view, "$ref");
  Found const range = lookup(view, "range");
  Found const empty = lookup(view, "can-be-empty");
  if (ref.present()) {
    check_reference(linter, param, ref);
    not_read(linter, param, range, "with \"$ref\" the allowed values are the referenced names");
    int flag = 0;
    // An enum reads the value of "can-be-empty", so 0 or something that is no integer is the same
    // as leaving it out. A string goes by its presence alone.
    if (empty.present() && (!cfg_object_to_int(empty.value, &flag) || flag == 0))
      linter.about(Severity::warning, param, empty, "ignored-attribute",
                   "\"can-be-empty\" has no effect here: an enum needs a non-zero integer, such as 1");
    return;
  }
  not_read(linter, param, empty,
           "an enum reads it only with \"$ref\"; put \"\" in \"range\" to allow the empty value");
  if (!range.present()) {
    // There is no attribute to point at, so the error goes to the last layer. The view must
    // therefore hold at least one layer.
    linter.report(Severity::error, param.config, view.back().json, "missing-range",
                  view.back().context +
                      "an enum needs \"range\" (or \"$ref\"): every value fails with \"invalid enum "
                      "parameter range specification\"");
    return;
  }
  if (cfg_get_type(range.value) != ELEMENT_ARRAY) return;  // said by check_kind
  int const count = cfg_get_array_length(range.value);
  if (count == 0) {
    linter.about(Severity::error, param, range, "bad-range",
                 "\"range\" is empty: every value fails with \"invalid enum parameter value\"");
    return;
  }
  // Holds text forms, so the number 1 and the text "1" count as the same value. In ["a", "b", "a"]
  // the warning falls on index 2, the later one.
  std::set<std::string> seen;
  for (int i = 0; i < count; ++i) {
    lcw_data_t* element = cfg_get_array_element(range.value, i);
    if (cfg_get_type(element) != ELEMENT_SIMPLE) {
      report_element(linter, Severity::error, param, range, i, "bad-range",
                     std::string("an element of \"range\" is ") +
                         describe_kind(element, linter.lead(element_path(range, i))) +
                         ", not a value: a check that reaches it fails with \"invalid enum parameter "
                         "specification\"");
      // An object or array has no text form, so it must not enter the set, where two of them would
      // look like duplicates.
      continue;
    }
    std::string const text = text_of(element);
    if (!seen.insert(text).second)
      report_element(linter, Severity::warning, param, range, i, "duplicate-value",
                     quoted(text) + " is listed twice in \"range\"");
  }
}

// Follows an order of precedence: "fraction-digits" first, then "$ref", then "pattern". Each
// branch reports the attributes it leaves unread and returns, which is why all of them are looked
// up at the start.
void check_string(Linter& linter, Param const& param, View const& view) {
  Found const fraction = lookup(view, "fraction-digits");
  Found const ref = lookup(view, "$ref");
  Found const pattern = lookup(view, "pattern");
  Found const minimum = lookup(view, "minimal-length");
  Found const maximum = lookup(view, "maximal-length");
  Found const range = lookup(view, "range");
  Found const empty = lookup(view, "can-be-empty");

  // Stands before the branches because it applies to whichever of them is taken.
  if (empty.present()) {
    std::string const flag = text_of(empty.value);
    if (flag == "0" || flag == "false")
      linter.about(Severity::warning, param, empty, "ignored-attribute",
                   "\"can-be-empty\" counts by its presence alone: with " + flag +
                       " the empty text still passes; remove it to refuse the empty text");
  }
  if (fraction.present()) {
    std::string const why = "with \"fraction-digits\" the value is checked as a decimal number only";
    for (Found const* found : {&ref, &pattern, &minimum, &maximum}) not_read(linter, param, *found, why);
    if (range.present()) check_bounds(linter, param, range, Bounds::decimal);
    int digits = 0;
    if (cfg_object_to_int(fraction.value, &digits) && digits < 0)
      linter.about(Severity::warning, param, fraction, "bad-range",
                   "a negative \"fraction-digits\" refuses every number written with a point");
    return;
  }
  if (ref.present()) {
    check_reference(linter, param, ref);
    std::string const why = "with \"$ref\" the text must name a member, and nothing else is checked";
    for (Found const* found : {&pattern, &minimum, &maximum, &range}) not_read(linter, param, *found, why);
    return;
  }
  not_read(linter, param, range, "a string reads \"range\" only with \"fraction-digits\"");
  // Presence is what matters: an empty pattern still switches the length checks on, and
  // lint_pattern_attribute returns early for it.
  if (!pattern.present()) {
    std::string const why = "lengths are checked only together with \"pattern\"; add \"pattern\": \"\" "
                            "to check the lengths alone";
    not_read(linter, param, minimum, why);
    not_read(linter, param, maximum, why);
    return;
  }
  check_lengths(linter, param, minimum, maximum);
  lint_pattern_attribute(linter, param, pattern);
}

void check_band(Linter& linter, Param const& param, Found const& band) {
  if (!band.present()) return;
  int number = 0;
  // Something that is no integer gets no remark here; only a number outside the three bands does,
  // such as 3.
  if (cfg_object_to_int(band.value, &number) && number != 2 && number != 5 && number != 6)
    linter.about(Severity::warning, param, band, "bad-value",
                 "\"band\" " + std::to_string(number) +
                     " is no band (2, 5 or 6): the value is checked against the 2.4 GHz plan");
}

}  // namespace

// A pattern that does not compile ends the check, as nothing else can be said about it. The
// findings after that are independent of each other, so one pattern can draw several warnings.
void lint_pattern_attribute(Linter& linter, Param const& param, Found const& found) {
  if (!found.present() || cfg_get_type(found.value) != ELEMENT_SIMPLE) return;
  std::string const text = text_of(found.value);
  if (text.empty()) return;
  PatternVerdict const& verdict = linter.patterns().check(text);
  if (!verdict.error.empty()) {
    linter.about(Severity::error, param, found, "bad-pattern",
                 "\"pattern\" does not compile in the XML Schema dialect: " + verdict.error +
                     "; every value fails with \"can't compile regular expression\"");
    return;
  }
  if (verdict.too_large)
    linter.about(Severity::warning, param, found, "slow-pattern",
                 "pattern may be slow: it is too large for the lint to compile (" +
                     std::to_string(text.size()) +
                     " bytes); libxml2 compiles in time that grows with the cube of its optional parts");
  for (std::string const& note : verdict.dialect)
    linter.about(Severity::warning, param, found, "pattern-dialect", note);
  if (verdict.slow)
    linter.about(Severity::warning, param, found, "slow-pattern",
                 std::string("pattern may be slow: the matcher backtracks through its "
                             "alternatives already on texts of a few dozen characters, and gives "
                             "up after ") +
                     pattern::kMatcherBound +
                     ", refusing the value undecided; make nested or overlapping repetitions "
                     "such as (a|aa)* unambiguous");
  if (verdict.not_probed)
    linter.about(Severity::warning, param, found, "not-probed",
                 "pattern not probed for speed: the lint's time for probing patterns is used up");
}

// A type without a branch here gets no findings from this function. An absent "range" is accepted
// for "integer" and "cable-loss", but is an error for "enum" without "$ref" and for
// "priority_order".
void lint_type_view(Linter& linter, View const& view, Param const& param, std::string const& type) {
  if (type == "integer") {
    Found const range = lookup(view, "range");
    if (range.present()) check_bounds(linter, param, range, Bounds::integer);
  } else if (type == "enum") {
    check_enum(linter, param, view);
  } else if (type == "string" || type == "wds-mac-addr") {
    check_string(linter, param, view);
  } else if (type == "rate-list" || type == "wds-rate-list" || type == "max-rate-list" ||
             type == "strong-password") {
    // Unlike for a string, the lengths are checked here whether or not there is a pattern.
    check_lengths(linter, param, lookup(view, "minimal-length"), lookup(view, "maximal-length"));
    lint_pattern_attribute(linter, param, lookup(view, "pattern"));
  } else if (type == "priority_order") {
    Found const range = lookup(view, "range");
    if (range.present())
      check_bounds(linter, param, range, Bounds::priority);
    else
      linter.report(Severity::error, param.config, view.back().json, "missing-range",
                    view.back().context +
                        "\"priority_order\" needs \"range\": every value fails with \"invalid "
                        "priority-order range specification for 'mac'\"");
  } else if (type == "cable-loss") {
    Found const range = lookup(view, "range");
    // Decimal bounds apply without "fraction-digits", which a string would need for its range to
    // be read.
    if (range.present()) check_bounds(linter, param, range, Bounds::decimal);
  } else if (type == "channel-list" || type == "limit-channels") {
    check_band(linter, param, lookup(view, "band"));
  } else if (type == "oneOf") {
    Found const alternatives = lookup(view, "oneOf");
    // An absent "oneOf" and an empty one are treated alike. The alternatives themselves are not
    // examined here.
    if (!alternatives.present() || cfg_get_array_length(alternatives.value) == 0)
      linter.report(Severity::warning, param.config, view.back().json, "accepts-anything",
                    view.back().context + "a \"oneOf\" without alternatives accepts every value");
  } else if (type == "inet:ip-address" || type == "inet:domain-name" || type == "inet:host" ||
             type == "hostname") {
    // The default Found counts as absent, so only the minimum is judged and the comparison with a
    // maximum cannot fire.
    check_lengths(linter, param, lookup(view, "minimal-length"), Found());
  }
}

}  // namespace lint
}  // namespace libvalidator
