#ifndef LIBVALIDATOR_SRC_ENGINE_CHECK_INDEX_H_
#define LIBVALIDATOR_SRC_ENGINE_CHECK_INDEX_H_

// Indexes of one check. Some validators ask, for every parameter they check,
// a question whose plain answer walks a part of the configuration or a list
// of the Cause: which interface holds a given security object, whether a port
// or key id is taken, whether a "$ref" target has a member of some name. Over
// a whole configuration that is time in the square of its size. A CheckIndex
// answers the same questions from tables it builds on the first question and
// keeps for the rest of the check, so a check stays linear.
//
// Setting one up, around any walk of one configuration with one Cause (the
// mode lets a test build compare a check with and without the index):
//
//   Cause cause;
//   CheckIndex index(check_index::checks_mode());
//   CheckIndexScope scope(index, config, cause);
//   ... the repair, then __validate_config(config, previous, spec, config, cause) ...
//
// The scope installs the index on the calling thread until it ends (scopes
// nest; the innermost counts), like surroundings::Scope. The validators,
// whose signatures are fixed, reach it through the functions of namespace
// check_index below. Without a scope, or for a question about another tree or
// another Cause than the scope's, those functions give the plain answer, so
// the single-value entry points need no index. Nothing is built before the
// first question.
//
// Every answer is the plain form's answer for the tree and the Cause as they
// are at the time of the question. What keeps the tables true while the walk
// goes on:
// - The configuration's containers (objects and arrays) are neither added,
//   removed nor replaced while a walk runs. The consistency repair does add
//   and replace objects, but it runs before the walk, which asks the first
//   question. Boolean conversion (Cause::bool_conversion) replaces simple
//   members in place, never a container. So the tables hold containers only,
//   read the simple values fresh from them, and leave questions about simple
//   nodes to the plain forms.
// - A list of the Cause only grows during a walk, by one value after a
//   question about it (a validator asks before it records), or is refilled
//   from the start (Cause::init_attrs). The copy of a list in the index notes
//   how many values it holds and the last of them; a list that is shorter
//   than that, or holds another value there, is copied anew.
// - An observer (Cause::observer) is caller code that runs in the middle of
//   the walk and may change the configuration or the Cause as it likes; a
//   scope for a Cause with an observer installs nothing, unless its maker
//   says the observer only reads (CheckIndexScope::Observer::only_reads).
// - "$ref" members are looked up by hash in the live tree, so nothing of
//   theirs is kept.
// An index serves one check: make a new one (or call reset) for the next.
// Internal: not exported.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "libvalidator/cause.h"
#include "libvalidator/config_tree.h"

namespace libvalidator {

class CheckIndex {
 public:
  // plain answers every question by the plain form and builds nothing; a
  // test build uses it to compare the two (see checks_mode).
  enum class Mode { indexed, plain };

  explicit CheckIndex(Mode mode = Mode::indexed);
  ~CheckIndex();
  CheckIndex(CheckIndex const&) = delete;
  CheckIndex& operator=(CheckIndex const&) = delete;

  Mode mode() const { return mode_; }
  // Forgets every table and the binding to a tree and a Cause.
  void reset();

  struct Tables;

 private:
  friend class CheckIndexScope;
  friend struct CheckIndexAccess;

  Mode mode_;
  lcw_data_t* root_ = nullptr;
  Cause const* cause_ = nullptr;
  std::unique_ptr<Tables> tables_;
};

// Installs `index` on this thread for questions about the configuration
// `root` and the Cause `cause` until the scope ends. Binding the index to
// them keeps a nested check of another tree or Cause (a single-value entry
// point called while the scope lives) from being answered with tables made
// for this one.
class CheckIndexScope {
 public:
  // What the Cause's observer, when it has one, may do: may_change (the
  // default) installs no index; only_reads is the caller's word that its
  // observer changes neither the configuration nor the Cause.
  enum class Observer { may_change, only_reads };

  CheckIndexScope(CheckIndex& index, lcw_data_t* root, Cause const& cause,
                  Observer observer = Observer::may_change);
  ~CheckIndexScope();
  CheckIndexScope(CheckIndexScope const&) = delete;
  CheckIndexScope& operator=(CheckIndexScope const&) = delete;

 private:
  CheckIndex* saved_;
};

namespace check_index {

// The mode the library's own checks make their index with: indexed, or in a
// test build plain when the environment variable
// LIBVALIDATOR_TEST_PLAIN_LOOKUPS is set and not empty (to compare both on
// the same data).
CheckIndex::Mode checks_mode();

// The index installed on this thread, or null.
CheckIndex* current();

// The first member, in the tree's order, of the container
// cfg_get_subtree(root, list) whose node at `path` (cfg_get_subtree_from_path)
// is `node` itself; null when there is none, `node` is null or root has no
// such container.
lcw_data_t* member_holding(lcw_data_t* root, char const* list, char const* path,
                           lcw_data_t* node);

// cfg_get_subtree_from_path(root, path) when that is an object or an array,
// else null.
lcw_data_t* container_at(lcw_data_t* root, char const* path);

// Whether `object` is an object with a member named `name` (a member whose
// value is JSON null counts); false for a null name.
bool has_member(lcw_data_t* object, char const* name);

// Whether `list`, one of the int lists of `cause` (the busy ports, blacklists
// and whitelists of both PortsSpec, ntp_key_ids), holds `value`.
bool contains(Cause const& cause, std::vector<int> const& list, int value);

}  // namespace check_index
}  // namespace libvalidator

#endif  // LIBVALIDATOR_SRC_ENGINE_CHECK_INDEX_H_
