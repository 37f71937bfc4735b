#ifndef LIBVALIDATOR_TESTS_SCHEMA_AJV_RUNNER_H_
#define LIBVALIDATOR_TESTS_SCHEMA_AJV_RUNNER_H_

// ajv on Node, a JSON Schema validator of another language, for the schema
// tests (ajv_judge.js does the work).

#include <string>
#include <utility>
#include <vector>

namespace libvalidator {
namespace testing {

// Whether Node and ajv (tests/schema/ajv, installed by
// scripts/install-deps.sh --tests) are there; else `why` says what is missing.
bool AjvReady(std::string* why);

// ajv's verdict on each document (JSON text) against `schema`: "1", or "0
// PATH MESSAGE". Fails the current test (and answers nothing) when ajv
// cannot compile the schema.
std::vector<std::string> AjvJudge(std::string const& schema, std::vector<std::string> const& documents);

// For each (ECMA pattern, texts): whether new RegExp(pattern, "u") matches
// each text, in order.
std::vector<bool> EcmaMatches(std::vector<std::pair<std::string, std::vector<std::string>>> const& cases);

}  // namespace testing
}  // namespace libvalidator

#endif  // LIBVALIDATOR_TESTS_SCHEMA_AJV_RUNNER_H_
