#include "session/places.h"

namespace libvalidator {
namespace session {
namespace {

using Entry = lint::TextPositions::Entry;

struct Named {
  Entry const* entry = nullptr;
  bool whole = false;  // the node the finding names, not an ancestor
};

// Along the finding's segments from the root, as far as the text still holds
// the nodes.
Named along(Finding const& finding, lcw_data_t* config, lint::TextPositions const& positions) {
  Named named;
  // A finding with no path is about the root only where the root's kind is
  // wrong; the others (an unusable specification) are about no place.
  if (finding.segments.empty() && finding.rule != "mode" && finding.rule != "missing") return named;
  named.entry = positions.in_place(config, config);
  named.whole = finding.segments.empty();
  lcw_data_t* node = config;
  for (size_t i = 0; i < finding.segments.size() && named.entry; ++i) {
    char const* key = finding.segments[i].c_str();
    if (cfg_get_type(node) != ELEMENT_OBJECT || !cfg_contain_param(node, key)) break;
    lcw_data_t* child = cfg_get_child(node, key);
    // `node` is in place, so its member is if the text put it there.
    Entry const* entry = child ? positions.of(child) : positions.null_at(node, finding.segments[i]);
    if (!entry || entry->parent != node || entry->index >= 0 || entry->key != finding.segments[i]) break;
    named.entry = entry;
    named.whole = i + 1 == finding.segments.size();
    if (!child) break;
    node = child;
  }
  return named;
}

}  // namespace

void place_findings(Report& report, std::vector<lcw_data_t const*> const& offending,
                    lcw_data_t* config, lint::TextPositions const& positions) {
  for (size_t i = 0; i < report.findings.size(); ++i) {
    Finding& finding = report.findings[i];
    Named named;
    if (i < offending.size() && offending[i]) named = Named{positions.in_place(offending[i], config), true};
    if (!named.entry) named = along(finding, config, positions);
    if (!named.entry) continue;
    // A member without a value to show is shown by its key.
    bool const key = named.whole && (finding.rule == "unknown" || finding.rule == "null") &&
                     named.entry->member();
    lint::TextPositions::Place const& place = key ? named.entry->name : named.entry->value;
    finding.line = place.line;
    finding.column = place.column;
  }
}

}  // namespace session
}  // namespace libvalidator
