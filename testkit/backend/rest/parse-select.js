// The `select` parameter: columns, JSON paths, casts, aliases and embedded
// resources, as a tree of nodes.
import { parseError } from './errors.js';

const NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;
const CASTS = new Set(['text', 'int', 'int4', 'int8', 'integer', 'bigint', 'numeric', 'float8',
  'boolean', 'bool', 'json', 'jsonb', 'date', 'timestamptz', 'uuid']);

// Splits on `sep` at nesting depth 0 and outside double quotes.
export function splitTopLevel(text, sep = ',') {
  const parts = [];
  let depth = 0;
  let quoted = false;
  let current = '';
  for (let i = 0; i < text.length; i += 1) {
    const ch = text[i];
    if (quoted) {
      if (ch === '\\' && i + 1 < text.length) { current += ch + text[i + 1]; i += 1; continue; }
      if (ch === '"') quoted = false;
      current += ch;
      continue;
    }
    if (ch === '"') quoted = true;
    else if (ch === '(') depth += 1;
    else if (ch === ')') depth -= 1;
    if (depth < 0) throw parseError('unbalanced parentheses', text);
    if (ch === sep && depth === 0) { parts.push(current); current = ''; continue; }
    current += ch;
  }
  if (quoted || depth !== 0) throw parseError('unbalanced quotes or parentheses', text);
  parts.push(current);
  return parts;
}

const unquoteName = (s) => (s.startsWith('"') && s.endsWith('"') && s.length >= 2 ? s.slice(1, -1) : s);

function checkName(name, what) {
  if (!NAME.test(name)) throw parseError(`"${name}" is not a valid ${what}`);
  return name;
}

// `col`, `col->a->>b`: the column and the JSON steps after it.
export function parseColumnPath(text) {
  const steps = [];
  const re = /(->>|->)/g;
  const pieces = text.split(re);
  const column = checkName(unquoteName(pieces[0]), 'column name');
  for (let i = 1; i < pieces.length; i += 2) {
    const key = unquoteName(pieces[i + 1] ?? '');
    if (key === '') throw parseError(`empty JSON key in "${text}"`);
    steps.push({ op: pieces[i], key });
  }
  return { column, jsonPath: steps };
}

function splitAlias(item) {
  // `alias:rest`, but not the `::` of a cast.
  const m = /^("?[A-Za-z_][A-Za-z0-9_ ]*"?):(?!:)(.*)$/s.exec(item);
  return m ? { alias: unquoteName(m[1]), rest: m[2] } : { alias: null, rest: item };
}

function parseItem(raw) {
  const item = raw.trim();
  if (item === '') throw parseError('empty item in select');
  if (item === '*') return { type: 'star' };
  const { alias, rest } = splitAlias(item);
  const open = rest.indexOf('(');
  if (open > 0 && rest.endsWith(')')) {
    const head = rest.slice(0, open);
    const inner = rest.slice(open + 1, -1);
    const [name, ...hints] = head.split('!');
    const embed = {
      type: 'embed',
      alias,
      name: checkName(unquoteName(name), 'resource name'),
      inner: false,
      hint: null,
      select: inner.trim() === '' ? [] : parseSelect(inner),
    };
    for (const h of hints) {
      if (h === 'inner') embed.inner = true;
      else if (h === 'left') embed.inner = false;
      else embed.hint = checkName(h, 'relationship hint');
    }
    return embed;
  }
  const [pathText, cast, extra] = rest.split('::');
  if (extra !== undefined) throw parseError(`"${item}" has more than one cast`);
  if (cast !== undefined && !CASTS.has(cast)) throw parseError(`cannot cast to "${cast}"`);
  const { column, jsonPath } = parseColumnPath(pathText);
  return { type: 'field', alias, column, jsonPath, cast: cast ?? null };
}

export function parseSelect(text) {
  if (text === undefined || text === null || text === '') return [{ type: 'star' }];
  return splitTopLevel(text).map(parseItem);
}
