// Benchmark-only: the JSON Schema peer of bench_device. Compiles the
// library's JSON Schema export of the specification with ajv 8 and answers
// commands, one a line on standard input, one line each on standard output,
// so that the benchmark can run its rounds and the peer's in turn:
//
//   node peer.js SCHEMA
//   -> ready COMPILE_SECONDS
//   load ID FILE      -> loaded ID BYTES          the text of a configuration
//   check FILE        -> valid | invalid PATH MESSAGE
//   time ID K         -> time PARSE VALIDATE      seconds each, means of K
//   quit
//
// "time" parses the text K times (JSON.parse, timed), then validates each of
// the K fresh objects (timed), after one untimed parse and validation.

"use strict";

const fs = require("fs");
const readline = require("readline");
const Ajv2020 = require("ajv/dist/2020");

const [schemaPath] = process.argv.slice(2);
if (!schemaPath) {
  process.stderr.write("usage: node peer.js SCHEMA\n");
  process.exit(2);
}

const started = process.hrtime.bigint();
const schema = JSON.parse(fs.readFileSync(schemaPath, "utf8"));
// The export's annotations ("x-libvalidator-...") are unknown keywords to
// ajv; strict mode off lets them be.
const validate = new Ajv2020({strict: false, inlineRefs: false}).compile(schema);
const seconds = (from, to) => Number(to - from) / 1e9;
const texts = new Map();

function answer(line) {
  process.stdout.write(line + "\n");
}

function time(text, count) {
  validate(JSON.parse(text));
  const objects = new Array(count);
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < count; ++i) objects[i] = JSON.parse(text);
  const t1 = process.hrtime.bigint();
  let failed = 0;
  for (let i = 0; i < count; ++i) if (!validate(objects[i])) ++failed;
  const t2 = process.hrtime.bigint();
  if (failed) process.stderr.write(`peer.js: ${failed} checks failed\n`);
  return [seconds(t0, t1) / count, seconds(t1, t2) / count];
}

function run(line) {
  const [command, ...words] = line.split(" ");
  switch (command) {
    case "load": {
      const text = fs.readFileSync(words.slice(1).join(" "), "utf8");
      texts.set(words[0], text);
      return answer(`loaded ${words[0]} ${Buffer.byteLength(text)}`);
    }
    case "check": {
      const config = JSON.parse(fs.readFileSync(words.join(" "), "utf8"));
      if (validate(config)) return answer("valid");
      const [error] = validate.errors;
      return answer(`invalid ${error.instancePath || "/"} ${error.message}`.replace(/\n/g, " "));
    }
    case "time": {
      const text = texts.get(words[0]);
      if (text === undefined) return answer("error no such text");
      const [parse, check] = time(text, Math.max(1, Number(words[1]) || 1));
      return answer(`time ${parse} ${check}`);
    }
    case "quit":
      return process.exit(0);
    default:
      return answer(`error unknown command ${command}`);
  }
}

answer(`ready ${seconds(started, process.hrtime.bigint())}`);
const input = readline.createInterface({input: process.stdin});
input.on("line", (line) => {
  try {
    run(line.trim());
  } catch (error) {
    answer(`error ${String(error.message).replace(/\n/g, " ")}`);
  }
});
input.on("close", () => process.exit(0));
