// Judges JSON documents with ajv, for the schema tests:
//
//   node ajv_judge.js AJV_DIR schema SCHEMA CASES
//     validates each document of CASES (one JSON document a line) against
//     the JSON Schema SCHEMA (draft 2020-12 or draft-07, as its "$schema"
//     says); prints "1" or "0 PATH MESSAGE" a line.
//   node ajv_judge.js AJV_DIR patterns CASES
//     each line of CASES is {"source", "texts"}: prints one line per text,
//     "1" where new RegExp(source, "u") (as ajv reads "pattern") matches it.

"use strict";

const fs = require("fs");
const path = require("path");

const [ajvDir, mode, ...files] = process.argv.slice(2);

// Line by line from the bytes: the cases of a large fixture exceed the
// longest string Node makes.
function lines(file) {
  const bytes = fs.readFileSync(file);
  const out = [];
  for (let start = 0; start < bytes.length;) {
    let end = bytes.indexOf(10, start);
    if (end < 0) end = bytes.length;
    if (end > start) out.push(bytes.toString("utf8", start, end));
    start = end + 1;
  }
  return out;
}

// The annotation keywords the export adds, so that strict mode refuses any
// other unknown keyword.
function annotations(schema, found) {
  if (Array.isArray(schema)) schema.forEach((item) => annotations(item, found));
  else if (schema && typeof schema === "object")
    for (const [key, value] of Object.entries(schema)) {
      if (key.startsWith("x-libvalidator-")) found.add(key);
      annotations(value, found);
    }
  return found;
}

if (mode === "schema") {
  const schema = JSON.parse(fs.readFileSync(files[0], "utf8"));
  const draft07 = String(schema.$schema).includes("draft-07");
  const Ajv = draft07 ? require(path.resolve(ajvDir, "dist/ajv")).default
                      : require(path.resolve(ajvDir, "dist/2020")).default;
  const ajv = new Ajv({strict: true, strictTypes: false, allowUnionTypes: true, inlineRefs: false});
  for (const keyword of annotations(schema, new Set())) ajv.addKeyword(keyword);
  const validate = ajv.compile(schema);
  const out = [];
  for (const line of lines(files[1])) {
    if (validate(JSON.parse(line))) {
      out.push("1");
    } else {
      const [error] = validate.errors;
      out.push(`0 ${error.instancePath || "/"} ${error.message}`.replace(/\n/g, " "));
    }
  }
  process.stdout.write(out.join("\n") + "\n");
} else if (mode === "patterns") {
  const out = [];
  for (const line of lines(files[0])) {
    const {source, texts} = JSON.parse(line);
    const pattern = new RegExp(source, "u");
    for (const text of texts) out.push(pattern.test(text) ? "1" : "0");
  }
  process.stdout.write(out.join("\n") + "\n");
} else {
  process.stderr.write("usage: node ajv_judge.js AJV_DIR schema SCHEMA CASES | patterns CASES\n");
  process.exit(2);
}
