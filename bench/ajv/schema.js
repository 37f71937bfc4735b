// Benchmark-only: translates a specification of this library into a JSON
// Schema (draft 2020-12) holding what JSON Schema can express, so that a
// compiled JSON Schema validator can be measured on the same data as a
// session. It is no export of the library and not meant for other use.
//
// Translated: members, object lists (objects whose members are the items,
// with the key member required and its string rules on the item names),
// value lists, JSON types, enumerations (a value matches as number or text,
// as the library compares them as text), integer ranges, string lengths,
// patterns where the XML Schema dialect translates exactly, booleans, the
// board fragment of the given board, conditions and switch-type cases on a
// sibling (as if/then on the object), alternatives and "oneOf" (anyOf), the
// value forms of some types (IPv4 addresses, limit channels, VLAN groups,
// MCS limits), the DHCP server's required range. Left out: what reads other
// parameters, the limits and antenna files, route tables or stored secrets
// (a stored secret passes as it is), uniqueness across the configuration, and patterns
// with classes the dialects read differently (\d, \w, \s, \i, \c, \p,
// subtraction). Lengths count characters, the library bytes: the same for
// ASCII texts.

"use strict";

// XML Schema pattern to an anchored ECMAScript pattern for the "u" flag, or
// null where the two would not accept the same texts.
function translatePattern(pattern) {
  const plain = "nrt\\|.?*+(){}[]^";
  let out = "";
  let inClass = false;
  for (let i = 0; i < pattern.length; ++i) {
    const c = pattern[i];
    if (c === "\\") {
      const next = pattern[++i];
      if (next === undefined) return null;
      if (next === "-") out += inClass ? "\\-" : "-";
      else if (plain.includes(next)) out += "\\" + next;
      else return null;  // a class escape, or one the dialect lacks
      continue;
    }
    if (inClass) {
      if (c === "[") return null;  // subtraction
      if (c === "-" && pattern[i + 1] === "[") return null;
      if (c === "]") inClass = false;
      out += c;
      continue;
    }
    if (c === "[") {
      inClass = true;
      out += c;
      if (pattern[i + 1] === "^") out += pattern[++i];
      continue;
    }
    if (c === "^" || c === "$") out += "\\" + c;  // no anchors in the dialect
    else if (c === ".") out += "[^\\n\\r]";
    else out += c;
  }
  if (inClass) return null;
  return "^(?:" + out + ")$";
}

// The member specification with a board's fragment merged.
function withBoard(spec, board) {
  const fragments = spec["switch-board"];
  if (!fragments || typeof fragments !== "object") return spec;
  const merged = Object.assign({}, spec);
  delete merged["switch-board"];
  const fragment = fragments[board] !== undefined ? fragments[board] : fragments.$DEFAULT;
  if (fragment && typeof fragment === "object") return merge(merged, fragment);
  return merged;
}

// Member by member, objects recursively, as fragments merge.
function merge(base, fragment) {
  const out = Object.assign({}, base);
  for (const [key, value] of Object.entries(fragment)) {
    const own = out[key];
    out[key] = value && typeof value === "object" && !Array.isArray(value) &&
                       own && typeof own === "object" && !Array.isArray(own)
                   ? merge(own, value)
                   : value;
  }
  return out;
}

function enumForms(values) {
  const forms = [];
  for (const v of values) {
    forms.push(v);
    if (typeof v === "number") forms.push(String(v));
    else if (typeof v === "string" && /^-?[1-9][0-9]*$|^0$/.test(v)) forms.push(Number(v));
  }
  return forms;
}

const kTrue = {enum: [true, "true"]};
const kVid = "(?:[1-9][0-9]{0,2}|[1-3][0-9]{3}|40[0-8][0-9]|409[0-4])";
const kOctet = "(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])";

function lengths(spec, schema) {
  const min = spec["minimal-length"], max = spec["maximal-length"];
  if (Number.isInteger(min) && min > 0) schema.minLength = min;
  if (Number.isInteger(max) && max > 0) schema.maxLength = max;
  return schema;
}

// A text that may also be empty: several address types let "" pass unless
// they have a minimal length.
function orEmpty(spec, schema) {
  const min = spec["minimal-length"];
  if (Number.isInteger(min) && min > 0) return lengths(spec, schema);
  return {anyOf: [{const: ""}, schema]};
}

