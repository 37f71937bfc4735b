// The session's front door: compiling a specification with its surroundings,
// and the calls that use it.

#include "libvalidator/validator.h"

#include <cstdio>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "device_paths.h"
#include "engine/shared_tree.h"
#include "engine/surroundings.h"
#include "engine/type_record.h"
#include "libvalidator/board.h"
#include "libvalidator/input.h"
#include "session/impl.h"
#include "lint/lint.h"
#include "session/lookup.h"
#include "session/members.h"
#include "session/places.h"

namespace libvalidator {

// The switch has no default, so the configuration case and a value outside the enumeration both
// reach the last return and give "configuration".
char const* fault_name(Fault fault) {
  switch (fault) {
    case Fault::specification: return "specification";
    case Fault::surroundings: return "surroundings";
    case Fault::configuration: break;
  }
  return "configuration";
}

// The leases go before the master they were copied from.
Validator::Impl::~Impl() { pool.reset(); }

namespace {

using session::Master;

// Builds a diagnostic that is always an error. Line and column 0 mean that it points at no place,
// which is the case for everything except errors found in a text.
Diagnostic problem(char const* rule, std::string message, int line = 0, int column = 0) {
  Diagnostic diagnostic;
  diagnostic.severity = Severity::error;
  diagnostic.rule = rule;
  diagnostic.message = std::move(message);
  diagnostic.line = line;
  diagnostic.column = column;
  return diagnostic;
}

// The device's defaults for what the caller left open.
Options with_defaults(Options options) {
  // An empty path counts as left open, so a caller cannot ask for no file at all by passing one.
  if (options.limits_file.empty()) options.limits_file = device::path(device::kLimitsFile);
  if (options.antenna_types_file.empty())
    options.antenna_types_file = device::path(device::kAntennaTypes);
  if (options.route_tables_file.empty())
    options.route_tables_file = device::path(device::kRouteTables);
  factory_info const* board = get_board_info();
  // The caller's value wins over the board's. If neither has one, the option stays unset and
  // compile_tree passes that on as board_known being false.
  if (!options.board_type && board->board_type) options.board_type = board->board_type;
  if (!options.board_default_key && board->default_key)
    options.board_default_key = board->default_key;
  if (!options.cipher) options.cipher = get_crypto();
  return options;
}

// The registered types the specification names anywhere.
std::set<std::string> types_named(lcw_data_t* spec) {
  // A set, because a type is often named by many parameters and the callers only ask whether it
  // occurs.
  std::set<std::string> types;
  session::visit_members(spec, [&types](char const* key, lcw_data_t* child) {
    // Only a simple value is a type name. A parameter that is itself called "type" has an object
    // here, as in {"type": {"mode": "value", "type": "netmask"}}, and falls through to the return
    // of true below.
    if (std::string_view(key) == "type" && cfg_get_type(child) == ELEMENT_SIMPLE) {
      if (char const* type = cfg_object_to_string(child)) types.insert(type);
      return false;
    }
    if (std::string_view(key) == "encrypted") {
      types.insert("encrypted");  // a secret, for the cipher's needs
      return false;
    }
    return true;
  });
  return types;
}

// Opens the device for reading and closes it at once. Only the answer is kept, so it tells the
// state at compile time and not at a later check.
bool board_device_opens() {
  FILE* device = std::fopen(device::path(device::kBoardDevice).c_str(), "r");
  if (!device) return false;
  std::fclose(device);
  return true;
}

// What the specification needs of the surroundings that they cannot give.
void diagnose_surroundings(Validator::Impl& impl, lcw_data_t* spec) {
  // Files that are missing but that no named type reads are not reported: each test below needs
  // both the failed load and a non-empty list of users. The results go to impl.surroundings, apart
  // from the diagnostics, and do not make the session unusable.
  std::set<std::string> const types = types_named(spec);
  // The named types whose records read `what`, for the message.
  auto users = [&types](unsigned what) {
    // `what` is a bit mask matched against each record's surroundings. The names are joined in
    // registry order, as in "a, b", and an empty result means that the specification does not need
    // that source.
    std::string used;
    size_t count = 0;
    TypeRecord const* const* records = type_records(&count);
    for (size_t i = 0; i < count; ++i)
      if ((records[i]->surroundings & what) && types.count(records[i]->entry.name))
        used += (used.empty() ? "" : ", ") + std::string(records[i]->entry.name);
    return used;
  };
  Options const& options = impl.options;
  Master const& master = impl.master;
  Validator::Impl::Unusable& unusable = impl.unusable_surroundings;
  std::string used = users(reads_limits_file);
  // A null tree is how a failed load shows here, since compile_tree stores what load_shared_tree
  // returned without testing it.
  if (!master.set.limits && !used.empty()) {
    unusable.limits_file = true;
    impl.surroundings.push_back(problem(
        "limits-file", "cannot read the limits file " + options.limits_file + " (" + used + " need it)"));
  }
  used = users(reads_antenna_types);
  if (!master.set.antenna_types && !used.empty()) {
    unusable.antenna_types = true;
    impl.surroundings.push_back(problem(
        "antenna-types", "cannot read the antenna types " + options.antenna_types_file + " (" + used +
                             " needs them)"));
  }
  used = users(reads_route_tables);
  // The route tables are held as a container and not as a pointer, so emptiness is the sign that
  // nothing was read.
  if (master.route_tables.empty() && !used.empty()) {
    unusable.route_tables = true;
    impl.surroundings.push_back(problem("route-tables", "no route table names in " +
                                                            options.route_tables_file + " (" +
                                                            used + " needs them)"));
  }
  // The board's cipher serves parameters marked "encrypted" and types whose
  // values are secrets.
  bool secrets = types.count("encrypted") != 0;
  // Adds the types whose records are marked secret to the "encrypted" mark that types_named puts
  // among the types.
  size_t count = 0;
  TypeRecord const* const* records = type_records(&count);
  for (size_t i = 0; i < count; ++i)
    secrets = secrets || (records[i]->secret && types.count(records[i]->entry.name));
  // A stored secret may stand anywhere; that the specification expects some
  // is what makes the missing device worth a diagnostic.
  unusable.cipher = options.cipher == &crypto_basic && !board_device_opens();
  if (unusable.cipher && secrets) {
    impl.surroundings.push_back(problem(
        "board-device", "cannot open the board device " + device::path(device::kBoardDevice) +
                            ": stored secrets cannot be opened"));
  }
}

// Whether `tree` holds objects or arrays nested more than `most` deep; a work
// list, so any depth is measured without recursion.
bool nesting_exceeds(lcw_data_t const* tree, int most) {
  // The root counts as depth 1. With `most` 2, {"a": {"b": {}}} puts the root at 1, "a" at 2 and
  // "b" at 3, so the answer is true. The cast only satisfies the tree functions' signatures;
  // nothing is changed here.
  std::vector<std::pair<lcw_data_t*, int>> work{{const_cast<lcw_data_t*>(tree), 1}};
  while (!work.empty()) {
    // The entry is copied, not referenced, because pop_back destroys it and the pushes below may
    // move the vector's storage.
    auto const [node, depth] = work.back();
    work.pop_back();
    if (depth > most) return true;
    if (cfg_get_type(node) == ELEMENT_OBJECT) {
      // The capture is written as depth = depth because C++17 does not let a lambda capture a
      // structured binding by name.
      Lcw::cfg_iterate_objects(node, [&work, depth = depth](char const*, lcw_data_t* child) {
        element_type const kind = cfg_get_type(child);
        // Simple values are not pushed: they add no level, and leaving them out keeps the list as
        // short as the containers still to visit.
        if (kind == ELEMENT_OBJECT || kind == ELEMENT_ARRAY) work.emplace_back(child, depth + 1);
        return Lcw::Continue;
      });
    } else if (cfg_get_type(node) == ELEMENT_ARRAY) {
      int const count = cfg_get_array_length(node);
      for (int i = 0; i < count; ++i) {
        lcw_data_t* child = cfg_get_array_element(node, i);
        element_type const kind = cfg_get_type(child);
        if (kind == ELEMENT_OBJECT || kind == ELEMENT_ARRAY) work.emplace_back(child, depth + 1);
      }
    }
  }
  return false;
}

// Makes a session that can only report why it does not work. Callers get a Validator in every case
// and have to ask usable(); the checks return this reason as a finding.
std::shared_ptr<Validator::Impl> unusable(Options const& options, Diagnostic diagnostic) {
  auto impl = std::make_shared<Validator::Impl>();
  impl->options = with_defaults(options);
  // Copied before the diagnostic is moved into the list on the next line, after which its message
  // could no longer be relied on.
  impl->unusable_reason = diagnostic.message;
  impl->diagnostics.push_back(std::move(diagnostic));
  return impl;
}

Diagnostic no_memory() { return problem("memory", "not enough memory to compile the specification"); }

// Why `spec` cannot be compiled at all, or null.
std::shared_ptr<Validator::Impl> refusal(lcw_data_t const* spec, Options const& options) {
  // The order matters: the type is read only from a node that exists, and the depth is measured
  // only for an object.
  if (spec == nullptr) return unusable(options, problem("not-an-object", "the specification is null"));
  if (cfg_get_type(spec) != ELEMENT_OBJECT)
    return unusable(options, problem("not-an-object", "the specification is not a JSON object"));
  // Compiling and the lint follow the specification's nesting; a tree built
  // in memory may nest deeper than any specification file can.
  if (nesting_exceeds(spec, CFG_MAX_DEPTH))
    return unusable(options, problem("too-deep", "the specification nests deeper than " +
                                                     std::to_string(CFG_MAX_DEPTH) +
                                                     " levels, the most a specification file may"));
  return nullptr;
}

// A session of `spec` (an object), which it takes over; `positions` (may be
// null) are those of the parse that made it.
std::shared_ptr<Validator::Impl> compile_tree(Tree spec, Options const& options,
                                              lint::TextPositions const* positions) {
  try {
    // Everything is built inside a shared Impl that does not move afterwards, because parts of it
    // point at one another: the set at the route tables and the pattern table, and the lease pool
    // at the master.
    auto impl = std::make_shared<Validator::Impl>();
    impl->options = with_defaults(options);
    Master& master = impl->master;
    // From here the master holds the tree, so `spec` must not be used again in this function.
    master.spec = spec.release();
    // The merged copy is the specification itself when it has no fragment.
    bool fragments = false;
    // A single "switch-board" member is enough, and once it is found the visitor answers false.
    session::visit_members(master.spec, [&fragments](char const* key, lcw_data_t*) {
      if (std::string_view(key) == "switch-board") fragments = true;
      return !fragments;
    });
    // Merging works on this tree, so a specification with fragments needs a copy to keep the
    // original as written for the lint and the patterns.
    master.merged = fragments ? cfg_deep_copy(master.spec) : master.spec;
    // A failed copy is turned into the exception that the handler below already deals with, so
    // there is one way out for lack of memory.
    if (!master.merged) throw std::bad_alloc();
    // The lint gets the original nodes and not the merged copy, since `positions` belongs to the
    // nodes that the parse made.
    lint::lint_specification(master.spec, positions, impl->diagnostics);

    surroundings::Set& set = master.set;
    set.limits_path = impl->options.limits_file;
    // A file that cannot be loaded does not stop the compilation. diagnose_surroundings looks at
    // these results later and reports those that matter to this specification.
    set.limits = load_shared_tree(impl->options.limits_file.c_str());
    set.antenna_types = load_shared_tree(impl->options.antenna_types_file.c_str());
    surroundings::read_route_tables(impl->options.route_tables_file.c_str(), master.route_tables);
    set.route_tables = &master.route_tables;
    // Recorded apart from the type, because value_or on the next line hides whether a type was
    // given.
    set.board_known = impl->options.board_type.has_value();
    set.board_type = impl->options.board_type.value_or("");
    set.cipher = impl->options.cipher;
    // The patterns are collected from the original, before merging, and must be in the set before
    // the scope below puts the set in force.
    impl->patterns.collect(master.spec);
    set.patterns = &impl->patterns.table();
    {
      // The set has to be complete by now, as merging and compiling run with it in force. The
      // block ends the scope before the diagnostics are made.
      surroundings::Scope scope(set);
      // Merging comes first because CompiledSpec is built from the merged tree and from what the
      // merge returned.
      session::MergedFragments const merged = session::merge_board_fragments(master.merged);
      master.compiled = std::make_unique<session::CompiledSpec>(master.merged, master.spec, merged);
    }
    // Uses the merged tree, so the types are those left after the board's fragments were applied.
    diagnose_surroundings(*impl, master.merged);

    // Leases are made by the checks that need them: a session compiled for
    // its diagnostics alone (the lint, an editor) copies nothing more.
    impl->pool = std::make_unique<session::LeasePool>(master);
    // Set last, when the pool exists. The checks and lookups use the pool without testing it and
    // rely on this flag alone.
    impl->usable = true;
    return impl;
  } catch (std::bad_alloc const&) {
    // The half-built session is dropped as the exception leaves the block, and a new one carrying
    // only the reason takes its place.
    return unusable(options, no_memory());
  }
}

// Gives an invalid report with exactly one finding, which has no path.
Report failed(char const* rule, std::string reason) {
  Report report;
  report.valid = false;
  Finding finding;
  finding.rule = rule;
  finding.reason = std::move(reason);
  report.findings.push_back(std::move(finding));
  return report;
}

// Text that the reader refuses, at its place.
Report unparsable(std::string reason, int line = 0, int column = 0) {
  // failed() always adds one finding, so index 0 exists.
  Report report = failed("syntax", std::move(reason));
  report.findings[0].line = line;
  report.findings[0].column = column;
  return report;
}

// check(), with the offending nodes beside the findings when asked for.
Report check_tree(Validator::Impl const& impl, lcw_data_t* config, lcw_data_t const* previous,
                  std::vector<lcw_data_t const*>* offending) {
  // Must come first: an unusable session has no pool to take a lease from.
  if (!impl.usable) return failed("specification", impl.unusable_reason);
  if (config == nullptr) return failed("mode", "no configuration");
  // The rule "mode" without a path is one that place_findings ties to the root, so the text [1]
  // gets the place of its array.
  if (cfg_get_type(config) != ELEMENT_OBJECT) return failed("mode", "invalid object type");
  session::LeaseHolder lease(*impl.pool);
  if (!lease.get()) return failed("specification", "not enough memory");
  return session::run_check(impl, *lease.get(), config, previous, offending);
}

// A lookup at `path` (valid values or description) on a lease of its own,
// with the session's surroundings in force; null when the session cannot
// serve or memory runs out.
lcw_data_t* look_up(Validator::Impl const& impl,
                    lcw_data_t* (*answer)(session::Lease&, std::string_view, lcw_data_t const*),
                    std::string_view path, lcw_data_t const* config) {
  // `answer` is the lookup to run. As in check_tree, usability is tested before the pool is
  // touched.
  if (!impl.usable) return nullptr;
  try {
    session::LeaseHolder lease(*impl.pool);
    if (!lease.get()) return nullptr;
    // The scope uses the lease's own set and not the master's. Being declared after the lease, it
    // ends before the lease does.
    surroundings::Scope scope(lease.get()->set);
    return answer(*lease.get(), path, config);
  } catch (std::bad_alloc const&) {
    return nullptr;
  }
}

// check_text, with `previous` null for none.
Report text_check(Validator::Impl const& impl, std::string_view config, std::string_view const* previous) {
  try {
    // Tested before any parsing, so that an unusable session gives its own reason even when the
    // text is malformed too.
    if (!impl.usable) return failed("specification", impl.unusable_reason);
    Tree before;
    if (previous) {
      cfg_parse_error error{};
      before.reset(cfg_parse_buffer_ex(previous->data(), previous->size(), &error));
      if (!before) {
        std::string where = "previous configuration";
        if (error.line > 0)
          where += ", line " + std::to_string(error.line) + ", column " + std::to_string(error.column);
        return unparsable(where + ": " + error.message);
      }
    }
    lint::TextPositions positions;
    cfg_parse_error error{};
    // Parsing records the places along with the tree, so both describe the same nodes.
    Tree tree = lint::TextPositions::parse(config, positions, &error);
    if (!tree) return unparsable(error.message, error.line, error.column);
    std::vector<lcw_data_t const*> offending;
    Report report = check_tree(impl, tree.get(), before.get(), &offending);
    // Must run while the tree is alive, since the offending nodes point into it. The report itself
    // keeps only the line and column numbers.
    session::place_findings(report, offending, tree.get(), positions);
    return report;
  } catch (std::bad_alloc const&) {
    return failed("specification", "not enough memory");
  }
}

}  // namespace

namespace {

// What a moved-from Validator holds: a session compiled from nothing. Made
// when the library is loaded, so that moving never allocates.
std::shared_ptr<Validator::Impl const> const kEmpty = [] {
  // All moved-from validators share this one object. It is not made by unusable(), which would
  // look up the device's defaults while the library is being loaded.
  auto impl = std::make_shared<Validator::Impl>();
  impl->unusable_reason = "the validator holds no specification (it was moved from)";
  impl->diagnostics.push_back(problem("empty", impl->unusable_reason));
  return impl;
}();

}  // namespace

Validator::Validator(std::shared_ptr<Impl const> impl) : impl_(std::move(impl)) {}
// The moved-out pointer would be null, and every member function dereferences impl_ without a
// test. Sharing kEmpty copies a pointer without allocating, so noexcept holds.
Validator::Validator(Validator&& other) noexcept : impl_(std::move(other.impl_)) {
  other.impl_ = kEmpty;
}
Validator& Validator::operator=(Validator&& other) noexcept {
  // Without this test, moving a validator onto itself would end with kEmpty in place of its
  // session.
  if (this != &other) {
    impl_ = std::move(other.impl_);
    other.impl_ = kEmpty;
  }
  return *this;
}
Validator::~Validator() = default;

Validator Validator::compile(lcw_data_t const* spec, Options const& options) {
  // Refusing comes before copying, so a tree that is too deep is never handed to cfg_deep_copy.
  // The caller keeps its own tree.
  if (auto refused = refusal(spec, options)) return Validator(refused);
  Tree copy(cfg_deep_copy(spec));
  if (!copy) return Validator(unusable(options, no_memory()));
  return Validator(compile_tree(std::move(copy), options, nullptr));
}

Validator Validator::compile_text(std::string_view text, Options const& options) {
  if (text.find('\0') != std::string_view::npos)
    return Validator(unusable(options, problem("syntax", "NUL byte in the text")));
  try {
    // One reading gives the tree and the lint's places.
    lint::TextPositions positions;
    cfg_parse_error error{};
    Tree tree = lint::TextPositions::parse(text, positions, &error);
    if (!tree) return Validator(unusable(options, problem("syntax", error.message, error.line, error.column)));
    // The reader accepts any JSON value, so a text such as [] parses and is refused here as not
    // being an object.
    if (auto refused = refusal(tree.get(), options)) return Validator(refused);
    // The positions are needed only during the lint inside this call, so a local object is enough.
    return Validator(compile_tree(std::move(tree), options, &positions));
  } catch (std::bad_alloc const&) {
    return Validator(unusable(options, no_memory()));
  }
}

Validator Validator::compile_file(std::string const& path, Options const& options) {
  std::string content;
  InputError error;
  // The size limit is taken from the caller's options directly, as with_defaults does not touch
  // it.
  if (!read_input(path, content, error, options.max_input_size))
    return Validator(unusable(options, problem("unreadable", error.message)));
  return compile_text(content, options);
}

bool Validator::usable() const { return impl_->usable; }
std::vector<Diagnostic> const& Validator::diagnostics() const { return impl_->diagnostics; }
std::vector<Diagnostic> const& Validator::surroundings() const { return impl_->surroundings; }
Options const& Validator::options() const { return impl_->options; }

Report Validator::check(lcw_data_t* config, lcw_data_t const* previous) const {
  try {
    // The caller's tree has no known text, so no offending nodes are asked for and no places are
    // filled in.
    return check_tree(*impl_, config, previous, nullptr);
  } catch (std::bad_alloc const&) {
    return failed("specification", "not enough memory");
  }
}

Report Validator::check_text(std::string_view config, std::string_view previous) const {
  // An empty text means that there is no previous configuration, and the check runs without one.
  return text_check(*impl_, config, previous.empty() ? nullptr : &previous);
}

Report Validator::check_file(std::string const& path, std::string const& previous_path) const {
  try {
    // Tested here as well as in text_check, so that no file is read for a session that cannot
    // check it.
    if (!impl_->usable) return failed("specification", impl_->unusable_reason);
    std::string config, previous;
    InputError error;
    size_t const most = impl_->options.max_input_size;
    if (!read_input(path, config, error, most)) return failed("unreadable", error.message);
    // Here the path decides whether there is a previous configuration. A named file that is empty
    // is still handed to the parser, unlike an empty text in check_text.
    if (previous_path.empty()) return text_check(*impl_, config, nullptr);
    if (!read_input(previous_path, previous, error, most)) return failed("unreadable", error.message);
    std::string_view const before = previous;
    return text_check(*impl_, config, &before);
  } catch (std::bad_alloc const&) {
    return failed("specification", "not enough memory");
  }
}

lcw_data_t* Validator::valid_values(std::string_view path, lcw_data_t const* config) const {
  return look_up(*impl_, session::valid_values, path, config);
}

lcw_data_t* Validator::description(std::string_view path, lcw_data_t const* config) const {
  return look_up(*impl_, session::description, path, config);
}

}  // namespace libvalidator
