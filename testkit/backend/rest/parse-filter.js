// Filters: `op.value` parameters, `not.` negation and the `or=(...)` /
// `and=(...)` logic trees, as condition nodes.
import { parseError } from './errors.js';
import { parseColumnPath, splitTopLevel } from './parse-select.js';

export const OPERATORS = new Set(['eq', 'neq', 'gt', 'gte', 'lt', 'lte', 'like', 'ilike', 'match',
  'imatch', 'in', 'is', 'isdistinct', 'cs', 'cd', 'ov', 'sl', 'sr', 'nxl', 'nxr', 'adj',
  'fts', 'plfts', 'phfts', 'wfts']);

// `"a,b"` → `a,b` with backslash escapes removed; anything else unchanged.
export function unquoteValue(v) {
  if (v.length >= 2 && v.startsWith('"') && v.endsWith('"')) {
    return v.slice(1, -1).replace(/\\(.)/g, '$1');
  }
  return v;
}

// `(a,"b,c",d)` → ['a', 'b,c', 'd'].
export function parseList(text) {
  if (!text.startsWith('(') || !text.endsWith(')')) throw parseError(`"${text}" is not a list in parentheses`);
  const inner = text.slice(1, -1);
  if (inner.trim() === '') return [];
  return splitTopLevel(inner).map((s) => unquoteValue(s.trim()));
}

// Parses `[not.]op[(any|all)][(config)].value`. `inTree` marks values inside
// a logic tree, where double quotes escape reserved characters.
export function parseOperation(text, inTree = false) {
  let rest = text;
  let negate = false;
  if (rest.startsWith('not.')) { negate = true; rest = rest.slice(4); }
  const dot = rest.indexOf('.');
  if (dot < 0) throw parseError(`"${text}" lacks an operator`);
  const opText = rest.slice(0, dot);
  let value = rest.slice(dot + 1);
  const m = /^([a-z]+)(?:\((any|all|[a-z_]+)\))?$/.exec(opText);
  if (!m || !OPERATORS.has(m[1])) throw parseError(`unknown operator in "${text}"`);
  const op = m[1];
  let quant = null;
  let config = null;
  if (m[2]) {
    if (['any', 'all'].includes(m[2]) && ['eq', 'neq', 'gt', 'gte', 'lt', 'lte', 'like', 'ilike', 'match', 'imatch'].includes(op)) quant = m[2];
    else if (op.endsWith('fts')) config = m[2];
    else throw parseError(`"${m[2]}" does not apply to ${op}`);
  }
  let parsed;
  if (op === 'in') parsed = parseList(value);
  else if (quant) parsed = value.startsWith('{') && value.endsWith('}') ? splitTopLevel(value.slice(1, -1)).map((s) => unquoteValue(s.trim())) : [value];
  else {
    if (inTree) value = unquoteValue(value);
    parsed = value;
  }
  if (op === 'is' && !['null', 'not_null', 'true', 'false', 'unknown'].includes(String(parsed).toLowerCase())) {
    throw parseError(`"${parsed}" is not one of null, not_null, true, false, unknown`);
  }
  return { negate, op, quant, config, value: parsed };
}

function parseTreeTerm(term) {
  const t = term.trim();
  const logic = /^(not\.)?(and|or)(\(.*\))$/s.exec(t);
  if (logic) {
    return { kind: logic[2], negate: Boolean(logic[1]), terms: parseTreeBody(logic[3]) };
  }
  const dot = t.indexOf('.');
  if (dot <= 0) throw parseError(`"${t}" is not a filter`);
  const { column, jsonPath } = parseColumnPath(t.slice(0, dot));
  return { kind: 'filter', column, jsonPath, ...parseOperation(t.slice(dot + 1), true) };
}

// `(a.eq.1,or(b.lt.2,c.is.null))` → list of conditions.
export function parseTreeBody(text) {
  if (!text.startsWith('(') || !text.endsWith(')')) throw parseError(`"${text}" must be wrapped in parentheses`);
  return splitTopLevel(text.slice(1, -1)).map(parseTreeTerm);
}

// One query parameter that is a filter: `key=value` → {path, condition}.
// `path` names the embedded resource the condition applies to ([] = root).
export function parseFilterParam(key, value) {
  const segments = key.split('.');
  const last = segments[segments.length - 1];
  let path = segments.slice(0, -1);
  if (last === 'or' || last === 'and') {
    let negate = false;
    if (path[path.length - 1] === 'not') { negate = true; path = path.slice(0, -1); }
    return { path, condition: { kind: last, negate, terms: parseTreeBody(value) } };
  }
  // A JSON path may hold dots only after an arrow; keep those together.
  const arrow = key.indexOf('->');
  if (arrow >= 0) {
    const before = key.slice(0, arrow).split('.');
    path = before.slice(0, -1);
    const columnText = before[before.length - 1] + key.slice(arrow);
    const { column, jsonPath } = parseColumnPath(columnText);
    return { path, condition: { kind: 'filter', column, jsonPath, ...parseOperation(value) } };
  }
  const { column, jsonPath } = parseColumnPath(last);
  return { path, condition: { kind: 'filter', column, jsonPath, ...parseOperation(value) } };
}

// `col.desc.nullslast,other` → [{column, jsonPath, descending, nulls}].
export function parseOrder(text) {
  return splitTopLevel(text).map((item) => {
    const parts = item.trim().split('.');
    const term = { descending: false, nulls: null };
    let end = parts.length;
    while (end > 1 && ['asc', 'desc', 'nullsfirst', 'nullslast'].includes(parts[end - 1])) end -= 1;
    for (const mod of parts.slice(end)) {
      if (mod === 'desc') term.descending = true;
      if (mod === 'asc') term.descending = false;
      if (mod === 'nullsfirst') term.nulls = 'first';
      if (mod === 'nullslast') term.nulls = 'last';
    }
    return { ...parseColumnPath(parts.slice(0, end).join('.')), ...term };
  });
}