// A secret may be stored, which only the library can open; a plain one is
// checked as any text.
function stringRules(spec) {
  if (spec.encrypted) {
    const plain = Object.assign({}, spec);
    delete plain.encrypted;
    return {anyOf: [{type: "string", pattern: "^(?:force_)?encrypted:"}, stringRules(plain)]};
  }
  if (spec["fraction-digits"] !== undefined || spec.$ref !== undefined) return {type: "string"};
  if (typeof spec.pattern !== "string") return {type: "string"};
  const schema = lengths(spec, {type: "string"});
  if (spec.pattern !== "") {
    const translated = translatePattern(spec.pattern);
    if (translated !== null) schema.pattern = translated;
  }
  if (spec["can-be-empty"] !== undefined && (schema.minLength || schema.pattern))
    return {anyOf: [{const: ""}, schema]};
  return schema;
}

function range(spec, schema) {
  const r = spec.range;
  if (Array.isArray(r) && r.length >= 2 && Number.isInteger(r[0]) && Number.isInteger(r[1])) {
    schema.minimum = r[0];
    schema.maximum = r[1];
  }
  return schema;
}

// The schema of one value by its type.
function valueSchema(spec, board) {
  switch (spec.type) {
    case "integer":
    case "priority_order":
      return range(spec, {type: "integer"});
    case "boolean":
      return {type: "boolean"};
    case "enum":
      if (spec.$ref !== undefined || !Array.isArray(spec.range)) return {type: ["string", "number"]};
      return {enum: enumForms(spec.range)};
    case "string":
    case "wds-mac-addr":
    case "strong-password":
      return stringRules(spec);
    case "rate-list":
    case "wds-rate-list":
    case "max-rate-list": {
      const rules = stringRules(spec);
      return rules.pattern || rules.minLength || rules.maxLength ? {anyOf: [{const: ""}, rules]} : rules;
    }
    case "inet:ip-address":
      return orEmpty(spec, {type: "string", pattern: `^${kOctet}(?:\\.${kOctet}){3}(?:%[\\p{L}\\p{N}]+)?$`});
    case "inet:domain-name":
    case "hostname":
      return orEmpty(spec, {type: "string", maxLength: 253});
    case "inet:host":
      return orEmpty(spec, {type: "string"});
    case "limit-channels":
      return {type: "string", pattern: "^(?:[0-9]{1,3}(?: [0-9]{1,3})*)?$"};
    case "vlan-group":
      return {type: "string", pattern: `^(?:${kVid}(?:-${kVid})?(?:,${kVid}(?:-${kVid})?)*)?$`};
    case "vht-operations":
      return {enum: ["off", "mcs7", "mcs8", "mcs9"]};
    case "he-operations":
      return {enum: ["off", "mcs7", "mcs9", "mcs11"]};
    case "ntp-key-id":
      return {type: "integer", minimum: 1, maximum: 65535};
    case "tcp-port":
    case "udp-port":
    case "http-port":
    case "https-port":
      return {type: "integer", minimum: 0, maximum: 65535};
    case "channel-list":
    case "tx-power":
      return {type: "integer"};
    case "dhcp-opt-82-custom-cid":
      return {type: "string", maxLength: 52};
    case "dhcp-opt-82-custom-rid":
      return {type: "string", maxLength: 63};
    case "oneOf":
      if (!Array.isArray(spec.oneOf) || spec.oneOf.length === 0) return {};
      return {anyOf: spec.oneOf.map((alternative) => parameter(alternative, board))};
    case "eirp":
    case "mesh-port":
    case "enable-mcs-limit":
      return {};
    default:  // the types whose rules read other parameters, files or secrets
      return {type: "string"};
  }
}

function parameter(spec, board) {
  spec = withBoard(spec, board);
  if (spec.do_not_validate !== undefined) return {};
  if (spec.type === "switch-type") return {};  // the object's if/then say it
  const schema = valueSchema(spec, board);
  const alternative = spec["alternative-type"];
  if (alternative && typeof alternative === "object")
    return {anyOf: [schema, parameter(alternative, board)]};
  return schema;
}

// A sibling path ("mode", "./mode"), or null for any other path.
function sibling(path) {
  if (typeof path !== "string") return null;
  const name = path.startsWith("./") ? path.slice(2) : path;
  return name && !name.includes("/") && !name.includes("$") ? name : null;
}

// Conditions and switch-type cases on siblings, as rules of the object.
function caseRules(name, spec, board) {
  spec = withBoard(spec, board);
  const rules = [];
  const when = (param, values, fragment) => ({
    if: {properties: {[param]: {enum: enumForms(values)}}, required: [param]},
    then: {properties: {[name]: parameter(fragment, board)}},
  });
  for (const condition of Array.isArray(spec.conditions) ? spec.conditions : []) {
    const param = sibling(condition && condition["condition-param-path"]);
    const cases = condition && condition["condition-param-cases"];
    if (!param || !cases || typeof cases !== "object") continue;
    const base = Object.assign({}, spec);
    delete base.conditions;
    for (const [values, fragment] of Object.entries(cases)) {
      if (!fragment || typeof fragment !== "object") continue;
      rules.push(when(param, values.split(","), merge(base, fragment)));
    }
  }
  const param = sibling(spec["switch-type-param"]);
  const cases = spec["switch-type-cases"];
  if (spec.type === "switch-type" && param && cases && typeof cases === "object") {
    const base = Object.assign({}, spec);
    delete base["switch-type-param"];
    delete base["switch-type-cases"];
    const named = Object.keys(cases).filter((value) => value !== "$DEFAULT");
    for (const value of named) rules.push(when(param, [value], merge(base, cases[value])));
    if (cases.$DEFAULT && typeof cases.$DEFAULT === "object")
      rules.push({
        if: {properties: {[param]: {not: {enum: enumForms(named)}}}, required: [param]},
        then: {properties: {[name]: parameter(merge(base, cases.$DEFAULT), board)}},
      });
  }
  return rules;
}

function objectSchema(spec, board, where, defs) {
  const schema = {type: "object", properties: {}};
  const rules = [];
  const attributes = spec.attributes && typeof spec.attributes === "object" ? spec.attributes : {};
  for (const [name, member] of Object.entries(attributes)) {
    if (!member || typeof member !== "object") continue;
    schema.properties[name] = element(member, board, where ? `${where}.${name}` : name, defs);
    if (member.mode === "value") rules.push(...caseRules(name, member, board));
  }
  if (spec.type === "dhcp-server")
    rules.push({if: {properties: {enable: kTrue}, required: ["enable"]},
                then: {required: ["start-ip", "end-ip"]}});
  if (rules.length) schema.allOf = rules;
  return schema;
}

// Larger objects become definitions of their own, which ajv (without
// inlineRefs) compiles into functions of their own: V8 does not optimise a
// very large function, and one function for the whole schema validated 3 to
// 4 times slower.
function defined(schema, where, defs) {
  if (Object.keys(schema.properties).length < 4) return schema;
  defs[where] = schema;
  return {$ref: `#/$defs/${where}`};
}

function element(spec, board, where, defs) {
  if (spec.do_not_validate !== undefined) return {};
  switch (spec.mode) {
    case "object":
      return defined(objectSchema(spec, board, where, defs), where, defs);
    case "object-list": {
      const item = spec.$item && typeof spec.$item === "object" ? spec.$item : {};
      const items = objectSchema(item, board, `${where}.item`, defs);
      const schema = {type: "object"};
      const key = item.key;
      if (typeof key === "string") {
        items.required = [key];
        const rules = items.properties[key];
        if (rules && rules.type === "string") schema.propertyNames = rules;
      }
      schema.additionalProperties = defined(items, `${where}.item`, defs);
      if (Number.isInteger(spec["max-elements"])) schema.maxProperties = spec["max-elements"];
      return schema;
    }
    case "value-list": {
      const item = spec.$item && typeof spec.$item === "object" ? spec.$item : {};
      return {type: "array", items: parameter(item, board)};
    }
    default:
      return parameter(spec, board);
  }
}

// The schema of a specification for the given board type; compile it
// without inlining references (ajv's inlineRefs: false).
function translate(spec, board) {
  const defs = {};
  const schema = objectSchema({attributes: spec}, board, "", defs);
  return Object.assign({$schema: "https://json-schema.org/draft/2020-12/schema"}, schema, {$defs: defs});
}

module.exports = {translate, translatePattern};
